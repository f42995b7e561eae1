// The "Functions by time" view: every function of Functions as one row of
// its figures (self and total seconds, % time, calls) and its name, sorted by
// one column. The rows, their order and their cell texts are decided here;
// the Win32 window only shows them (a virtual list view asks for each cell as
// it draws it), so a million functions cost a sort, not a million items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "function_list.h"

struct Browser;  // browser_state.h

// The columns. The changes of self and total time since a base report are
// shown only while the report is compared against one.
enum class TimesColumn { kSelf, kTotal, kPercent, kCalls, kName, kSelfChange, kTotalChange };
inline constexpr int kTimesColumnCount = 7;

// The header of `column`: "Self (s)", "Total (s)", "% time", "Calls", "Name",
// "± Self (s)", "± Total (s)".
const char* TimesColumnTitle(TimesColumn column);

// The columns the view shows, left to right: Self, Total, % time, Calls and
// Name; compared against a base report, each time followed by its change.
std::vector<TimesColumn> TimesColumnsShown(const Browser& browser);

struct TimesOrder {
  TimesColumn column = TimesColumn::kSelf;  // the column sorted by
  bool descending = true;                   // most first (names: Z to A)
};

struct TimesView {
  // Positions in Functions (of the list the view was filled from), in the
  // order shown: those the filter keeps.
  std::vector<int> rows;
  // What the filter box holds (UTF-8): the rows whose names, as shown, hold
  // it, case ignored as in the find box; "" keeps every row.
  std::string filter;
  // The "Whole cycles" check box: a cycle's "<cycle N as a whole>" entry is
  // listed only when it is checked, so that cycles do not crowd the top
  // with their members' time counted again.
  bool whole_cycles = false;
  // By position in Functions: the function's place in the order of names,
  // then of gprof index. Ties of every column are broken by it, so sorting
  // compares numbers only.
  std::vector<std::int32_t> name_rank;
  TimesOrder order;
};

// Fills `view` with every function listed in Functions, in list order,
// sorted by the view's order. The order stays what it was, so a view that
// follows Open File keeps the column the user chose, unless that column is
// no longer shown (a change, once the comparison ended): then by self time.
void FillTimesView(const Browser& browser, TimesView& view);

// The filter box or the "Whole cycles" check box changed: keeps the rows of
// `filter` and `whole_cycles`, in the view's order. Returns the row where
// the function of row `selected_row` now stands, -1 when it is filtered out
// (or for none).
int SetTimesFilter(const Browser& browser, TimesView& view, const std::string& filter,
                   bool whole_cycles, int selected_row);

// Ctrl+C: the rows `rows` (in the order given) as tab-separated text: a
// header line of the columns' titles, then one line per row of its cells as
// the view shows them (TimesCellText), each line ending in "\r\n", the
// columns in the order shown with the name last.
std::string TimesCopyText(const Browser& browser, const TimesView& view,
                          const std::vector<int>& rows);

// Where the view opens, in screen coordinates, `width` x `height` (its
// first size, cut to the work area): beside the browser's right edge where
// the work area has room there, else beside its left edge, else over the
// browser's right part, its top level with the browser's; always within
// the work area of the browser's monitor.
struct TimesRect {
  int left, top, right, bottom;
};
TimesRect TimesViewPlacement(const TimesRect& browser, const TimesRect& work_area, int width,
                             int height);

// Sorts the rows by `order`: numbers most first when descending; ties by name,
// then by gprof index, whichever the direction; a blank figure (no time
// printed, "nan" % time, no call count) comes last either way. Calls sort by
// all calls, the recursive ones of "N+M" included; changes by their size, a
// function without a match in the base report by its own time, as if the
// base had none (as calltree-print --diff orders them), one the comparison
// leaves out (a whole cycle) last.
void SortTimesView(const Browser& browser, TimesView& view, TimesOrder order);

// A click on the header of `column`: sorts by it, figures most first and
// names from A, or the other way round when it is sorted by it already.
// Returns the row where the function of row `selected_row` now stands (-1
// for none), so the selection can stay with the function.
int OnTimesHeaderClick(const Browser& browser, TimesView& view, TimesColumn column,
                       int selected_row);

// The text of `function`'s cell in `column`: seconds and % time as gprof
// prints them, calls as "N" or "N+M" ("" when blank), the name as shown
// (whole or short, shown_names.h) with its gprof index, which tells apart two static functions of
// one name, and the changes as the lists show them (FunctionChanges: "+0.41", "new", "?").
std::string TimesCellText(const Browser& browser, const FunctionElement& function,
                          TimesColumn column);

// Type-ahead: the first row from `start` on, going round past the last,
// whose name starts with `text` (UTF-8), ASCII letters compared without
// regard to case; -1 when none does.
int FindTimesRow(const Browser& browser, const TimesView& view, const std::string& text, int start);

// The position in Functions of the function on row `row`; -1 for no such row.
int TimesRowPosition(const TimesView& view, int row);

// Enter or a double-click on row `row`: that function becomes the chosen one
// in the browser `browser`, as choosing it in the find box does.
void ChooseTimesRow(Browser& browser, const TimesView& view, int row);
