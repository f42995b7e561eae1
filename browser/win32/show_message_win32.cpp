// Message boxes, owned by the browser dialog while it is up (its port's
// window) and by no window before it opens. Under Wine a box without an
// owner does not take the keyboard: Enter would go to the dialog behind it.
#include "show_message_win32.h"

#include <windows.h>

#include "dialog_ops_win32.h"
#include "unicode_names.h"

namespace {

// Texts are UTF-8 (file names among them), so the box is the wide one.
int ShowBox(HWND owner, const char* caption, const char* text, UINT type) {
  return MessageBoxW(owner, ShownWide(text).c_str(), ShownWide(caption).c_str(), type);
}

}  // namespace

namespace win32 {

void ShowMessage(HWND owner, const char* caption, const char* text) {
  ShowBox(owner, caption, text, MB_OK);
}

bool AskYesNo(HWND owner, const char* caption, const char* text) {
  return ShowBox(owner, caption, text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace win32
