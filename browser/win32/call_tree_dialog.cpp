#include "call_tree_dialog.h"

#include <windows.h>

#include <new>
#include <string>
#include <utility>

#include "browser.h"
#include "browser_window_win32.h"
#include "control_ids.h"
#include "dialog_layout_win32.h"
#include "list_drawing_win32.h"
#include "list_events.h"
#include "list_headers_win32.h"
#include "list_keys.h"
#include "list_keys_win32.h"
#include "list_menu_win32.h"
#include "load_worker_win32.h"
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

// The creation: the BrowserWindow that ShowCallTree made comes in the
// lparam and is kept in the dialog's DWLP_USER from now on.
bool OnInitDialog(HWND dialog, BrowserWindow& window) {
  AttachBrowserWindow(dialog, window);
  ShowPanelAmpersands(dialog);
  AddListHeaders(dialog);
  PrepareResizing(dialog);
  PrepareListKeys(dialog);
  AddTooltips(dialog);
  return OnDialogCreated(window.browser);
}

// Unpacks the messages the browser answers and passes them to its logic; the
// return value only says whether the message was handled. Messages that
// come before WM_INITDIALOG (WM_MEASUREITEM for the lists among them) find
// no BrowserWindow yet.
INT_PTR HandleDialogMessage(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    return OnInitDialog(dialog, *reinterpret_cast<BrowserWindow*>(lparam)) ? TRUE : FALSE;
  }
  BrowserWindow* window = BrowserWindowOf(dialog);
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wparam) == LBN_SETFOCUS || HIWORD(wparam) == LBN_KILLFOCUS) {
        RepaintListSelection(reinterpret_cast<HWND>(lparam));
      }
      if (!window) return FALSE;
      return HandleCommand(window->browser, LOWORD(wparam), KindOf(LOWORD(wparam), HIWORD(wparam)))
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
      return window && DrawListItem(window->browser, window->port,
                                    *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam))
                 ? TRUE
                 : FALSE;
    case WM_NOTIFY:
      return window && (AnswerTooltipText(*window, reinterpret_cast<NMHDR*>(lparam)) ||
                        AnswerListHeaderNotification(*window, reinterpret_cast<NMHDR*>(lparam)))
                 ? TRUE
                 : FALSE;
    case WM_NOTIFYFORMAT:
      // The tooltip asks which form of its notifications the dialog
      // takes: the wide one (TTN_GETDISPINFOW), for names outside the
      // ANSI code page.
      SetWindowLongPtrW(dialog, DWLP_MSGRESULT, NFR_UNICODE);
      return TRUE;
    case WM_CONTEXTMENU:
      if (window) ShowListMenu(*window, reinterpret_cast<HWND>(wparam), lparam);
      return TRUE;
    case WM_HELP:
      // F1 where the lists do not take it themselves (on a button).
      if (window) OnListKey(window->browser, IDC_FUNCTIONS, ListKey::kKeys);
      return TRUE;
    case kRefillMessage: return window && RefillLists(window->browser) ? TRUE : FALSE;
    case WM_TIMER:
    case kLoadEndedMessage:
      return window && HandleLoadMessage(window->browser, message, wparam) ? TRUE : FALSE;
    default:
      // The panels' tooltips see the mouse over the dialog this way.
      RelayMouseToTooltip(dialog, dialog, message, wparam, lparam);
      return FALSE;
  }
}

INT_PTR CALLBACK CallTreeDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  // A report of gigabytes can leave too little memory for showing it; an
  // exception must not unwind through the window system, which would end
  // the process without a word.
  try {
    return HandleDialogMessage(dialog, message, wparam, lparam);
  } catch (const std::bad_alloc&) {
    QuitShowingOutOfMemoryIn(dialog);
  }
}

}  // namespace

int ShowCallTree(BrowserWindow& window) {
  // A wide dialog makes wide controls: every text crosses as UTF-16.
  const INT_PTR result = DialogBoxParamW(window.instance, L"USERDLG", nullptr, CallTreeDialogProc,
                                         reinterpret_cast<LPARAM>(&window));
  return static_cast<int>(result);
}
