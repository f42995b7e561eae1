// Message boxes, owned by the browser dialog while it is up (so they take
// the keyboard) and by no window before it opens: the show_message and
// ask_yes_no of the dialog operations (dialog_ops.h), as the logic calls them.
#pragma once

// A box with the given caption and text and an OK button; returns when the
// user has closed it.
void ShowMessage(const char* caption, const char* text);

// A box with the given caption and question and the buttons Yes and No;
// true when the user answered Yes.
bool AskYesNo(const char* caption, const char* text);
