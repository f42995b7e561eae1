// Message boxes, owned by the browser dialog while it is up (so they take
// the keyboard) and by no window before it opens. Win32: MessageBoxW. The
// native tests link an in-memory version that records the boxes.
#pragma once

// A box with the given caption and text and an OK button; returns when the
// user has closed it.
void ShowMessage(const char* caption, const char* text);

// A box with the given caption and question and the buttons Yes and No;
// true when the user answered Yes.
bool AskYesNo(const char* caption, const char* text);
