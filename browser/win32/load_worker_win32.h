// The browser's reads on a worker thread under Win32 (dialog_ops.h:
// start_load, wait_for_load): a std::thread reads, a timer of the dialog
// shows its progress, and a message posted to the dialog says it has ended.
#pragma once

#include <windows.h>

#include "dialog_messages_win32.h"
#include "dialog_ops.h"

namespace win32 {

void StartLoad(DialogHandle dialog, LoadJob& job);
void WaitForLoad(DialogHandle dialog, LoadJob& job);

}  // namespace win32

// The messages of a read, for the dialog procedure: the progress timer's
// WM_TIMER and kLoadEndedMessage go to the browser logic. False for any other
// message, which is left to the dialog.
bool HandleLoadMessage(HWND dialog, UINT message, WPARAM wparam);
