// The find box under Win32, for the port (dialog_ops_win32.h).
#pragma once

struct BrowserWindow;  // browser_window_win32.h

namespace win32 {

// Runs the find box owned by the browser dialog `owner`; the position in
// Functions of the function chosen, or -1.
int RunFindBox(BrowserWindow& owner);

}  // namespace win32
