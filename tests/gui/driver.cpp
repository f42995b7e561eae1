/*
 * Runs a Windows program as a separate process and works it from outside, the way a user would.
 * Start puts the program in a job object and fills an App, whose process id then picks the
 * program's windows out of the desktop and whose process handle gives access to its memory. Reads
 * and quick commands go through Send, which gives up after a time-out, while real mouse and
 * keyboard input first brings the target window to the front and then goes in through SendInput.
 * Because the program handles input in its own time, callers follow an action with WaitUntil or
 * one of the waits built on it.
 */
#include "driver.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

namespace gui {
namespace {

// The pause between two looks in WaitUntil: a wait of 5000 ms makes at most about 250 of them.
constexpr DWORD kPollMs = 20;
// The text field of the open-file dialog (a ComboBoxEx holding the edit).
constexpr int kOpenFileNameField = 0x47C;
// The message text of a message box.
constexpr int kMessageBoxText = 0xFFFF;

// Converts UTF-16 to UTF-8 in two passes: the first call has no buffer and only returns the size,
// the second fills a string of that size. The length is passed explicitly, so no terminator is
// counted. Empty input returns early because the conversion call rejects a length of 0.
std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string narrow(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), narrow.data(), size,
                      nullptr, nullptr);
  return narrow;
}

// The reverse of Narrow, with the same two passes. The input is taken as UTF-8, so text in an ANSI
// code page would come out wrong for characters beyond ASCII.
std::wstring Widen(const std::string& narrow) {
  if (narrow.empty()) return {};
  int size =
      MultiByteToWideChar(CP_UTF8, 0, narrow.data(), static_cast<int>(narrow.size()), nullptr, 0);
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, narrow.data(), static_cast<int>(narrow.size()), wide.data(),
                      size);
  return wide;
}

// A message to a window of the other process that gives up after the default
// time-out instead of hanging the test when the program does not answer.
LRESULT Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wparam, lparam, SMTO_NORMAL, kDefaultTimeoutMs,
                           &result)) {
    // LB_ERR is -1, the value a list box itself uses for failure. A time-out or a null window
    // therefore looks like a negative answer: Text turns it into an empty string, and ListCount
    // into -1.
    return LB_ERR;
  }
  return static_cast<LRESULT>(result);
}

// Setting the handle to null makes a second call harmless, which the move assignment and the
// destructor of App rely on. Only null counts as closed here, so INVALID_HANDLE_VALUE must not be
// passed in.
void CloseIfOpen(HANDLE& handle) {
  if (handle != nullptr) CloseHandle(handle);
  handle = nullptr;
}

// The environment block of the driver with `changes` ("NAME=value") applied.
std::vector<char> EnvironmentWith(const std::vector<std::string>& changes) {
  std::vector<std::string> entries;
  if (char* block = GetEnvironmentStringsA()) {
    // The block is a run of terminated strings, one after another, and an empty string ends it.
    for (const char* entry = block; *entry != '\0'; entry += std::strlen(entry) + 1) {
      entries.emplace_back(entry);
    }
    FreeEnvironmentStringsA(block);
  }
  auto name_of = [](const std::string& entry) {
    // Entries such as "=C:=C:\dir" start with '=', which is part of the name.
    return entry.substr(0, entry.find('=', 1));
  };
  for (const std::string& change : changes) {
    std::string name = name_of(change);
    bool replaced = false;
    for (std::string& entry : entries) {
      // Names are compared without regard to case, as Windows does: a change "PATH=x" replaces an
      // entry "Path=y" and does not add a second one.
      if (lstrcmpiA(name_of(entry).c_str(), name.c_str()) == 0) {
        entry = change;
        replaced = true;
      }
    }
    if (!replaced) entries.push_back(change);
  }
  std::vector<char> result;
  for (const std::string& entry : entries) {
    result.insert(result.end(), entry.begin(), entry.end());
    result.push_back('\0');
  }
  // The extra terminator is the empty string that marks the end of the block; without it
  // CreateProcessW would read on past the buffer.
  result.push_back('\0');
  return result;
}

std::string LastError(const char* what) {
  char text[160];
  std::snprintf(text, sizeof text, "%s failed, error %lu", what, GetLastError());
  return text;
}

struct DialogSearch {
  DWORD process_id;
  std::vector<HWND> found;
};

// Gathers the visible top-level windows of one process that have the class "#32770", the system's
// dialog class, which message boxes use too. It returns TRUE throughout so that the enumeration
// runs to its end.
BOOL CALLBACK CollectDialog(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<DialogSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->process_id && IsWindowVisible(window) && ClassName(window) == "#32770") {
    search->found.push_back(window);
  }
  return TRUE;
}

}  // namespace

// The assignment begins by closing this object's handles, so they have to be null before the body
// runs.
App::App(App&& other) noexcept { *this = std::move(other); }

App& App::operator=(App&& other) noexcept {
  // Without this check a move onto itself would close both handles and then keep the nulls.
  if (this != &other) {
    CloseIfOpen(process);
    CloseIfOpen(job);
    // The exchanges leave the source with null handles, so its destructor closes nothing and the
    // program has one owner at a time.
    job = std::exchange(other.job, nullptr);
    process = std::exchange(other.process, nullptr);
    process_id = std::exchange(other.process_id, 0);
    output_path = std::move(other.output_path);
  }
  return *this;
}

