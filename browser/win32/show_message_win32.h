// Message boxes under Win32, for the port (dialog_ops_win32.h).
#pragma once

#include <windows.h>

namespace win32 {

// A box with an OK button, and a question with Yes and No (true for Yes),
// owned by `owner` (nullptr before the dialog is up).
void ShowMessage(HWND owner, const char* caption, const char* text);
bool AskYesNo(HWND owner, const char* caption, const char* text);

}  // namespace win32
