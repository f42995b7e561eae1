// The "Function Call Tree" dialog under Win32: the modal dialog from the
// USERDLG template, whose procedure hands every event to the browser logic.
#pragma once

#include <windows.h>

#include "browser_state.h"

// Makes the dialog's Browser, with `runner` for Run and the reports `named`
// at start-up to read once the dialog is up, and runs the dialog modally,
// with no owner, from module `instance`. Returns when the dialog has ended,
// and its Browser with it, with the value it ended with (-1 when it could
// not be created).
int ShowCallTree(HINSTANCE instance, const ProgramRunner& runner, StartUpReports named);
