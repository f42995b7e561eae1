// The find box under Win32: the modal dialog from the FINDDLG template, whose
// procedure hands the typed text and the user's choice to the browser logic.
#include <windows.h>

#include <new>
#include <vector>

#include "browser_window_win32.h"
#include "control_ids.h"
#include "dialog_ops_win32.h"
#include "find.h"
#include "unicode_names.h"

namespace {

// What the find box keeps, in its DWLP_USER slot from WM_INITDIALOG on: the
// browser whose functions it searches, and its own port.
struct FindBox {
  const Browser& browser;
  Win32DialogPort port;
};

FindBox* FindBoxOf(HWND box) {
  return reinterpret_cast<FindBox*>(GetWindowLongPtrW(box, DWLP_USER));
}

std::string TypedText(HWND box) {
  HWND edit = GetDlgItem(box, IDC_FIND_TEXT);
  std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1);
  GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
  return Utf8FromWide(text.data());
}

void Choose(HWND box, FindBox& find) {
  const int position = FindBoxChoice(find.port);
  // Nothing matches: the box stays for the user to type something else.
  if (position < 0) {
    MessageBeep(MB_OK);
    return;
  }
  EndDialog(box, position);
}

INT_PTR HandleFindBoxMessage(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto& find = *reinterpret_cast<FindBox*>(lparam);
    SetWindowLongPtrW(box, DWLP_USER, lparam);
    find.port.Attach(box);
    OnFindBoxCreated(find.browser, find.port);
    return TRUE;  // the focus goes to the first control that takes it, the text
  }
  FindBox* find = FindBoxOf(box);
  if (!find) return FALSE;
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDC_FIND_TEXT:
          if (HIWORD(wparam) == EN_CHANGE)
            OnFindTextChanged(find->browser, find->port, TypedText(box));
          return TRUE;
        case IDC_FIND_LIST:
          if (HIWORD(wparam) == LBN_DBLCLK) Choose(box, *find);
          return TRUE;
        case IDC_FIND_CHOOSE: Choose(box, *find); return TRUE;
        case IDC_FIND_CANCEL: EndDialog(box, -1); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

INT_PTR CALLBACK FindBoxProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  // As in the browser's procedure: no exception may unwind through the window system.
  try {
    return HandleFindBoxMessage(box, message, wparam, lparam);
  } catch (const std::bad_alloc&) {
    // The box is owned by the browser dialog, which owns the message box too.
    QuitShowingOutOfMemoryIn(GetWindow(box, GW_OWNER));
  }
}

}  // namespace

namespace win32 {

int RunFindBox(BrowserWindow& owner) {
  FindBox find{owner.browser, Win32DialogPort()};
  const INT_PTR chosen = DialogBoxParamW(owner.instance, L"FINDDLG", owner.port.window(),
                                         FindBoxProc, reinterpret_cast<LPARAM>(&find));
  return chosen < 0 ? -1 : static_cast<int>(chosen);
}

}  // namespace win32
