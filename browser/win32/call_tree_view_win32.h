// The call tree window under Win32, for the port (dialog_ops_win32.h).
#pragma once

#include <windows.h>

struct BrowserWindow;  // browser_window_win32.h
struct CallTreeView;   // call_tree_view.h

namespace win32 {

// Shows `view` in the call tree window owned by the browser dialog `owner`,
// opening the window or raising it.
void ShowCallTreeView(BrowserWindow& owner, CallTreeView&& view);
// Closes the window of `dialog`, if it has one.
void CloseCallTreeView(HWND dialog);

}  // namespace win32
