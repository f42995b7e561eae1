// The operations the browser logic needs from its dialog, free of any window
// system type. The dialog hands them to the logic as one table of functions
// before its first event: browser/win32/ over the Win32 list box and dialog
// calls, the native tests' in-memory dialog over plain records.
#pragma once

#include <cstdint>
#include <string>

// The dialog the logic works on; a window handle under Win32.
using DialogHandle = void*;

struct LoadJob;  // load_job.h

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

// The dialog's operations. The logic calls them through the functions of the
// same names below (and those of show_message.h), which call the table that
// SetDialogOps was given.
struct DialogOps {
  // Removes every item of list `list_id`.
  void (*empty_list)(DialogHandle dialog, int list_id);
  // Bulk changes of a list: between these two calls the list need not redraw,
  // and `expected_items` is room to reserve for items about to be appended.
  void (*begin_list_update)(DialogHandle dialog, int list_id, int expected_items);
  void (*end_list_update)(DialogHandle dialog, int list_id);
  // Appends an item with `text` carrying `value` at the end (lists do not
  // sort). False when the list could not take it (out of room); the list is
  // then as it was before the call.
  bool (*append_list_item)(DialogHandle dialog, int list_id, const char* text, ItemValue value);
  // Selects the first item, if any, without a selection-change notification.
  void (*select_first_item)(DialogHandle dialog, int list_id);
  ListSelection (*get_list_selection)(DialogHandle dialog, int list_id);
  // Selects the item at `position` of list `list_id` and scrolls it into
  // view, without a selection-change notification.
  void (*select_list_item)(DialogHandle dialog, int list_id, int position);
  // Leaves list `list_id` with no selected item.
  void (*clear_list_selection)(DialogHandle dialog, int list_id);

  // Sets the text of a static text or the caption of a group box.
  void (*set_control_text)(DialogHandle dialog, int control_id, const char* text);
  void (*focus_control)(DialogHandle dialog, int control_id);
  // Enables or disables a button or other control.
  void (*enable_control)(DialogHandle dialog, int control_id, bool enabled);
  // Sets the dialog's own caption (its title bar).
  void (*set_dialog_caption)(DialogHandle dialog, const char* text);

  // Queue work behind the current event, handled in the order queued: a
  // refill of the lists, and a selection-change notification from the
  // Functions list.
  void (*queue_refill)(DialogHandle dialog);
  void (*queue_functions_selection_change)(DialogHandle dialog);
  // While a program runs inside an event: handles what has arrived for the
  // dialog meanwhile (painting, keys, clicks, other programs' requests), so
  // it keeps answering; commands reach HandleCommand as usual. Returns when
  // nothing more is waiting.
  void (*handle_pending_dialog_events)(DialogHandle dialog);
  // Ends the dialog; ShowCallTree then returns.
  void (*end_browser_dialog)(DialogHandle dialog, int result);

  // The short sound that says a key or a double-click could not be obeyed.
  void (*ring_bell)(DialogHandle dialog);
  // Puts `text` (UTF-8) on the clipboard in place of what it held.
  void (*copy_to_clipboard)(DialogHandle dialog, const std::string& text);

  // Shows the open-file dialog owned by `owner`, titled `title` (UTF-8), or
  // by the system ("Open") when it is nullptr. When the user confirmed a
  // file, its full path is in `path`.
  FileChoice (*choose_file)(DialogHandle owner, const char* title, std::string& path);
  // Runs the find box owned by `owner` until the user chooses a function or
  // cancels. Returns the position in Functions of the function chosen, or -1.
  int (*run_find_box)(DialogHandle owner);
  // Message boxes, owned by the dialog while it is up (so they take the
  // keyboard) and by no window before it opens: one with an OK button, and
  // a question with Yes and No (true for Yes). Each returns when the user
  // has closed it.
  void (*show_message)(const char* caption, const char* text);
  bool (*ask_yes_no)(const char* caption, const char* text);

  // Whether `text` (UTF-8, lines broken at "\r\n") shows whole in control
  // `control_id` as it is now sized: a static text wrapped to its width and
  // within its height, a group box's caption on its one line.
  bool (*text_fits)(DialogHandle dialog, int control_id, const char* text);
  // Reading a report while the dialog answers (load_events.h). start_load
  // reads `job` with RunLoadJob on a worker of its own; until it has ended
  // the dialog calls OnLoadProgress a few times a second, and then
  // OnLoadEnded once, each as an event of its own. wait_for_load returns
  // once the read of `job` has ended and its worker is gone.
  void (*start_load)(DialogHandle dialog, LoadJob& job);
  void (*wait_for_load)(DialogHandle dialog, LoadJob& job);

  // The "Functions by time" view owned by `dialog` (times_view.h): opens it,
  // filled with the functions of Functions, or brings it to the front when
  // it is open already. It stays open beside the dialog.
  void (*show_times_view)(DialogHandle dialog);
  // Functions has been refilled: an open view refills from it, keeping its
  // order; without a view nothing happens.
  void (*refill_times_view)(DialogHandle dialog);

  // The figures beside the lists' items have changed (a comparison began or
  // ended) while the items stayed: the lists draw them again.
  void (*redraw_list_figures)(DialogHandle dialog);
};

// The operations the logic uses from now on; before it shows a box or
// handles the dialog's first event.
void SetDialogOps(const DialogOps& ops);

// The operations of the table handed to SetDialogOps, as the logic calls them.
void EmptyList(DialogHandle dialog, int list_id);
void BeginListUpdate(DialogHandle dialog, int list_id, int expected_items);
void EndListUpdate(DialogHandle dialog, int list_id);
bool AppendListItem(DialogHandle dialog, int list_id, const char* text, ItemValue value);
void SelectFirstItem(DialogHandle dialog, int list_id);
ListSelection GetListSelection(DialogHandle dialog, int list_id);
void SelectListItem(DialogHandle dialog, int list_id, int position);
void ClearListSelection(DialogHandle dialog, int list_id);
void SetControlText(DialogHandle dialog, int control_id, const char* text);
void FocusControl(DialogHandle dialog, int control_id);
void EnableControl(DialogHandle dialog, int control_id, bool enabled);
void SetDialogCaption(DialogHandle dialog, const char* text);
void QueueRefill(DialogHandle dialog);
void QueueFunctionsSelectionChange(DialogHandle dialog);
void HandlePendingDialogEvents(DialogHandle dialog);
void EndBrowserDialog(DialogHandle dialog, int result);
void RingBell(DialogHandle dialog);
void CopyToClipboard(DialogHandle dialog, const std::string& text);
FileChoice ChooseFile(DialogHandle owner, const char* title, std::string& path);
int RunFindBox(DialogHandle owner);
bool TextFits(DialogHandle dialog, int control_id, const char* text);
void StartLoad(DialogHandle dialog, LoadJob& job);
void WaitForLoad(DialogHandle dialog, LoadJob& job);
void ShowTimesView(DialogHandle dialog);
void RefillTimesView(DialogHandle dialog);
void RedrawListFigures(DialogHandle dialog);
