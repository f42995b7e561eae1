#include "show_message.h"

#include <windows.h>

void ShowMessage(const char* caption, const char* text) {
  MessageBoxA(nullptr, text, caption, MB_OK);
}