App::~App() {
  CloseIfOpen(process);
  // Closing the last handle of the job ends the program if it still runs.
  CloseIfOpen(job);
}

// Quotes an argument so that the usual C runtime parsing of a command line gives back the same
// text. An argument without blanks, tabs or quotes goes through unchanged; an empty one must
// become "" or it would vanish from the line.
std::string QuoteArgument(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
    return argument;
  }
  std::string quoted = "\"";
  // Backslashes are held back until the next character shows whether they precede a quote. For one
  // backslash and then a quote, 1 * 2 + 1 = 3 backslashes are written before the quote; before a
  // letter the single one stays as it is.
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count only before a quote: there they are doubled.
    quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, '\\');
  quoted += '"';
  return quoted;
}

// Opens the output file, makes the job, creates the process suspended, puts it in the job and only
// then lets it run. On success `app` owns the job and the process. On failure `error` says which
// call failed and `app.process` stays null.
bool Start(const StartRequest& request, App& app, std::string& error) {
  // Replacing the old value closes its job handle, which ends a program left over from an earlier
  // Start into the same App.
  app = App();
  std::string program = WindowsPath(request.program);
  std::string command_line = QuoteArgument(program);
  for (const std::string& argument : request.arguments) {
    command_line += ' ';
    command_line += QuoteArgument(argument);
  }

  HANDLE output = nullptr;
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  if (!request.output_path.empty()) {
    // The TRUE makes the file handle inheritable; otherwise the new process could not use it as
    // its standard output.
    SECURITY_ATTRIBUTES inheritable = {sizeof inheritable, nullptr, TRUE};
    output =
        CreateFileA(request.output_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // CreateFileA reports failure with INVALID_HANDLE_VALUE, not null, so this path returns
    // without going through CloseIfOpen.
    if (output == INVALID_HANDLE_VALUE) {
      error = LastError("CreateFileA of the output file");
      return false;
    }
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = output;
    // Standard output and error share one handle, so both end up in the same file in the order
    // written.
    startup.hStdError = output;
  }

  std::vector<char> environment;
  // With no changes the vector stays empty and null is passed further down, which lets the program
  // inherit the driver's environment as it is.
  if (!request.environment.empty()) environment = EnvironmentWith(request.environment);

  app.job = CreateJobObjectA(nullptr, nullptr);
  if (app.job == nullptr) {
    error = LastError("CreateJobObjectA");
    CloseIfOpen(output);
    return false;
  }
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  // With this limit the system ends the processes in the job once its last handle is closed, even
  // when the test itself dies before any clean-up.
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(app.job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

  // Wide, so that arguments outside the ANSI code page reach the program.
  const std::wstring wide_command_line = Widen(command_line);
  // CreateProcessW may write into its command line, so it gets a buffer of its own that ends in a
  // terminator, not the constant string.
  std::vector<wchar_t> writable(wide_command_line.begin(), wide_command_line.end());
  writable.push_back(L'\0');
  const std::wstring directory = Widen(request.directory);
  STARTUPINFOW wide_startup = {};
  wide_startup.cb = sizeof wide_startup;
  wide_startup.dwFlags = startup.dwFlags;
  wide_startup.hStdInput = startup.hStdInput;
  wide_startup.hStdOutput = startup.hStdOutput;
  wide_startup.hStdError = startup.hStdError;
  PROCESS_INFORMATION started = {};
  // Handles are inherited only when there is an output file to pass on. The environment block
  // holds ANSI text, which is what CreateProcessW expects as long as CREATE_UNICODE_ENVIRONMENT is
  // not among the flags.
  BOOL ok =
      CreateProcessW(nullptr, writable.data(), nullptr, nullptr, output != nullptr,
                     CREATE_SUSPENDED, environment.empty() ? nullptr : environment.data(),
                     directory.empty() ? nullptr : directory.c_str(), &wide_startup, &started);
  // The new process has its own copy of the handle by now, so the driver's copy is closed whether
  // or not the start worked.
  CloseIfOpen(output);
  if (!ok) {
    error = LastError(("CreateProcessA of " + command_line).c_str());
    return false;
  }
  // In the job before it runs a single instruction, so nothing it starts escapes.
  AssignProcessToJobObject(app.job, started.hProcess);
  ResumeThread(started.hThread);
  CloseHandle(started.hThread);
  app.process = started.hProcess;
  app.process_id = started.dwProcessId;
  app.output_path = request.output_path;
  // Waits until the program first has no input left to handle. The result is not looked at: a
  // program that ends at once or has no message loop still counts as started, and WaitForExit
  // tells how it ended.
  WaitForInputIdle(app.process, kDefaultTimeoutMs);
  return true;
}

// A time-out of 0 only asks whether the program has ended. While it is still running the answer is
// false and `exit_code` keeps its old value.
bool WaitForExit(const App& app, DWORD& exit_code, DWORD timeout_ms) {
  if (WaitForSingleObject(app.process, timeout_ms) != WAIT_OBJECT_0) return false;
  return GetExitCodeProcess(app.process, &exit_code) != 0;
}

std::string ReadOutput(const App& app) {
  // The program may still have the file open for writing, so this open must allow shared writing
  // or it would fail until the program ends.
  HANDLE file = CreateFileA(app.output_path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(file);
  // Turns CR LF into LF and keeps a lone CR. This happens after the whole file is read, so a pair
  // split between two 4096-byte reads is still recognised.
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  return text;
}

// Looks at the condition at least once, even with a time-out of 0. Time spent inside the condition
// counts towards the time-out but does not interrupt it, so a slow one can make the wait longer.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeout_ms) {
  DWORD start = GetTickCount();
  for (;;) {
    if (condition()) return true;
    // The unsigned difference stays right when the tick count wraps round to 0. The condition gets
    // one last look here, since it may have come true after the look above.
    if (GetTickCount() - start >= timeout_ms) return condition();
    Sleep(kPollMs);
  }
}

std::vector<HWND> Dialogs(const App& app) {
  DialogSearch search{app.process_id, {}};
  EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Compares the whole title and takes the first match; a dialog whose title merely begins with the
// text is not found.
HWND FindDialog(const App& app, const std::string& title) {
  for (HWND dialog : Dialogs(app)) {
    if (Text(dialog) == title) return dialog;
  }
  return nullptr;
}

HWND WaitForDialog(const App& app, const std::string& title, DWORD timeout_ms) {
  HWND found = nullptr;
  // `found` is assigned anew at each look, so after a time-out it is null and not a window from an
  // earlier look.
  WaitUntil([&] { return (found = FindDialog(app, title)) != nullptr; }, timeout_ms);
  return found;
}

bool WaitUntilGone(HWND window, DWORD timeout_ms) {
  // A hidden window counts as gone as well as a destroyed one.
  return WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeout_ms);
}

namespace {

struct WindowSearch {
  DWORD process_id;
  std::string title;
  std::vector<HWND> found;
};

// Unlike CollectDialog it accepts a window of any class, so it also finds ordinary windows.
BOOL CALLBACK CollectTitled(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<WindowSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // Text sends a message to the window, so it comes last: windows of other programs are ruled out
  // by their process id before they are asked anything.
  if (owner == search->process_id && IsWindowVisible(window) && Text(window) == search->title) {
    search->found.push_back(window);
  }
  return TRUE;
}

std::vector<HWND> TitledWindows(const App& app, const std::string& title) {
  WindowSearch search{app.process_id, title, {}};
  EnumWindows(CollectTitled, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace

HWND WaitForWindow(const App& app, const std::string& title, DWORD timeout_ms) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        const std::vector<HWND> windows = TitledWindows(app, title);
        found = windows.empty() ? nullptr : windows.front();
        return found != nullptr;
      },
      timeout_ms);
  return found;
}

// Counts once, without waiting. A test that expects a window to come or go has to wait for that
// first.
int CountWindows(const App& app, const std::string& title) {
  return static_cast<int>(TitledWindows(app, title).size());
}

HWND WaitForBrowser(const App& app, DWORD timeout_ms) {
  // The caption names the report on show ("Function Call Tree - prof.log");
  // a message box captioned "Function Call Tree" has no Functions list.
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND dialog : Dialogs(app)) {
          // rfind with position 0 can match only at the start, which makes this a test for a
          // prefix.
          if (Text(dialog).rfind("Function Call Tree", 0) == 0 && GetDlgItem(dialog, 110)) {
            found = dialog;
            return true;
          }
        }
        return false;
      },
      timeout_ms);
  return found;
}

