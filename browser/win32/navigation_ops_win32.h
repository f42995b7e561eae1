// The browser's list, bell and clipboard operations under Win32, for the
// port (dialog_ops_win32.h).
#pragma once

#include <windows.h>

#include <string>

namespace win32 {

void SelectListItem(HWND list, int position);
void ClearListSelection(HWND list);
void RingBell();
// Puts `text` (UTF-8) on the clipboard as Unicode text, owned by `owner`.
void CopyToClipboard(HWND owner, const std::string& text);

}  // namespace win32
