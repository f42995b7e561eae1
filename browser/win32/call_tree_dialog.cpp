#include "call_tree_dialog.h"

#include <windows.h>

#include <new>
#include <string>
#include <utility>

#include "browser.h"
#include "dialog_controls.h"
#include "dialog_layout_win32.h"
#include "list_drawing_win32.h"
#include "list_keys_win32.h"
#include "load_worker_win32.h"
#include "out_of_memory.h"
#include "show_message_win32.h"
#include "tooltips_win32.h"

namespace {

CommandKind KindOf(WORD control_id, WORD notification) {
  // Escape reaches the dialog as Exit's command, as the Exit button and the
  // close box do; only the key's state tells it apart.
  if (control_id == IDCANCEL && GetKeyState(VK_ESCAPE) < 0) return CommandKind::kEscapeKey;
  if (notification == LBN_SELCHANGE) return CommandKind::kListSelectionChange;
  if (notification == LBN_DBLCLK) return CommandKind::kListDoubleClick;
  return CommandKind::kOther;
}

// Unpacks the messages the browser answers and passes them to its logic; the
// return value only says whether the message was handled.
INT_PTR CALLBACK CallTreeDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // A report of gigabytes can leave too little memory for showing it; an
  // exception must not unwind through the window system, which would end
  // the process without a word.
  try {
    switch (message) {
      case WM_INITDIALOG:
        RememberDialogControls(dialog, *reinterpret_cast<DialogControls*>(lparam));
        PrepareResizing(dialog);
        SetMessageBoxOwner(dialog);
        PrepareListKeys(dialog);
        AddTooltips(dialog);
        return OnDialogCreated(dialog) ? TRUE : FALSE;
      case WM_COMMAND:
        if (HIWORD(wparam) == LBN_SETFOCUS || HIWORD(wparam) == LBN_KILLFOCUS) {
          RepaintListSelection(reinterpret_cast<HWND>(lparam));
        }
        return HandleCommand(dialog, LOWORD(wparam), KindOf(LOWORD(wparam), HIWORD(wparam)))
                   ? TRUE
                   : FALSE;
      case WM_SIZE:
        if (wparam != SIZE_MINIMIZED) LayOutControls(dialog, LOWORD(lparam), HIWORD(lparam));
        return TRUE;
      case WM_GETMINMAXINFO:
        AnswerMinMaxInfo(dialog, *reinterpret_cast<MINMAXINFO*>(lparam));
        return TRUE;
      case WM_MEASUREITEM:
        MeasureListItem(dialog, *reinterpret_cast<MEASUREITEMSTRUCT*>(lparam));
        return TRUE;
      case WM_DRAWITEM:
        return DrawListItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lparam)) ? TRUE : FALSE;
      case WM_NOTIFY:
        return AnswerTooltipText(dialog, reinterpret_cast<NMHDR*>(lparam)) ? TRUE : FALSE;
      case WM_NOTIFYFORMAT:
        // The tooltip asks which form of its notifications the dialog
        // takes: the wide one (TTN_GETDISPINFOW), for names outside the
        // ANSI code page.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, NFR_UNICODE);
        return TRUE;
      case kRefillMessage: return Refill(dialog) ? TRUE : FALSE;
      case WM_TIMER:
      case kLoadEndedMessage: return HandleLoadMessage(dialog, message, wparam) ? TRUE : FALSE;
      default:
        // The panels' tooltips see the mouse over the dialog this way.
        RelayMouseToTooltip(dialog, dialog, message, wparam, lparam);
        return FALSE;
    }
  } catch (const std::bad_alloc&) {
    QuitShowingOutOfMemory();
  }
}

}  // namespace

int ShowCallTree(CallGraph graph, const std::string& path) {
  SetLoadedList(std::move(graph), path);
  auto instance = static_cast<HINSTANCE>(BrowserInstance());
  DialogControls controls = {};  // lives as long as the modal dialog
  // A wide dialog makes wide controls: every text crosses as UTF-16.
  const INT_PTR result = DialogBoxParamW(instance, L"USERDLG", nullptr, CallTreeDialogProc,
                                         reinterpret_cast<LPARAM>(&controls));
  SetMessageBoxOwner(nullptr);
  return static_cast<int>(result);
}
