// The operations the browser logic needs from its dialog, free of any window
// system type. browser/win32/ implements them over the Win32 list box and
// dialog calls; the native tests link an in-memory dialog instead.
#pragma once

#include <cstdint>
#include <string>

// The dialog the logic works on; a window handle under Win32.
using DialogHandle = void*;

// What a list item carries besides its text: a FunctionElement* in the
// Functions list, a gprof index in Parents and Children.
using ItemValue = std::intptr_t;

struct ListSelection {
  bool selected;    // false when the list has no selected item
  int position;     // position of the selected item, from 0
  ItemValue value;  // what that item carries
};

// Removes every item of list `list_id`.
void EmptyList(DialogHandle dialog, int list_id);

// Bulk changes of a list: between these two calls the list need not redraw,
// and `expected_items` is room to reserve for items about to be appended.
void BeginListUpdate(DialogHandle dialog, int list_id, int expected_items);
void EndListUpdate(DialogHandle dialog, int list_id);

// Appends an item with `text` carrying `value` at the end (lists do not sort).
// False when the list could not take it (out of room); the list is then as
// it was before the call.
bool AppendListItem(DialogHandle dialog, int list_id, const char* text, ItemValue value);

// Selects the first item, if any, without a selection-change notification.
void SelectFirstItem(DialogHandle dialog, int list_id);

ListSelection GetListSelection(DialogHandle dialog, int list_id);

// Sets the text of a static text or the caption of a group box.
void SetControlText(DialogHandle dialog, int control_id, const char* text);

void FocusControl(DialogHandle dialog, int control_id);

// Queue work behind the current event, handled in the order queued: a refill
// of the lists, and a selection-change notification from the Functions list.
void QueueRefill(DialogHandle dialog);
void QueueFunctionsSelectionChange(DialogHandle dialog);

// Ends the dialog; ShowCallTree then returns.
void EndBrowserDialog(DialogHandle dialog, int result);

// Sets the dialog's own caption (its title bar).
void SetDialogCaption(DialogHandle dialog, const char* text);

// Enables or disables a button or other control.
void EnableControl(DialogHandle dialog, int control_id, bool enabled);

// While a program runs inside an event: handles what has arrived for the
// dialog meanwhile (painting, keys, clicks, other programs' requests), so it
// keeps answering; commands reach HandleCommand as usual. Returns when
// nothing more is waiting.
void HandlePendingDialogEvents(DialogHandle dialog);

// What the open-file dialog answered.
struct FileChoice {
  bool chosen;            // the user confirmed a file
  unsigned long failure;  // when not chosen: 0 for Cancel, else the dialog's error code
};

// Shows the open-file dialog owned by `owner`. When the user confirmed a
// file, its full path is in `path`.
FileChoice ChooseFile(DialogHandle owner, std::string& path);
