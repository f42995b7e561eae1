#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include "dialog_ops.h"

bool ChooseFile(DialogHandle owner, std::string& path) {
  char file_name[MAX_PATH] = "";
  OPENFILENAMEA request = {};
  // The pre-Windows 2000 size of the record: the dialog then has no places
  // bar and reads none of the newer fields.
  request.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  request.hwndOwner = static_cast<HWND>(owner);
  request.lpstrFilter = "All Files (*.*)\0*.*\0Text Files (*.txt)\0*.txt\0\0";
  request.nFilterIndex = 1;
  request.lpstrFile = file_name;
  request.nMaxFile = MAX_PATH;
  request.lpstrInitialDir = ".";
  request.lpstrDefExt = "*";
  request.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  if (!GetOpenFileNameA(&request)) return false;
  path = file_name;
  return true;
}
