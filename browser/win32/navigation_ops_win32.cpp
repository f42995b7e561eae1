// The navigation operations of the browser logic over Win32.
#include "navigation_ops_win32.h"

#include "dialog_ops_win32.h"

#include <windows.h>

#include <cstring>

#include "unicode_names.h"

namespace win32 {

void SelectListItem(HWND list, int position) {
  // LB_SETCURSEL scrolls the item into view and sends no LBN_SELCHANGE.
  SendMessageW(list, LB_SETCURSEL, position, 0);
}

void ClearListSelection(HWND list) { SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0); }

void RingBell() { MessageBeep(MB_OK); }

void CopyToClipboard(HWND owner, const std::string& text) {
  // As UTF-16, which Windows offers as ANSI text too; names may hold any
  // character.
  const std::wstring wide = WideFromUtf8(text);
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return;
  void* target = GlobalLock(memory);
  if (!target) {
    GlobalFree(memory);
    return;
  }
  std::memcpy(target, wide.c_str(), bytes);
  GlobalUnlock(memory);
  if (!OpenClipboard(owner)) {
    GlobalFree(memory);
    return;
  }
  EmptyClipboard();
  // The clipboard owns the memory once it has taken it; when it refuses it,
  // the memory is still ours. (cppcheck's windows library has
  // SetClipboardData take it either way.)
  // cppcheck-suppress doubleFree
  if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  CloseClipboard();
}

}  // namespace win32
