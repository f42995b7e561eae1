// Whether a text shows whole in a control of a dialog under Win32, for the
// port (dialog_ops_win32.h).
#pragma once

#include <windows.h>

namespace win32 {

bool TextFits(HWND dialog, int control_id, const char* text);

}  // namespace win32
