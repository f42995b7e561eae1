// The browser dialog's private messages (WM_APP + n): the program's own
// events, posted to the dialog by itself or by its load worker. The GUI
// tests send kRefillMessage too, to time a refill from outside.
#pragma once

#include <windows.h>

// Posted by the worker once its read has ended.
inline constexpr UINT kLoadEndedMessage = WM_APP + 1;

// A refill of the lists queued behind the current event (QueueRefill).
inline constexpr UINT kRefillMessage = WM_APP + 2;
