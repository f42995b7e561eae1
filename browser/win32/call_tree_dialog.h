// The "Function Call Tree" dialog under Win32: the modal dialog from the
// USERDLG template, whose procedure hands every event to the browser logic.
#pragma once

#include "browser_window_win32.h"

// Runs the dialog modally, with no owner, from the module of `window`, the
// record made for it (its Browser among it), which goes to the dialog
// through DialogBoxParamW's lparam and must outlive it. Returns when the
// dialog has ended, with the value it ended with (-1 when it could not be
// created).
int ShowCallTree(BrowserWindow& window);
