// The right-click menu of the three lists under Win32 (list_menu.h).
#pragma once

#include <windows.h>

struct BrowserWindow;  // browser_window_win32.h

// WM_CONTEXTMENU from `control` at `point` (screen coordinates in the low and
// high words; -1 for the keyboard's Shift+F10 or menu key): on a list, the
// item under the point is chosen as a click would, then the menu opens
// there and its command, if one is chosen, is carried out.
void ShowListMenu(BrowserWindow& window, HWND control, LPARAM point);
