#include "show_message.h"

#include <windows.h>

#include "unicode_names.h"

// Texts are UTF-8 (file names among them), so the box is the wide one.
void ShowMessage(const char* caption, const char* text) {
  MessageBoxW(nullptr, WideFromUtf8(text).c_str(), WideFromUtf8(caption).c_str(), MB_OK);
}
