// A driver for GUI tests: starts a Windows program (calltree.exe) and works
// its windows from outside, across processes, as a user would: finds its
// dialogs, reads controls and list items, selects items, presses buttons,
// answers message boxes and the open-file dialog, and waits for its end.
//
// Under Wine every call here talks to another process, so each wait polls
// with a time limit instead of assuming the program has caught up.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace gui {

// How long a wait lasts by default before it gives up.
inline constexpr DWORD kDefaultTimeoutMs = 15000;

// A started program. It runs in a job object that ends it when the record is
// destroyed, so a failing test leaves no window behind.
struct App {
  HANDLE job = nullptr;      // kill-on-close job that holds the process
  HANDLE process = nullptr;  // for waiting and for the exit code
  DWORD process_id = 0;      // tells this program's windows from others'
  std::string output_path;   // file that receives its stdout and stderr

  App() = default;
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  App(App&& other) noexcept;
  App& operator=(App&& other) noexcept;
  ~App();
};

struct StartRequest {
  std::string program;                   // path of the .exe (Windows or Unix form)
  std::vector<std::string> arguments;    // quoted so the runtime splits them back
  std::string directory;                 // its current directory; "" for the driver's
  std::string output_path;               // its stdout and stderr; "" for none
  std::vector<std::string> environment;  // "NAME=value" entries added or replaced
};

// Starts the program suspended, puts it into the job and lets it run. On
// failure returns false with the reason in `error`.
bool Start(const StartRequest& request, App& app, std::string& error);

// Waits for the program to end; false on time-out. `exit_code` receives its
// exit status.
bool WaitForExit(const App& app, DWORD& exit_code, DWORD timeout_ms = kDefaultTimeoutMs);

// What the program wrote to its output file so far, CR LF turned into LF.
std::string ReadOutput(const App& app);

// Polls `condition` until it holds or the time is up; answers its last value.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeout_ms = kDefaultTimeoutMs);

// --- Windows -------------------------------------------------------------

// Visible top-level dialogs ("#32770") of the program, in z-order.
std::vector<HWND> Dialogs(const App& app);

// A visible top-level dialog of the program with exactly this title, or
// nullptr. FindWindow by title alone would find other tests' windows.
HWND FindDialog(const App& app, const std::string& title);
HWND WaitForDialog(const App& app, const std::string& title, DWORD timeout_ms = kDefaultTimeoutMs);
bool WaitUntilGone(HWND window, DWORD timeout_ms = kDefaultTimeoutMs);

// A visible top-level window of the program of any class (a dialog or a
// window of its own) with exactly this title; how many there are.
HWND WaitForWindow(const App& app, const std::string& title, DWORD timeout_ms = kDefaultTimeoutMs);
int CountWindows(const App& app, const std::string& title);

// The dialog of calltree.exe, whose caption starts with "Function Call Tree"
// (its list Functions, control 110, tells it from a message box so captioned).
HWND WaitForBrowser(const App& app, DWORD timeout_ms = kDefaultTimeoutMs);

std::string Text(HWND window);  // window text, read with WM_GETTEXT
std::string ControlText(HWND dialog, int control_id);
std::string ClassName(HWND window);
LONG Style(HWND window);

// A child control as the dialog has it.
struct Control {
  int id;                  // control id (GetDlgCtrlID)
  std::string class_name;  // window class: "Button", "ListBox", "Static"
  std::string text;        // window text
  LONG style;              // window style bits
  RECT units;              // position and size in dialog units (right/bottom hold w/h)
};

// The direct children of `dialog` in z-order, which for a dialog is the
// template order and the tab order. Positions are converted to dialog units
// from the dialog's client size, given as it is in the template.
std::vector<Control> Controls(HWND dialog, int template_width, int template_height);

// --- List boxes ----------------------------------------------------------

int ListCount(HWND dialog, int list_id);
// The text of one item. Reads it as UTF-16: Wine 8's LB_GETTEXT in ANSI to
// another process writes UTF-16 and overruns the buffer.
std::string ListItem(HWND dialog, int list_id, int index);
// Every item's text; slow for big lists (about 1 ms per item under Wine).
std::vector<std::string> ListItems(HWND dialog, int list_id);
LRESULT ListItemData(HWND dialog, int list_id, int index);
int ListSelection(HWND dialog, int list_id);  // LB_ERR when none is selected

// A user's choice of an item: the list's selection, then the notification
// that the list sends its dialog. Returns when the dialog has handled it.
void SelectListItem(HWND dialog, int list_id, int index);

// --- List views (SysListView32) -------------------------------------------

int ListViewCount(HWND list);
// The text of cell (`row`, `column`), read with LVM_GETITEMTEXTW through
// memory in the program's process (`app`), where the list view writes it;
// the first 511 characters.
std::string ListViewCell(const App& app, HWND list, int row, int column);
// The texts of one column, row by row.
std::vector<std::string> ListViewColumn(const App& app, HWND list, int column);
int ListViewSelection(HWND list);  // -1 when no row is selected
// A double-click with the real mouse on row `row`, scrolled into view
// first; false (and no click) when its place could not be read.
bool DoubleClickListViewRow(const App& app, HWND list, int row);
// A click with the real mouse on the header of `column` (its index, which
// LVM_SETCOLUMNORDERARRAY may show elsewhere).
void ClickListViewHeader(HWND list, int column);

