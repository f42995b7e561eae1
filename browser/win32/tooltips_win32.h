// Tooltips of the three lists (the item under the mouse) and of the two
// panels, from the common controls; their texts come from tooltips.h.
#pragma once

#include <windows.h>

struct BrowserWindow;  // browser_window_win32.h

// Creates the dialog's tooltip window and registers the lists and panels.
void AddTooltips(HWND dialog);

// The panels' tooltips follow the panels after the dialog's layout changed.
void MovePanelTooltips(HWND dialog);

// Whether `message` is one of the mouse's that a tooltip watches.
bool IsTooltipMouseMessage(UINT message);

// A message of `window` (a list of `dialog`, or `dialog` itself), passed on
// to the tooltip when it is one of the mouse's. When the mouse reaches
// another item of a list, the tip on show goes, so the next one names the
// item now under the mouse.
void RelayMouseToTooltip(HWND dialog, HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// Answers a tooltip's request for its text (TTN_GETDISPINFOW) from the
// browser of dialog `window`; false for any other notification.
bool AnswerTooltipText(BrowserWindow& window, NMHDR* header);
