#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include "dialog_ops.h"
#include "unicode_names.h"

// The wide dialog, so a file named outside the ANSI code page comes back
// whole (the narrow one returns "??.log" for 报告.log); the path goes on as
// UTF-8.
bool ChooseFile(DialogHandle owner, std::string& path) {
  wchar_t file_name[MAX_PATH] = L"";
  OPENFILENAMEW request = {};
  // The pre-Windows 2000 size of the record: the dialog then has no places
  // bar and reads none of the newer fields.
  request.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
  request.hwndOwner = static_cast<HWND>(owner);
  request.lpstrFilter = L"All Files (*.*)\0*.*\0Text Files (*.txt)\0*.txt\0\0";
  request.nFilterIndex = 1;
  request.lpstrFile = file_name;
  request.nMaxFile = MAX_PATH;
  request.lpstrInitialDir = L".";
  request.lpstrDefExt = L"*";
  request.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  if (!GetOpenFileNameW(&request)) return false;
  path = Utf8FromWide(file_name);
  return true;
}
