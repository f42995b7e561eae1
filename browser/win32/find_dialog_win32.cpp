// The find box under Win32: the modal dialog from the FINDDLG template, whose
// procedure hands the typed text and the user's choice to the browser logic.
#include <windows.h>

#include <new>
#include <vector>

#include "browser.h"
#include "control_ids.h"
#include "dialog_ops_win32.h"
#include "find.h"
#include "out_of_memory.h"
#include "unicode_names.h"

namespace {

std::string TypedText(HWND box) {
  HWND edit = GetDlgItem(box, IDC_FIND_TEXT);
  std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1);
  GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
  return Utf8FromWide(text.data());
}

void Choose(HWND box) {
  const int position = FindBoxChoice(box);
  // Nothing matches: the box stays for the user to type something else.
  if (position < 0) {
    MessageBeep(MB_OK);
    return;
  }
  EndDialog(box, position);
}

INT_PTR HandleFindBoxMessage(HWND box, UINT message, WPARAM wparam) {
  switch (message) {
    case WM_INITDIALOG:
      OnFindBoxCreated(box);
      return TRUE;  // the focus goes to the first control that takes it, the text
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDC_FIND_TEXT:
          if (HIWORD(wparam) == EN_CHANGE) OnFindTextChanged(box, TypedText(box));
          return TRUE;
        case IDC_FIND_LIST:
          if (HIWORD(wparam) == LBN_DBLCLK) Choose(box);
          return TRUE;
        case IDC_FIND_CHOOSE: Choose(box); return TRUE;
        case IDC_FIND_CANCEL: EndDialog(box, -1); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

INT_PTR CALLBACK FindBoxProc(HWND box, UINT message, WPARAM wparam, LPARAM) {
  // As in the browser's procedure: no exception may unwind through the window system.
  try {
    return HandleFindBoxMessage(box, message, wparam);
  } catch (const std::bad_alloc&) {
    QuitShowingOutOfMemory();
  }
}

}  // namespace

namespace win32 {

int RunFindBox(DialogHandle owner) {
  auto instance = static_cast<HINSTANCE>(BrowserInstance());
  const INT_PTR chosen =
      DialogBoxParamW(instance, L"FINDDLG", static_cast<HWND>(owner), FindBoxProc, 0);
  return chosen < 0 ? -1 : static_cast<int>(chosen);
}

}  // namespace win32