// The reported length may be larger than the text that arrives, so it only sizes the buffer and
// the count from WM_GETTEXT sets the final length. Windows carries the text of these messages
// across processes itself, so no memory in the program is needed. A null window gives an empty
// string.
std::string Text(HWND window) {
  LRESULT length = Send(window, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  LRESULT got = Send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return Narrow(text);
}

std::string ControlText(HWND dialog, int control_id) {
  return Text(GetDlgItem(dialog, control_id));
}

std::string ClassName(HWND window) {
  char name[256] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

LONG Style(HWND window) { return GetWindowLongA(window, GWL_STYLE); }

// Lists the direct children of the dialog with their boxes in dialog units. The scale is the
// template's size over the client area in pixels: with a template 400 units wide and a client area
// of 800 pixels, a control at pixel 100 is at unit 50.
std::vector<Control> Controls(HWND dialog, int template_width, int template_height) {
  RECT client = {};
  GetClientRect(dialog, &client);
  auto to_units = [](LONG pixels, LONG client_pixels, int template_units) {
    return static_cast<LONG>(
        std::lround(static_cast<double>(pixels) * template_units / client_pixels));
  };
  std::vector<Control> controls;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    RECT box = {};
    GetWindowRect(child, &box);
    // Converts both corners from screen to client coordinates in one call; the RECT is treated as
    // an array of two points.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
    // This RECT holds left, top, width and height: its last two fields are sizes, not the right
    // and bottom edges.
    RECT units = {to_units(box.left, client.right, template_width),
                  to_units(box.top, client.bottom, template_height),
                  to_units(box.right - box.left, client.right, template_width),
                  to_units(box.bottom - box.top, client.bottom, template_height)};
    controls.push_back({GetDlgCtrlID(child), ClassName(child), Text(child), Style(child), units});
  }
  return controls;
}

// Gives -1 when the control is missing or does not answer in time, which differs from 0 for an
// empty list.
int ListCount(HWND dialog, int list_id) {
  return static_cast<int>(Send(GetDlgItem(dialog, list_id), LB_GETCOUNT, 0, 0));
}

std::string ListItem(HWND dialog, int list_id, int index) {
  HWND list = GetDlgItem(dialog, list_id);
  LRESULT length = Send(list, LB_GETTEXTLEN, index, 0);
  if (length == LB_ERR) return {};
  // Room for the terminator and for a list that answers in bytes, not characters.
  std::wstring text(static_cast<std::size_t>(length) * 2 + 2, L'\0');
  LRESULT got = Send(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return Narrow(text);
}

// Each item is fetched with messages of its own, so a list that is being refilled can give a
// mixture of old and new items. Comparing the result inside WaitUntil gets past that state.
std::vector<std::string> ListItems(HWND dialog, int list_id) {
  std::vector<std::string> items;
  int count = ListCount(dialog, list_id);
  // A failed count of -1 would become a huge size when cast, hence the lower bound of 0; the loop
  // then does not run either.
  items.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) items.push_back(ListItem(dialog, list_id, i));
  return items;
}

LRESULT ListItemData(HWND dialog, int list_id, int index) {
  return Send(GetDlgItem(dialog, list_id), LB_GETITEMDATA, index, 0);
}

int ListSelection(HWND dialog, int list_id) {
  return static_cast<int>(Send(GetDlgItem(dialog, list_id), LB_GETCURSEL, 0, 0));
}

void SelectListItem(HWND dialog, int list_id, int index) {
  HWND list = GetDlgItem(dialog, list_id);
  Send(list, LB_SETCURSEL, index, 0);
  // LB_SETCURSEL changes the selection without telling the parent, so the notification that a
  // user's click would cause is sent here. It comes second so that the handler already sees the
  // new selection.
  Send(dialog, WM_COMMAND, MAKEWPARAM(list_id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
}

int ListViewCount(HWND list) { return static_cast<int>(Send(list, LVM_GETITEMCOUNT, 0, 0)); }

namespace {

// Memory in the program's process, for the messages whose answer a control
// writes through a pointer in the message: the pointer must be valid there.
class RemoteMemory {
 public:
  // If the allocation fails the object still exists, with a null address: `at` then gives null,
  // and Write and Read give false. It owns the block but not the process handle, which must stay
  // open for as long as the object lives.
  RemoteMemory(HANDLE process, SIZE_T bytes)
      : process_(process),
        address_(static_cast<char*>(
            VirtualAllocEx(process, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE))) {}
  // A copy would free the same block a second time.
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;
  ~RemoteMemory() {
    // MEM_RELEASE requires a size of 0 and frees the whole allocation.
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  }
  // The address is valid only inside the program's process; here it may be put into messages but
  // never dereferenced.
  char* at(SIZE_T offset) const { return address_ ? address_ + offset : nullptr; }
  bool Write(SIZE_T offset, const void* data, SIZE_T bytes) const {
    SIZE_T moved = 0;
    return address_ && WriteProcessMemory(process_, address_ + offset, data, bytes, &moved);
  }
  bool Read(SIZE_T offset, void* data, SIZE_T bytes) const {
    SIZE_T moved = 0;
    return address_ && ReadProcessMemory(process_, address_ + offset, data, bytes, &moved);
  }

 private:
  HANDLE process_;
  char* address_;
};

}  // namespace

std::string ListViewCell(const App& app, HWND list, int row, int column) {
  // The list view writes the text where the item's pszText points: the item
  // and its buffer are made in its process.
  constexpr int kChars = 512;
  // One block holds both parts: the LVITEMW at offset 0 and the text buffer right behind it. The
  // structure is written in the driver's own layout, so driver and program must have the same
  // pointer size.
  const RemoteMemory remote(app.process, sizeof(LVITEMW) + kChars * sizeof(wchar_t));
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = reinterpret_cast<wchar_t*>(remote.at(sizeof(LVITEMW)));
  item.cchTextMax = kChars;
  // The error text is returned as the cell's content, so a failing comparison shows the cause.
  if (!remote.Write(0, &item, sizeof item)) return "<no memory in the program>";
  const LRESULT length = Send(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(remote.at(0)));
  std::wstring text(kChars, L'\0');
  remote.Read(sizeof(LVITEMW), text.data(), kChars * sizeof(wchar_t));
  // A full answer has at most 511 characters besides the terminator. A length outside 1 to 511,
  // including the -1 of a time-out, gives an empty string.
  text.resize(length > 0 && length < kChars ? static_cast<std::size_t>(length) : 0);
  return Narrow(text);
}

std::vector<std::string> ListViewColumn(const App& app, HWND list, int column) {
  std::vector<std::string> texts;
  const int count = ListViewCount(list);
  texts.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int row = 0; row < count; ++row) texts.push_back(ListViewCell(app, list, row, column));
  return texts;
}

int ListViewSelection(HWND list) {
  // Starting from -1 includes row 0 in the search. The result is the first selected row, or -1
  // when there is none.
  return static_cast<int>(Send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Returns only after the program has handled the click. A button that opens a modal dialog would
// hold this call until the dialog closes or the time-out passes; PostClick does not wait.
void Click(HWND dialog, int button_id) { Send(GetDlgItem(dialog, button_id), BM_CLICK, 0, 0); }

void PostClick(HWND dialog, int button_id) {
  PostMessageW(GetDlgItem(dialog, button_id), BM_CLICK, 0, 0);
}

void PressEscape(HWND dialog) { PostKey(dialog, VK_ESCAPE); }

// Posts the key to the control with the focus in the window's thread, or to the window itself if
// there is none. This needs no front window, but it does not change the keyboard state, so it
// cannot express a key held with Ctrl or Shift.
void PostKey(HWND window, WORD key) {
  HWND dialog = window;
  GUITHREADINFO thread = {};
  thread.cbSize = sizeof thread;
  HWND target = dialog;
  if (GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread) &&
      thread.hwndFocus != nullptr) {
    target = thread.hwndFocus;
  }
  // Repeat count 1 and the key's scan code; the key-up has the transition bits.
  const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
  // For Escape, whose scan code is 1, the key-down carries 0x00010001 and the key-up 0xC0010001.
  PostMessageW(target, WM_KEYDOWN, key, scan | 1);
  PostMessageW(target, WM_KEYUP, key, scan | 1 | static_cast<LPARAM>(0xC0000000));
}

HWND FocusedWindow(HWND dialog) {
  GUITHREADINFO thread = {};
  thread.cbSize = sizeof thread;
  // GetFocus would only see the driver's own thread, so the focus is read from the thread that
  // owns the dialog.
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &thread)) return nullptr;
  return thread.hwndFocus;
}

namespace {

// Whether `root` is in front and its program has taken it there: the
// active window of its thread, with the keyboard focus on it or one of its
// controls. GetForegroundWindow names the window as soon as the server has
// moved the front, before the program has handled its activation and put
// its focus back; keys sent in between reach no control.
bool InFront(HWND root) {
  if (GetForegroundWindow() != root) return false;
  GUITHREADINFO thread = {};
  thread.cbSize = sizeof thread;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(root, nullptr), &thread)) return false;
  return thread.hwndActive == root && thread.hwndFocus != nullptr &&
         (thread.hwndFocus == root || IsChild(root, thread.hwndFocus));
}

