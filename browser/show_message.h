// A message box with no owner window, the given caption and text and an OK
// button; returns when the user has closed it. Win32: MessageBoxA. The native
// tests link an in-memory version that records the boxes.
#pragma once

void ShowMessage(const char* caption, const char* text);
