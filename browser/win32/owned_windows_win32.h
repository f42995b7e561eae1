// The browser's own top-level windows (Functions by time, the call tree):
// each of a window class of its own, owned by the browser dialog, and found
// again by class and owner rather than by a handle kept somewhere, so that
// nothing is left pointing at a closed window.
#pragma once

#include <windows.h>

// Registers window class `name` of `instance` with procedure `procedure` and
// system colour `background` behind it, unless it is registered already.
bool RegisterOwnedWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                              int background);

// The window of class `name` that `owner` owns, among the windows of its
// thread; nullptr for none.
HWND FindOwnedWindow(HWND owner, const wchar_t* name);
