// The "Functions by time" window under Win32, for the port
// (dialog_ops_win32.h).
#pragma once

#include <windows.h>

struct BrowserWindow;  // browser_window_win32.h

namespace win32 {

// Opens the view owned by the browser dialog `owner`, or raises it.
void ShowTimesView(BrowserWindow& owner);
// Refills an open view of `dialog` from Functions; nothing without one.
void RefillTimesView(HWND dialog);
// Its cells drawn again (short names on or off); without a view, nothing.
void RedrawTimesView(HWND dialog);

}  // namespace win32
