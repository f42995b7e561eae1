// The browser's reads on a worker thread under Win32 (DialogPort::StartLoad,
// WaitForLoad): a std::thread reads, a timer of the dialog shows its
// progress, and a message posted to the dialog says it has ended.
#pragma once

#include <windows.h>

#include "dialog_messages_win32.h"

struct Browser;  // browser_state.h
struct LoadJob;  // load_job.h

namespace win32 {

void StartLoad(HWND dialog, LoadJob& job);
void WaitForLoad(HWND dialog, LoadJob& job);

}  // namespace win32

// The messages of a read, for the dialog procedure: the progress timer's
// WM_TIMER and kLoadEndedMessage go to the dialog's `browser`. False for any
// other message, which is left to the dialog.
bool HandleLoadMessage(Browser& browser, UINT message, WPARAM wparam);
