// The dialog operations of the browser logic over the Win32 list box and
// dialog item calls. The dialog and its controls are wide windows: texts go
// in as UTF-16, converted from the logic's UTF-8.
#include "dialog_ops_win32.h"

#include <windows.h>

#include <new>
#include <string>

#include "control_ids.h"
#include "dialog_controls.h"
#include "dialog_messages_win32.h"
#include "load_worker_win32.h"
#include "unicode_names.h"

namespace {

HWND Control(DialogHandle dialog, int control_id) {
  return DialogControl(static_cast<HWND>(dialog), control_id);
}

// Room reserved per item by LB_INITSTORAGE; longer texts only cost the list
// box a reallocation.
constexpr int kBytesPerItem = 32;

void EmptyList(DialogHandle dialog, int list_id) {
  // One message empties the list in linear time; deleting item 0 until none
  // is left shifts the remaining items each time, which makes emptying a
  // list of 200,000 items take seconds.
  SendMessageW(Control(dialog, list_id), LB_RESETCONTENT, 0, 0);
}

void BeginListUpdate(DialogHandle dialog, int list_id, int expected_items) {
  HWND list = Control(dialog, list_id);
  // With redraw on, a list box repaints after every change: emptying or
  // filling thousands of items then takes seconds instead of milliseconds.
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  if (expected_items > 0) {
    SendMessageW(list, LB_INITSTORAGE, expected_items,
                 static_cast<LPARAM>(expected_items) * kBytesPerItem);
  }
}

void EndListUpdate(DialogHandle dialog, int list_id) {
  HWND list = Control(dialog, list_id);
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  // Turning redraw back on repaints nothing by itself.
  InvalidateRect(list, nullptr, TRUE);
}

bool AppendListItem(DialogHandle dialog, int list_id, const char* text, ItemValue value) {
  HWND list = Control(dialog, list_id);
  // The lists are unsorted, so LB_ADDSTRING appends at the end. It answers
  // LB_ERR or LB_ERRSPACE when the list box has no room for the copy of the
  // text, which happens with millions of items in a 32-bit process.
  // The UTF-16 copy of a name of megabytes may not fit either; that too
  // leaves the list without the item.
  std::wstring wide;
  try {
    wide = WideFromUtf8(text);
  } catch (const std::bad_alloc&) {
    return false;
  }
  const LRESULT position =
      SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  if (position < 0) return false;
  if (SendMessageW(list, LB_SETITEMDATA, position, value) == LB_ERR) {
    // An item without its value would carry nothing to choose: take it back.
    SendMessageW(list, LB_DELETESTRING, position, 0);
    return false;
  }
  return true;
}

void SelectFirstItem(DialogHandle dialog, int list_id) {
  // LB_SETCURSEL sends no LBN_SELCHANGE; on an empty list it changes nothing.
  SendMessageW(Control(dialog, list_id), LB_SETCURSEL, 0, 0);
}

ListSelection GetListSelection(DialogHandle dialog, int list_id) {
  HWND list = Control(dialog, list_id);
  LRESULT position = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (position == LB_ERR) return {false, 0, 0};
  LRESULT value = SendMessageW(list, LB_GETITEMDATA, position, 0);
  return {true, static_cast<int>(position), static_cast<ItemValue>(value)};
}

void SetControlText(DialogHandle dialog, int control_id, const char* text) {
  SetDlgItemTextW(static_cast<HWND>(dialog), control_id, WideFromUtf8(text).c_str());
}

void FocusControl(DialogHandle dialog, int control_id) { SetFocus(Control(dialog, control_id)); }

void QueueRefill(DialogHandle dialog) {
  PostMessageW(static_cast<HWND>(dialog), kRefillMessage, 0, 0);
}

void QueueFunctionsSelectionChange(DialogHandle dialog) {
  PostMessageW(static_cast<HWND>(dialog), WM_COMMAND, MAKEWPARAM(IDC_FUNCTIONS, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(Control(dialog, IDC_FUNCTIONS)));
}

void EndBrowserDialog(DialogHandle dialog, int result) {
  EndDialog(static_cast<HWND>(dialog), result);
}

void SetDialogCaption(DialogHandle dialog, const char* text) {
  SetWindowTextW(static_cast<HWND>(dialog), WideFromUtf8(text).c_str());
}

void EnableControl(DialogHandle dialog, int control_id, bool enabled) {
  EnableWindow(GetDlgItem(static_cast<HWND>(dialog), control_id), enabled ? TRUE : FALSE);
}

void HandlePendingDialogEvents(DialogHandle dialog) {
  // The dialog's own message loop waits behind the running command, so this
  // is its loop meanwhile: keys go through IsDialogMessage (Escape becomes
  // IDCANCEL, Tab moves the focus), everything else is dispatched; messages
  // that other programs send are answered inside PeekMessage.
  HWND window = static_cast<HWND>(dialog);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // For the modal loop that the wait interrupted.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (!IsDialogMessageW(window, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

void RedrawListFigures(DialogHandle dialog) {
  for (const int list_id : {IDC_FUNCTIONS, IDC_CHILDREN, IDC_PARENTS}) {
    InvalidateRect(Control(dialog, list_id), nullptr, TRUE);
  }
}

constexpr DialogOps kWin32DialogOps = {
    EmptyList,
    BeginListUpdate,
    EndListUpdate,
    AppendListItem,
    SelectFirstItem,
    GetListSelection,
    win32::SelectListItem,
    win32::ClearListSelection,
    SetControlText,
    FocusControl,
    EnableControl,
    SetDialogCaption,
    QueueRefill,
    QueueFunctionsSelectionChange,
    HandlePendingDialogEvents,
    EndBrowserDialog,
    win32::RingBell,
    win32::CopyToClipboard,
    win32::ChooseFile,
    win32::RunFindBox,
    win32::ShowMessage,
    win32::AskYesNo,
    win32::TextFits,
    win32::StartLoad,
    win32::WaitForLoad,
    win32::ShowTimesView,
    win32::RefillTimesView,
    RedrawListFigures,
};

}  // namespace

const DialogOps& Win32DialogOps() { return kWin32DialogOps; }
