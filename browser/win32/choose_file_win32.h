// The open-file dialog under Win32, for the port (dialog_ops_win32.h).
#pragma once

#include <windows.h>

#include <string>

#include "dialog_port.h"

namespace win32 {

// Shows the open-file dialog owned by `owner`, captioned `title`; the full
// path of a confirmed file goes into `path` as UTF-8.
FileChoice ChooseFile(HWND owner, const char* title, std::string& path);

}  // namespace win32
