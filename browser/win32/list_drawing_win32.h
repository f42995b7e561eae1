// The three lists are owner-drawn (LBS_OWNERDRAWFIXED | LBS_NODATA): the
// port keeps each item's name and value (OwnerListItem), and an item is
// drawn with the name on the left, ending in "…" when it does not fit, and
// its figures (list_figures.h) in right-aligned columns. The selection is drawn in the highlight
// colour in the list that has the keyboard and in a paler one in the others.
#pragma once

#include <windows.h>

#include "dialog_ops_win32.h"

struct Browser;  // browser_state.h

// WM_MEASUREITEM: the height of an item in the dialog's font.
void MeasureListItem(HWND dialog, MEASUREITEMSTRUCT& item);

// WM_DRAWITEM for an item of one of the lists, its name and value from
// `port`, its figures from `browser`; false for any other control.
bool DrawListItem(const Browser& browser, const Win32DialogPort& port, const DRAWITEMSTRUCT& item);

// A list gained or lost the keyboard: its selection changes colour.
void RepaintListSelection(HWND list);

// How the texts of list `list_id` measure in the font of `list`: its
// average character width, and the width its figure columns usually take,
// each with the gap before it.
struct ListTextMeasures {
  int char_width = 0;
  int figures_width = 0;
};
ListTextMeasures MeasureListTexts(const Browser& browser, HWND list, int list_id);
