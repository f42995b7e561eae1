#include "show_message_win32.h"

#include <windows.h>

#include "dialog_ops_win32.h"
#include "unicode_names.h"

namespace {

// The browser dialog while it is up. Under Wine a box without an owner does
// not take the keyboard: Enter would go to the dialog behind it.
HWND owner = nullptr;

// Texts are UTF-8 (file names among them), so the box is the wide one.
int ShowBox(const char* caption, const char* text, UINT type) {
  return MessageBoxW(owner, ShownWide(text).c_str(), ShownWide(caption).c_str(), type);
}

}  // namespace

void SetMessageBoxOwner(HWND window) { owner = window; }

namespace win32 {

void ShowMessage(const char* caption, const char* text) { ShowBox(caption, text, MB_OK); }

bool AskYesNo(const char* caption, const char* text) {
  return ShowBox(caption, text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

}  // namespace win32
