#include "list_keys_win32.h"

#include <new>
#include <string>

#include "browser_window_win32.h"
#include "control_ids.h"
#include "list_keys.h"
#include "tooltips_win32.h"
#include "unicode_names.h"

namespace {

// The list's own window procedure is kept in the list's user data while it
// is subclassed. Every message of the list passes here, LB_ADDSTRING of a
// refill of 200,000 items included, so the look-up must be cheap: under Wine
// a window property named by a string costs a call to the server (about
// 0.4 ms: a refill of 20,000 functions took 17 s), the user data nothing.
LRESULT CallListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(list, GWLP_USERDATA));
  return CallWindowProcW(proc, list, message, wparam, lparam);
}

bool ControlDown() { return GetKeyState(VK_CONTROL) < 0; }

// The navigation key of a key press in a list, if it is one.
bool KeyOf(UINT message, WPARAM key, ListKey& found) {
  if (message == WM_KEYDOWN) {
    if (key == VK_RETURN)
      found = ListKey::kEnter;
    else if (key == VK_BACK)
      found = ListKey::kBack;
    else if (key == 'C' && ControlDown())
      found = ListKey::kCopy;
    else if (key == 'F' && ControlDown())
      found = ListKey::kFind;
    else if (key == 'T' && ControlDown())
      found = ListKey::kTimes;
    else if (key == 'B' && ControlDown())
      found = ListKey::kBase;
    else if (key == 'D' && ControlDown())
      found = ListKey::kTree;
    else if (key == 'U' && ControlDown())
      found = ListKey::kCallers;
    else if (key == 'N' && ControlDown())
      found = ListKey::kShortNames;
    else if (key == VK_F1)
      found = ListKey::kKeys;
    else
      return false;
    return true;
  }
  // Alt with an arrow comes as a system key.
  if (message == WM_SYSKEYDOWN) {
    if (key == VK_LEFT)
      found = ListKey::kBack;
    else if (key == VK_RIGHT)
      found = ListKey::kForward;
    else
      return false;
    return true;
  }
  return false;
}

// A character of a wide WM_CHAR goes to the type-ahead as the bytes of its
// UTF-8, which is how the names are held. The halves of a character beyond
// the 16-bit range come as two messages and are not matched.
void TypeCharacter(HWND list, wchar_t character) {
  if (character < L' ' || character == 0x7F) return;
  if (character >= 0xD800 && character <= 0xDFFF) return;
  const wchar_t one[] = {character, L'\0'};
  BrowserWindow* window = BrowserWindowOf(GetParent(list));
  if (!window) return;
  const std::uint32_t time_ms = static_cast<std::uint32_t>(GetMessageTime());
  for (const char byte : Utf8FromWide(one)) {
    OnListCharacter(window->browser, GetDlgCtrlID(list), byte, time_ms);
  }
}

// The lists keep no items of their own (LBS_NODATA): what other programs
// (a screen reader, the tests) and the port read of an item comes from the
// port's items. Answers false for a message that is not such a read, or
// before the dialog is attached.
bool AnswerItemRead(HWND list, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& answer) {
  if (message != LB_GETITEMDATA && message != LB_GETTEXTLEN && message != LB_GETTEXT) return false;
  BrowserWindow* window = BrowserWindowOf(GetParent(list));
  if (!window) return false;
  const OwnerListItem* item = window->port.ListItemAt(list, static_cast<int>(wparam));
  answer = LB_ERR;
  if (!item) return true;
  if (message == LB_GETITEMDATA) {
    answer = static_cast<LRESULT>(item->value);
    return true;
  }
  const std::wstring text = ShownWide(item->text);
  if (message == LB_GETTEXT) {
    // The caller's buffer holds LB_GETTEXTLEN characters and the terminator.
    if (!lparam) return true;
    text.copy(reinterpret_cast<wchar_t*>(lparam), text.size());
    reinterpret_cast<wchar_t*>(lparam)[text.size()] = L'\0';
  }
  answer = static_cast<LRESULT>(text.size());
  return true;
}

LRESULT HandleListMessage(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  LRESULT answer = 0;
  if (AnswerItemRead(list, message, wparam, lparam, answer)) return answer;
  if (IsTooltipMouseMessage(message))
    RelayMouseToTooltip(GetParent(list), list, message, wparam, lparam);
  switch (message) {
    case WM_GETDLGCODE: {
      // Without this the dialog takes Enter for its default button.
      const auto* pending = reinterpret_cast<const MSG*>(lparam);
      LRESULT code = CallListProc(list, message, wparam, lparam);
      if (pending && pending->message == WM_KEYDOWN && pending->wParam == VK_RETURN) {
        code |= DLGC_WANTALLKEYS;
      }
      return code;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      ListKey key = ListKey::kEnter;  // what KeyOf found, when it answers true
      if (KeyOf(message, wparam, key)) {
        if (BrowserWindow* window = BrowserWindowOf(GetParent(list))) {
          OnListKey(window->browser, GetDlgCtrlID(list), key);
        }
        return 0;
      }
      break;
    }
    case WM_HELP:
      // F1 has been answered as a key (kKeys); the help request that Wine
      // makes of it as well would open a second box.
      return TRUE;
    case WM_CHAR:
      // The list box's own type-ahead knows only the first letter; control
      // characters (Enter, Backspace, Ctrl+C, Ctrl+F, Ctrl+T, Ctrl+B) have been
      // handled as keys.
      TypeCharacter(list, static_cast<wchar_t>(wparam));
      return 0;
    case WM_NCDESTROY: {
      // The last message of the list: give it its own procedure back.
      const LRESULT result = CallListProc(list, message, wparam, lparam);
      SetWindowLongPtrW(list, GWLP_WNDPROC, GetWindowLongPtrW(list, GWLP_USERDATA));
      return result;
    }
    default: break;
  }
  return CallListProc(list, message, wparam, lparam);
}

LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  // As in the dialog procedure: no exception may unwind through the window system.
  try {
    return HandleListMessage(list, message, wparam, lparam);
  } catch (const std::bad_alloc&) {
    QuitShowingOutOfMemoryIn(GetParent(list));
  }
}

}  // namespace

void PrepareListKeys(HWND dialog) {
  for (const int list_id : {IDC_PARENTS, IDC_FUNCTIONS, IDC_CHILDREN}) {
    HWND list = GetDlgItem(dialog, list_id);
    // LBS_HASSTRINGS only in the window's style, which the list box read at
    // its creation and keeps without it (it stores no items): the window
    // system reads it when another program sends LB_GETTEXT, and then
    // carries the text that AnswerItemRead gives back, not an item's data.
    SetWindowLongW(list, GWL_STYLE, GetWindowLongW(list, GWL_STYLE) | WS_TABSTOP | LBS_HASSTRINGS);
    // The lists come from the template of a wide dialog, so they are wide
    // windows; a procedure set with SetWindowLongPtrA would make them ANSI,
    // and each wide message (a screen reader's LB_GETTEXT) would then be
    // converted on the way. Wine converts LB_GETTEXT through a 512-byte
    // buffer on its stack: a longer name overran it and ended the program.
    const LONG_PTR own =
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc));
    SetWindowLongPtrW(list, GWLP_USERDATA, own);
  }
}
