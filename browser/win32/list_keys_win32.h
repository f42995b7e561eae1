// The keys and mouse moves of the three lists, through a subclass of each:
// navigation keys go to the browser logic, and Tab reaches the lists.
#pragma once

#include <windows.h>

// Subclasses the lists of `dialog` and gives them tab stops; the template
// has none for them.
void PrepareListKeys(HWND dialog);