// Activating a window of another process takes a round trip through it,
// which on a busy machine can take seconds: the default time-out. The front
// is asked for again while it is elsewhere: a window can lose it while it
// is being activated.
void ToFront(HWND dialog) {
  // Callers may pass a control, but only a top-level window can be brought to the front.
  HWND root = GetAncestor(dialog, GA_ROOT);
  WaitUntil([&] {
    if (GetForegroundWindow() != root) SetForegroundWindow(root);
    return InFront(root);
  });
}

void SendInputs(std::vector<INPUT> inputs) {
  // A single call puts the events into the input stream as one run, so no other input gets between
  // a press and its release.
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// With flags of 0 the event is a press, and with KEYEVENTF_KEYUP a release.
INPUT KeyInput(WORD key, DWORD flags) {
  INPUT input = {};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = flags;
  return input;
}

// The position stays 0, 0, so together with MOUSEEVENTF_MOVE this is a motion by nothing, as
// HoverControl uses it.
INPUT MouseInput(DWORD flags) {
  INPUT input = {};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  return input;
}

// A button change at screen point `at` that moves the mouse there first, at
// message time `time`. With its own position no mouse motion that Wine
// handles in between (the X server's late report of an earlier pointer
// position) can move the click elsewhere; with one time for both clicks of a
// double-click, a driver held up between them on a busy machine still makes
// a double-click.
INPUT MouseInputAt(DWORD flags, POINT at, DWORD time) {
  INPUT input = MouseInput(flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE);
  // Absolute positions run from 0 to 65535 over the screen: the middle of the pixel.
  input.mi.dx = ((2 * at.x + 1) * 32768) / GetSystemMetrics(SM_CXSCREEN);
  // On a screen 768 pixels high, y = 100 gives 201 * 32768 / 768 = 8576, which maps back to 100.5,
  // the middle of the pixel. The product fits a 32-bit LONG for coordinates below 32768.
  input.mi.dy = ((2 * at.y + 1) * 32768) / GetSystemMetrics(SM_CYSCREEN);
  input.mi.time = time;
  return input;
}

}  // namespace

