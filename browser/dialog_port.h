// The operations the browser logic needs from its dialog, free of any window
// system type: an interface that browser/win32/ implements over the Win32
// list box and dialog calls, and the native tests' in-memory dialog over
// plain records. A port carries its own window, so the logic names only
// the controls.
#pragma once

#include <cstdint>
#include <string>

struct LoadJob;  // load_job.h

struct CallTreeView;  // call_tree_view.h

// What a list item carries besides its text: a FunctionElement* in the
// Functions list, a gprof index in Parents and Children.
using ItemValue = std::intptr_t;

struct ListSelection {
  bool selected;    // false when the list has no selected item
  int position;     // position of the selected item, from 0
  ItemValue value;  // what that item carries
};

// What the open-file dialog answered.
struct FileChoice {
  bool chosen;            // the user confirmed a file
  unsigned long failure;  // when not chosen: 0 for Cancel, else the dialog's error code
};

// The dialog's operations, as the Browser (browser_state.h) holds them.
class DialogPort {
 public:
  virtual ~DialogPort() = default;

  // Removes every item of list `list_id`.
  virtual void EmptyList(int list_id) = 0;
  // Bulk changes of a list: between these two calls the list need not redraw,
  // and `expected_items` is room to reserve for items about to be appended.
  virtual void BeginListUpdate(int list_id, int expected_items) = 0;
  virtual void EndListUpdate(int list_id) = 0;
  // Appends an item with `text` carrying `value` at the end (lists do not
  // sort). False when the list could not take it (out of room); the list is
  // then as it was before the call.
  virtual bool AppendListItem(int list_id, const char* text, ItemValue value) = 0;
  // As AppendListItem, for a `text` that stays as it is until the list is
  // next emptied (a name of the report on show): the port may keep the
  // pointer rather than a copy.
  virtual bool AppendLastingListItem(int list_id, const char* text, ItemValue value) {
    return AppendListItem(list_id, text, value);
  }
  // Selects the first item, if any, without a selection-change notification.
  virtual void SelectFirstItem(int list_id) = 0;
  virtual ListSelection GetListSelection(int list_id) = 0;
  // Selects the item at `position` of list `list_id` and scrolls it into
  // view, without a selection-change notification.
  virtual void SelectListItem(int list_id, int position) = 0;
  // Leaves list `list_id` with no selected item.
  virtual void ClearListSelection(int list_id) = 0;

  // Sets the text of a static text or the caption of a group box.
  virtual void SetControlText(int control_id, const char* text) = 0;
  virtual void FocusControl(int control_id) = 0;
  // Enables or disables a button or other control.
  virtual void EnableControl(int control_id, bool enabled) = 0;
  // Sets the dialog's own caption (its title bar).
  virtual void SetDialogCaption(const char* text) = 0;

  // Queue work behind the current event, handled in the order queued: a
  // refill of the lists (RefillLists), and a selection-change notification
  // from the Functions list.
  virtual void QueueRefill() = 0;
  virtual void QueueFunctionsSelectionChange() = 0;
  // While a program runs inside an event: handles what has arrived for the
  // dialog meanwhile (painting, keys, clicks, other programs' requests), so
  // it keeps answering; commands reach HandleCommand as usual. Returns when
  // nothing more is waiting.
  virtual void HandlePendingDialogEvents() = 0;
  // Ends the dialog; ShowCallTree then returns.
  virtual void EndBrowserDialog(int result) = 0;

  // The short sound that says a key or a double-click could not be obeyed.
  virtual void RingBell() = 0;
  // Puts `text` (UTF-8) on the clipboard in place of what it held.
  virtual void CopyToClipboard(const std::string& text) = 0;

  // Shows the open-file dialog owned by the dialog, titled `title` (UTF-8),
  // or by the system ("Open") when it is nullptr. When the user confirmed a
  // file, its full path is in `path`.
  virtual FileChoice ChooseFile(const char* title, std::string& path) = 0;
  // Runs the find box (find.h) owned by the dialog until the user chooses a
  // function or cancels. Returns the position in Functions of the function
  // chosen, or -1.
  virtual int RunFindBox() = 0;
  // Message boxes, owned by the dialog while it is up (so they take the
  // keyboard) and by no window before it opens: one with an OK button, and
  // a question with Yes and No (true for Yes). Each returns when the user
  // has closed it.
  virtual void ShowMessage(const char* caption, const char* text) = 0;
  virtual bool AskYesNo(const char* caption, const char* text) = 0;

  // Whether `text` (UTF-8, lines broken at "\r\n") shows whole in control
  // `control_id` as it is now sized: a static text wrapped to its width and
  // within its height, a group box's caption on its one line.
  virtual bool TextFits(int control_id, const char* text) = 0;
  // Reading a report while the dialog answers (load_events.h). StartLoad
  // reads `job` with RunLoadJob on a worker of its own; until it has ended
  // the dialog calls OnLoadProgress a few times a second, and then
  // OnLoadEnded once, each as an event of its own. WaitForLoad returns
  // once the read of `job` has ended and its worker is gone.
  virtual void StartLoad(LoadJob& job) = 0;
  virtual void WaitForLoad(LoadJob& job) = 0;

  // The "Functions by time" view owned by the dialog (times_view.h): opens
  // it, filled with the functions of Functions, or brings it to the front
  // when it is open already. It stays open beside the dialog.
  virtual void ShowTimesView() = 0;
  // Functions has been refilled: an open view refills from it, keeping its
  // order; without a view nothing happens.
  virtual void RefillTimesView() = 0;

  // The call tree view owned by the dialog (call_tree_view.h): shows `view`
  // in place of what it showed, opening the view or bringing it to the
  // front. It stays open beside the dialog.
  virtual void ShowCallTreeView(CallTreeView&& view) = 0;
  // Closes the view, if it is open: the report it shows is going.
  virtual void CloseCallTreeView() = 0;

  // The figures beside the lists' items have changed (a comparison began or
  // ended) while the items stayed: the lists draw them again.
  virtual void RedrawListFigures() = 0;
};
