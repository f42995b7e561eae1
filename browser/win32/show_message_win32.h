// The owner of the message boxes of ShowMessage and AskYesNo.
#pragma once

#include <windows.h>

// `window` owns the boxes from now on (the browser dialog once it is
// created); nullptr for none, before the dialog opens and after it ends.
void SetMessageBoxOwner(HWND window);
