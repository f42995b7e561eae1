// The browser as a window that grows: a resizing frame and a maximize box,
// no smaller than its template, its controls moved to the layout of
// dialog_layout.h whenever its size changes.
#pragma once

#include <windows.h>

// At creation, after AttachBrowserWindow: notes where the template put
// every control, gives the dialog a resizing frame and a maximize box, and
// opens it at the size of OpeningWindowRect (dialog_layout.h) for its
// lists' font, centred in the work area of its monitor.
void PrepareResizing(HWND dialog);

// WM_GETMINMAXINFO: the window's smallest size is the template's.
void AnswerMinMaxInfo(HWND dialog, MINMAXINFO& info);

// WM_SIZE to a client area of `width` x `height`: moves the controls, fits
// the panels' texts to their new width and repaints.
void LayOutControls(HWND dialog, int width, int height);