bool FocusControl(HWND dialog, int control_id) {
  HWND control = GetDlgItem(dialog, control_id);
  ToFront(dialog);
  // TRUE says that the first parameter is a window handle and not a direction. The dialog moves
  // the focus itself, since SetFocus does not work on a window of another process. The message is
  // only posted, hence the wait that follows.
  PostMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
  return WaitUntil([&] { return FocusedWindow(dialog) == control; }, 5000);
}

namespace {

// A double-click at `point` of the client area of `window`.
void DoubleClickAt(HWND window, POINT point) {
  ClientToScreen(window, &point);
  SetCursorPos(point.x, point.y);
  const DWORD down = MOUSEEVENTF_LEFTDOWN, up = MOUSEEVENTF_LEFTUP, now = GetTickCount();
  SendInputs({MouseInputAt(down, point, now), MouseInputAt(up, point, now),
              MouseInputAt(down, point, now), MouseInputAt(up, point, now)});
}

}  // namespace

// Does not scroll: an item outside the visible part gives false and no click. True means that the
// input was sent, not that the program has already acted on it.
bool DoubleClickListItem(HWND dialog, int list_id, int index) {
  HWND list = GetDlgItem(dialog, list_id);
  ToFront(dialog);
  const auto top = static_cast<int>(Send(list, LB_GETTOPINDEX, 0, 0));
  const auto height = static_cast<int>(Send(list, LB_GETITEMHEIGHT, 0, 0));
  // The middle of the item's row, counted from the first visible one: for index 5 with item 2 at
  // the top and rows of 16 pixels, y = 3 * 16 + 8 = 56.
  POINT point = {10, (index - top) * height + height / 2};
  // The list's own answer: the point is on the item, inside its client area.
  if (Send(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y)) != index) return false;
  DoubleClickAt(list, point);
  return true;
}

