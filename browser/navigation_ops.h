// The dialog operations that navigation needs beyond dialog_ops.h, free of
// any window system type like them. browser/win32/ implements them over
// Win32; the native tests link the in-memory dialog.
#pragma once

#include <string>

#include "dialog_ops.h"

// Selects the item at `position` of list `list_id` and scrolls it into view,
// without a selection-change notification.
void SelectListItem(DialogHandle dialog, int list_id, int position);

// Leaves list `list_id` with no selected item.
void ClearListSelection(DialogHandle dialog, int list_id);

// The short sound that says a key or a double-click could not be obeyed.
void RingBell(DialogHandle dialog);

// Puts `text` (UTF-8) on the clipboard in place of what it held.
void CopyToClipboard(DialogHandle dialog, const std::string& text);

// Runs the find box owned by `owner` until the user chooses a function or
// cancels. Returns the position in Functions of the function chosen, or -1.
int RunFindBox(DialogHandle owner);
