#include "call_tree_dialog.h"

#include <windows.h>

#include "browser.h"

namespace {

CommandKind KindOf(WORD notification) {
  return notification == LBN_SELCHANGE ? CommandKind::kListSelectionChange
                                       : CommandKind::kOther;
}

// Unpacks the messages the browser answers and passes them to its logic; the
// return value only says whether the message was handled.
INT_PTR CALLBACK CallTreeDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      // Also posted by the logic itself to queue a refill after a load.
      return Refill(dialog) ? TRUE : FALSE;
    case WM_COMMAND:
      return HandleCommand(dialog, LOWORD(wparam), KindOf(HIWORD(wparam))) ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

int ShowCallTree(FunctionElement* list) {
  SetLoadedList(list);
  auto instance = static_cast<HINSTANCE>(BrowserInstance());
  return static_cast<int>(
      DialogBoxParamA(instance, "USERDLG", nullptr, CallTreeDialogProc, 0));
}