bool RightClickListItem(HWND dialog, int list_id, int index) {
  HWND list = GetDlgItem(dialog, list_id);
  ToFront(dialog);
  const auto top = static_cast<int>(Send(list, LB_GETTOPINDEX, 0, 0));
  const auto height = static_cast<int>(Send(list, LB_GETITEMHEIGHT, 0, 0));
  POINT point = {10, (index - top) * height + height / 2};
  // For a point outside the client area the answer has its high word set, so it differs from
  // `index` and the click is not made.
  if (Send(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y)) != index) return false;
  ClientToScreen(list, &point);
  SetCursorPos(point.x, point.y);
  const DWORD now = GetTickCount();
  SendInputs({MouseInputAt(MOUSEEVENTF_RIGHTDOWN, point, now),
              MouseInputAt(MOUSEEVENTF_RIGHTUP, point, now)});
  return true;
}

void ClickWindow(HWND control) {
  ToFront(control);
  RECT area;
  GetClientRect(control, &area);
  POINT point = {area.right / 2, area.bottom / 2};
  ClientToScreen(control, &point);
  SetCursorPos(point.x, point.y);
  const DWORD now = GetTickCount();
  SendInputs({MouseInputAt(MOUSEEVENTF_LEFTDOWN, point, now),
              MouseInputAt(MOUSEEVENTF_LEFTUP, point, now)});
}

// Unlike PressKey it does not bring a window to the front first: the keys go to whatever has the
// keyboard at that moment, for instance an open menu.
void PressKeyInFront(WORD key, const std::vector<WORD>& modifiers) {
  std::vector<INPUT> inputs;
  inputs.reserve(2 * modifiers.size() + 2);
  for (const WORD modifier : modifiers) inputs.push_back(KeyInput(modifier, 0));
  inputs.push_back(KeyInput(key, 0));
  inputs.push_back(KeyInput(key, KEYEVENTF_KEYUP));
  // Modifiers are released in reverse order: for Ctrl+Shift+T the keys go up as T, Shift, Ctrl. A
  // modifier left down would affect all input after it.
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
    inputs.push_back(KeyInput(*it, KEYEVENTF_KEYUP));
  }
  SendInputs(inputs);
}

namespace {

struct MenuSearch {
  DWORD process_id;
  HWND found;
};

BOOL CALLBACK FindMenu(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<MenuSearch*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  // "#32768" is the system's window class for popup menus.
  if (owner == search->process_id && IsWindowVisible(window) && ClassName(window) == "#32768") {
    search->found = window;
    // Ends the enumeration at the first match. EnumWindows then returns FALSE too, so its result
    // says nothing about failure.
    return FALSE;
  }
  return TRUE;
}

}  // namespace

