// The header control over each of the three lists, made at run time (the
// template has none): its items name the list's columns (list_order.h), each
// standing over the figure column it names as the items draw them
// (list_drawing_win32.h), the name's over the name; the column the list is
// sorted by shows the sort's arrow. A click on an item sorts the list by it.
#pragma once

#include <windows.h>

struct BrowserWindow;  // browser_window_win32.h

// At creation, before the layout notes the controls: makes the headers,
// each where the top of its list is, in the dialog's font.
void AddListHeaders(HWND dialog);
// The height the headers take in their font (0 without headers).
int ListHeaderHeight(HWND dialog);

// The header of list `list_id` shows its columns again: after a fill of the
// list (the calls column follows its widest text), a sort, a comparison
// begun or ended, a resize.
void ShowListHeader(BrowserWindow& window, int list_id);
void ShowListHeaders(BrowserWindow& window);

// A click on a header's item sorts its list; a drag of a divider is refused
// (the columns follow the figures). False for any other notification.
bool AnswerListHeaderNotification(BrowserWindow& window, NMHDR* header);
