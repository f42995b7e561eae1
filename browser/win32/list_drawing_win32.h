// The three lists are owner-drawn (LBS_OWNERDRAWFIXED | LBS_NODATA): the
// port keeps each item's name and value (OwnerListItem), and an item is
// drawn with the name on the left, ending in "…" when it does not fit, and
// its figures (list_figures.h) in right-aligned columns. The selection is drawn in the highlight
// colour in the list that has the keyboard and in a paler one in the others.
#pragma once

#include <windows.h>

#include "dialog_ops_win32.h"
#include "list_figures.h"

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

// The width Functions' two change columns take with their gaps in the font
// of `list` while compared.
int ChangeColumnsWidth(HWND list);

// Where the figure columns of list `list_id` stand in the client area of
// `list` as its items draw them (at their sample widths, each right-aligned
// in its cell): the first `shown` columns fit beside the name, cell i from
// left[i] to right[i]; `gap` lies between two cells and before the first.
struct FigureCells {
  int shown = 0;
  int left[kMaxFigureColumns] = {};
  int right[kMaxFigureColumns] = {};
  int gap = 0;
  int name_left = 0;  // where the name starts
};
FigureCells MeasureFigureCells(const Browser& browser, HWND list, int list_id);