// --- Header controls (SysHeader32) ----------------------------------------

// One item of a header control, as it shows.
struct HeaderItem {
  std::string text;  // its title, the first 255 characters
  RECT rect;         // where it stands in the header's client area
  int format;        // its HDF_ bits: alignment, sort arrow
};
// The items of `header`, left to right, read with HDM_GETITEMW and
// HDM_GETITEMRECT through memory in the program's process (`app`).
std::vector<HeaderItem> HeaderItems(const App& app, HWND header);
// A click with the real mouse on the middle of item `index` of `header`;
// false (and no click) when its place could not be read.
bool ClickHeaderItem(const App& app, HWND header, int index);

// --- Buttons and keys ----------------------------------------------------

// Presses a button and returns when its handler has run. Only for handlers
// that open no modal window: the driver would block until it closed.
void Click(HWND dialog, int button_id);
// Presses a button without waiting, for handlers that open modal windows
// (Open File, Run, the file dialog's Open).
void PostClick(HWND dialog, int button_id);
// The Escape key, delivered to the control that has the keyboard focus, as
// the keyboard would; the dialog's message loop turns it into IDCANCEL.
void PressEscape(HWND dialog);
// A key pressed and released, posted to whatever control of the thread of
// `window` has the keyboard focus (to `window` when none has), whether or
// not the window is in front.
void PostKey(HWND window, WORD key);

// --- Real input ----------------------------------------------------------
// Mouse and keyboard input as the user makes it (SendInput), to the window in
// front, which these bring there first. They return once the input is
// queued; wait for its effect with WaitUntil.

// The control that has the keyboard focus in the program of `dialog`, or nullptr.
HWND FocusedWindow(HWND dialog);
// Moves the focus to a control of `dialog` as the dialog itself would, and
// waits until it is there.
bool FocusControl(HWND dialog, int control_id);
// A double-click on item `index` of a list box, which must be in view; false
// (and no click) when the list says the point aimed at is not on that item.
bool DoubleClickListItem(HWND dialog, int list_id, int index);
// A right click on item `index` of a list box, which must be in view; false
// (and no click) as for DoubleClickListItem.
bool RightClickListItem(HWND dialog, int list_id, int index);
// A click in the middle of `control` (an edit, a check box).
void ClickWindow(HWND control);
// A key pressed and released with `modifiers` held, to whatever has the
// keyboard now: a popup menu's loop, which bringing a window to the front
// would close.
void PressKeyInFront(WORD key, const std::vector<WORD>& modifiers = {});
// The popup menu ("#32768") the program of `app` shows, or nullptr on time-out.
HWND WaitForPopupMenu(const App& app, DWORD timeout_ms = kDefaultTimeoutMs);
// The text on the clipboard (UTF-8), "" when it holds none.
std::string ClipboardText();
// One press of virtual key `key` with `modifiers` (VK_CONTROL, VK_MENU ...) held.
void PressKey(HWND dialog, WORD key, const std::vector<WORD>& modifiers = {});
// Types `text` (ASCII) as key presses.
void TypeKeys(HWND dialog, const std::string& text);
// Moves the mouse over item `index` of a list box (which must be in view), or
// over the middle of control `control_id` when `index` is -1, and rests it there.
void HoverControl(HWND dialog, int control_id, int index = -1);
// The text of the visible tooltip of the program of `dialog`, or "" when
// none is shown.
std::string ShownTooltip(HWND dialog);

// --- Message boxes and the open-file dialog -------------------------------

struct MessageBoxSeen {
  HWND window = nullptr;  // the box
  std::string caption;    // its title
  std::string text;       // its message (static 0xFFFF)
};

// Waits for a message box of the program with this caption; false on time-out.
bool WaitForMessageBox(const App& app, const std::string& caption, MessageBoxSeen& box,
                       DWORD timeout_ms = kDefaultTimeoutMs);
// Presses OK and waits until the box has gone.
bool CloseMessageBox(HWND box);

// The open-file dialog: a top-level "#32770" titled "Open".
HWND WaitForOpenDialog(const App& app, DWORD timeout_ms = kDefaultTimeoutMs);
// Types `path` into the file name field and presses Open; waits until the
// dialog has gone. False if it stays (e.g. the file does not exist).
bool ChooseInOpenDialog(HWND open_dialog, const std::string& path,
                        DWORD timeout_ms = kDefaultTimeoutMs);
// Presses Cancel and waits until the dialog has gone.
bool CancelOpenDialog(HWND open_dialog);

// --- Files ---------------------------------------------------------------

// The Windows form of a path: a Unix path ("/srv/reports/x") becomes its DOS name
// under Wine ("Z:\srv\reports\x"); a Windows path is returned unchanged.
std::string WindowsPath(const std::string& path);
// A new empty directory under the temporary folder, for one test.
std::string MakeTempDirectory();
bool WriteFile(const std::string& path, const std::string& text);
// The argument quoted as the Microsoft runtime splits command lines.
std::string QuoteArgument(const std::string& argument);

}  // namespace gui