HWND WaitForPopupMenu(const App& app, DWORD timeout_ms) {
  MenuSearch search{app.process_id, nullptr};
  WaitUntil(
      [&] {
        EnumWindows(FindMenu, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      timeout_ms);
  return search.found;
}

std::string ClipboardText() {
  // Only one program at a time can have the clipboard open; if another has it, the result is
  // empty, just as when there is no text.
  if (!OpenClipboard(nullptr)) return {};
  std::string text;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
      // Copied while the data is locked. The handle belongs to the clipboard, so it is unlocked
      // but not freed.
      text = Narrow(wide);
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

bool DoubleClickListViewRow(const App& app, HWND list, int row) {
  ToFront(list);
  // Scrolls the row into view first, since the rectangle asked for below would otherwise lie
  // outside the visible area.
  Send(list, LVM_ENSUREVISIBLE, row, FALSE);
  // LVM_GETITEMRECT reads which rectangle is wanted from the RECT it fills.
  const RemoteMemory remote(app.process, sizeof(RECT));
  RECT bounds = {};
  bounds.left = LVIR_BOUNDS;
  if (!remote.Write(0, &bounds, sizeof bounds)) return false;
  if (!Send(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(remote.at(0)))) return false;
  if (!remote.Read(0, &bounds, sizeof bounds)) return false;
  DoubleClickAt(list, {bounds.left + 20, (bounds.top + bounds.bottom) / 2});
  return true;
}

void ClickListViewHeader(HWND list, int column) {
  ToFront(list);
  HWND header = reinterpret_cast<HWND>(Send(list, LVM_GETHEADER, 0, 0));
  RECT area;
  GetClientRect(header, &area);
  // The columns in the order shown, and their widths: answers, which cross
  // processes as they are.
  int left = 0;
  // Adds up the widths of the columns shown before the wanted one. With the order 1, 2, 0 and
  // widths of 50 and 60 for columns 1 and 2, column 2 starts at 50 and the click lands at 50 + 30
  // = 80.
  for (int order = 0;; ++order) {
    const auto index = static_cast<int>(Send(header, HDM_ORDERTOINDEX, order, 0));
    // The limit on `order` ends the walk when the column is not among those shown, because an
    // invalid order need not give a negative index.
    if (index == column || index < 0 || order > 100) break;
    left += static_cast<int>(Send(list, LVM_GETCOLUMNWIDTH, index, 0));
  }
  const int width = static_cast<int>(Send(list, LVM_GETCOLUMNWIDTH, column, 0));
  POINT point = {left + width / 2, area.bottom / 2};
  ClientToScreen(header, &point);
  SetCursorPos(point.x, point.y);
  const DWORD now = GetTickCount();
  SendInputs({MouseInputAt(MOUSEEVENTF_LEFTDOWN, point, now),
              MouseInputAt(MOUSEEVENTF_LEFTUP, point, now)});
}

// Reads title, format and rectangle of each header item through one block in the program, laid out
// as HDITEMW, RECT and text. If a step fails, the items read so far are returned, so a short
// result can mean an error.
std::vector<HeaderItem> HeaderItems(const App& app, HWND header) {
  std::vector<HeaderItem> items;
  constexpr int kChars = 256;
  const RemoteMemory remote(app.process, sizeof(HDITEMW) + sizeof(RECT) + kChars * sizeof(wchar_t));
  const SIZE_T rect_at = sizeof(HDITEMW);
  const SIZE_T text_at = rect_at + sizeof(RECT);
  const auto count = static_cast<int>(Send(header, HDM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    HDITEMW item = {};
    item.mask = HDI_TEXT | HDI_FORMAT;
    item.pszText = reinterpret_cast<wchar_t*>(remote.at(text_at));
    item.cchTextMax = kChars;
    // A fresh buffer of zeros is written for each item, so nothing of a longer title before it
    // remains behind a shorter one.
    std::wstring text(kChars, L'\0');
    if (!remote.Write(0, &item, sizeof item) || !remote.Write(text_at, text.data(), kChars * 2) ||
        !Send(header, HDM_GETITEMW, i, reinterpret_cast<LPARAM>(remote.at(0))) ||
        !Send(header, HDM_GETITEMRECT, i, reinterpret_cast<LPARAM>(remote.at(rect_at)))) {
      break;
    }
    HeaderItem read;
    remote.Read(0, &item, sizeof item);
    remote.Read(rect_at, &read.rect, sizeof read.rect);
    remote.Read(text_at, text.data(), kChars * sizeof(wchar_t));
    // Cuts the text at its first terminator; if there is none, the first 255 characters are kept.
    text.resize(text.find(L'\0') == std::wstring::npos ? kChars - 1 : text.find(L'\0'));
    read.text = Narrow(text);
    read.format = item.fmt;
    items.push_back(read);
  }
  return items;
}

// `index` is the item's own index, not its place on screen: the rectangle comes from the header
// itself, so the click also lands right after columns were reordered.
bool ClickHeaderItem(const App& app, HWND header, int index) {
  ToFront(header);
  const std::vector<HeaderItem> items = HeaderItems(app, header);
  if (index < 0 || static_cast<std::size_t>(index) >= items.size()) return false;
  const RECT& area = items[static_cast<std::size_t>(index)].rect;
  POINT point = {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  ClientToScreen(header, &point);
  SetCursorPos(point.x, point.y);
  const DWORD now = GetTickCount();
  SendInputs({MouseInputAt(MOUSEEVENTF_LEFTDOWN, point, now),
              MouseInputAt(MOUSEEVENTF_LEFTUP, point, now)});
  return true;
}

// With a negative `index` the mouse rests on the middle of the control, otherwise on that row of a
// list box. The row is assumed to be visible; there is no check as in DoubleClickListItem.
void HoverControl(HWND dialog, int control_id, int index) {
  HWND control = GetDlgItem(dialog, control_id);
  ToFront(dialog);
  RECT area;
  GetClientRect(control, &area);
  POINT point = {area.right / 2, area.bottom / 2};
  if (index >= 0) {
    const auto top = static_cast<int>(Send(control, LB_GETTOPINDEX, 0, 0));
    const auto height = static_cast<int>(Send(control, LB_GETITEMHEIGHT, 0, 0));
    point = {10, (index - top) * height + height / 2};
  }
  ClientToScreen(control, &point);
  // Two moves that end on the point: a tooltip starts its wait on a move.
  SetCursorPos(point.x - 3, point.y);
  SendInputs({MouseInput(MOUSEEVENTF_MOVE)});
  SetCursorPos(point.x, point.y);
  SendInputs({MouseInput(MOUSEEVENTF_MOVE)});
}

namespace {

struct TooltipSearch {
  DWORD process_id;  // the program whose tooltip is wanted
  HWND found;        // its visible tooltip, or nullptr
};

// Stops at the first visible tooltip window of the process. A program can hold several tooltip
// windows, but those not on show are hidden and so passed over.
BOOL CALLBACK CollectTooltip(HWND window, LPARAM lparam) {
  auto* search = reinterpret_cast<TooltipSearch*>(lparam);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner == search->process_id && IsWindowVisible(window) &&
      ClassName(window) == "tooltips_class32") {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

std::string ShownTooltip(HWND dialog) {
  TooltipSearch search = {0, nullptr};
  // The process id comes from the dialog, so no App is needed. The answer is for this moment only:
  // a tooltip appears after a delay, so callers ask repeatedly.
  GetWindowThreadProcessId(dialog, &search.process_id);
  EnumWindows(CollectTooltip, reinterpret_cast<LPARAM>(&search));
  return search.found ? Text(search.found) : "";
}

void PressKey(HWND dialog, WORD key, const std::vector<WORD>& modifiers) {
  ToFront(dialog);
  std::vector<INPUT> inputs;
  inputs.reserve(2 * modifiers.size() + 2);
  for (WORD modifier : modifiers) inputs.push_back(KeyInput(modifier, 0));
  // The arrow keys share their scan codes with keys of the number pad; this flag marks the event
  // as coming from the arrow key.
  const DWORD extended = (key == VK_LEFT || key == VK_RIGHT) ? KEYEVENTF_EXTENDEDKEY : 0;
  inputs.push_back(KeyInput(key, extended));
  inputs.push_back(KeyInput(key, extended | KEYEVENTF_KEYUP));
  for (auto it = modifiers.rbegin(); it != modifiers.rend(); ++it) {
    inputs.push_back(KeyInput(*it, KEYEVENTF_KEYUP));
  }
  SendInputs(inputs);
}

void TypeKeys(HWND dialog, const std::string& text) {
  for (char c : text) {
    // The low byte is the virtual key and the high byte the modifiers, with 0x100 for Shift: 'A'
    // gives 0x141, so key 0x41 is pressed with Shift. Only Shift is handled, so the text must
    // consist of characters that need no other modifier.
    const SHORT scan = VkKeyScanA(c);
    std::vector<WORD> modifiers;
    if (scan & 0x100) modifiers.push_back(VK_SHIFT);
    PressKey(dialog, static_cast<WORD>(LOBYTE(scan)), modifiers);
  }
}

bool WaitForMessageBox(const App& app, const std::string& caption, MessageBoxSeen& box,
                       DWORD timeout_ms) {
  HWND found = nullptr;
  WaitUntil(
      [&] {
        for (HWND dialog : Dialogs(app)) {
          // The caption alone is not enough, as another dialog may carry the same one; the message
          // text control tells a message box apart.
          if (Text(dialog) == caption && GetDlgItem(dialog, kMessageBoxText) != nullptr) {
            found = dialog;
            return true;
          }
        }
        return false;
      },
      timeout_ms);
  if (found == nullptr) return false;
  // Filled in only on success; after a time-out the caller's `box` is unchanged.
  box = {found, caption, ControlText(found, kMessageBoxText)};
  return true;
}

bool CloseMessageBox(HWND box) {
  // Sends what pressing OK would send, but posted, so that the call does not depend on how long
  // the program takes to close the box.
  PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
  return WaitUntilGone(box);
}

HWND WaitForOpenDialog(const App& app, DWORD timeout_ms) {
  // Matches the exact title "Open". A file dialog with a title of its own has to be found with
  // WaitForDialog.
  return WaitForDialog(app, "Open", timeout_ms);
}

// The path goes into the dialog as it is, so a Unix path must first go through WindowsPath. False
// means that the dialog is still open after the time-out, for example because it did not accept
// the name.
bool ChooseInOpenDialog(HWND open_dialog, const std::string& path, DWORD timeout_ms) {
  std::wstring wide = Widen(path);
  // Sent rather than posted: the name has to be in the field before the click on Open is handled,
  // and `wide` must live until then.
  Send(GetDlgItem(open_dialog, kOpenFileNameField), WM_SETTEXT, 0,
       reinterpret_cast<LPARAM>(wide.c_str()));
  // Posted: pressing Open ends the dialog's modal loop inside the program.
  PostMessageW(GetDlgItem(open_dialog, IDOK), BM_CLICK, 0, 0);
  return WaitUntilGone(open_dialog, timeout_ms);
}

bool CancelOpenDialog(HWND open_dialog) {
  PostMessageW(open_dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(open_dialog, IDCANCEL)));
  return WaitUntilGone(open_dialog);
}

// Turns a Unix path into its DOS form under Wine. A path that does not start with '/' comes back
// unchanged, and so does one that cannot be converted.
std::string WindowsPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return path;
  // Wine's own export; absent on Windows, where Unix paths do not occur.
  using ToDos = WCHAR*(CDECL*)(const char*);
  FARPROC found = GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_dos_file_name");
  auto to_dos = reinterpret_cast<ToDos>(reinterpret_cast<void*>(found));
  if (to_dos == nullptr) return path;
  WCHAR* dos = to_dos(path.c_str());
  if (dos == nullptr) return path;
  std::string result = Narrow(dos);
  // The returned string was allocated on the process heap for the caller, so it is copied first
  // and then freed here.
  HeapFree(GetProcessHeap(), 0, dos);
  return result;
}

std::string MakeTempDirectory() {
  static unsigned counter = 0;
  char base[MAX_PATH] = "";
  // The path returned ends in a backslash, so the name below follows it without a separator.
  GetTempPathA(sizeof base, base);
  for (;;) {
    char name[MAX_PATH + 64];
    std::snprintf(name, sizeof name, "%scalltree-gui-%lu-%lu-%u", base, GetCurrentProcessId(),
                  GetTickCount(), ++counter);
    if (CreateDirectoryA(name, nullptr)) return name;
    // Only a name that is already taken is worth another try, and the raised counter makes the
    // next one different. On any other error the loop would never end, so an empty string reports
    // it.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return {};
  }
}

bool WriteFile(const std::string& path, const std::string& text) {
  // Binary mode writes the bytes as given; text mode on Windows would turn each LF into CR LF.
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose comes first in the condition so that the file is closed even after a short write. Its
  // result counts as well, because buffered data may reach the disk only then.
  return std::fclose(file) == 0 && written;
}

}  // namespace gui
