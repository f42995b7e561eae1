#include "choose_file_win32.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commdlg.h>

#include <string>
#include <vector>

#include "dialog_ops_win32.h"
#include "unicode_names.h"

namespace {

// Room for the longest path Windows has (32,767 characters and the
// terminator); MAX_PATH would make the dialog fail on a longer one.
constexpr DWORD kFileNameRoom = 32768;

}  // namespace

namespace win32 {

// The wide dialog, so a file named outside the ANSI code page comes back
// whole (the narrow one returns "??.log" for 报告.log); the path goes on as
// UTF-8.
FileChoice ChooseFile(HWND owner, const char* title, std::string& path) {
  std::vector<wchar_t> file_name(kFileNameRoom, L'\0');
  const std::wstring wide_title = title ? WideFromUtf8(title) : std::wstring();
  OPENFILENAMEW request = {};
  // The pre-Windows 2000 size of the record: the dialog then has no places
  // bar and reads none of the newer fields.
  request.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
  request.hwndOwner = owner;
  request.lpstrFilter = L"All Files (*.*)\0*.*\0Text Files (*.txt)\0*.txt\0\0";
  request.nFilterIndex = 1;
  request.lpstrFile = file_name.data();
  request.nMaxFile = kFileNameRoom;
  request.lpstrInitialDir = L".";
  request.lpstrTitle = title ? wide_title.c_str() : nullptr;
  request.lpstrDefExt = L"*";
  request.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  if (!GetOpenFileNameW(&request)) {
    // 0 when the user cancelled; an error code when the dialog failed.
    return {false, static_cast<unsigned long>(CommDlgExtendedError())};
  }
  path = Utf8FromWide(file_name.data());
  return {true, 0};
}

}  // namespace win32
