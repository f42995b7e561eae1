// The order of the three lists and what each of their rows stands for. Each
// list has a header naming its columns (the figures of list_figures.h, then
// the name); a click on a column's header sorts the list by it, a second
// click the other way round. Functions lists the report's functions in the
// report's order until a click, Parents and Children each arc in the
// report's order (gprof's: the biggest caller last); the order chosen holds
// from function to function and from report to report.
//
// While the report is compared against a base report, the lists also show
// what the base report had and the report on show has not: Functions the
// gone functions after the others, Parents and Children the gone arcs among
// the others, each marked "gone" in its change columns with its figures
// before beside it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dialog_port.h"
#include "function_list.h"

struct Browser;             // browser_state.h
struct FunctionComparison;  // comparison.h

// A column of the lists. Functions: the changes of self and total time
// while compared, then % time, self, total and calls; Parents and Children:
// the change of the arc's time while compared, its time and its calls;
// the name last in each.
enum class ListColumn : std::uint8_t {
  kReport,  // no column: the report's order
  kSelfChange,
  kTotalChange,
  kPercent,
  kSelf,
  kTotal,
  kCalls,
  kTimeChange,
  kTime,
  kName,
};

struct ListSort {
  ListColumn column = ListColumn::kReport;  // sorted by; kReport until a click
  bool descending = false;                  // most first (names: Z to A)
};

// An item of Parents or Children.
struct ArcRow {
  bool gone = false;  // an arc the base report had and the report on show has not
  // Not gone: arc `at` of the chosen entry (its parents[at] or kids[at]).
  // Gone: the arc at `at` of the chosen function's comparison record
  // (FunctionComparison::parents or children).
  std::int32_t at = 0;
};

// What the browser keeps of the lists' order (in Browser::orders).
struct ListOrders {
  ListSort functions;  // the sort of each list
  ListSort parents;
  ListSort children;
  // The gone functions, listed in Functions after navigation.listed, in the
  // order shown; empty without a base report.
  std::vector<const FunctionComparison*> gone;
  // The gone function chosen last in Functions (current_function is then
  // nullptr); nullptr when the chosen one is of the report on show.
  const FunctionComparison* chosen_gone = nullptr;
  // The rows of Parents and Children in the order shown, for the function
  // chosen last.
  std::vector<ArcRow> parent_rows;
  std::vector<ArcRow> child_rows;
};

// What marks a gone function's or arc's change columns.
inline constexpr const char* kGoneMark = "gone";

// The columns of list `list_id`, left to right as the figures stand
// (list_figures.h), then kName: the header's items in that order.
std::vector<ListColumn> ListColumnsOf(const Browser& browser, int list_id);
// The header text of `column`: "% time", "Self (s)", "Total (s)", "Calls",
// "Name", "Time (s)", and for the changes "± Self", "± Total" and "± Time"
// (short, so that the change columns stay narrow).
const char* ListColumnTitle(ListColumn column);
// The sort of list `list_id`.
const ListSort& SortOf(const Browser& browser, int list_id);

// Sorts `listed`, the report's functions as Functions lists them, by the
// sort of Functions: figures by their value, a blank one last either way;
// ties by name, then in the order given. kReport leaves them as they are.
void SortListedFunctions(const Browser& browser, std::vector<const FunctionElement*>& listed);
// The gone functions of the comparison on show, sorted as Functions is by
// their figures before (in the base's order for kReport); none without one.
std::vector<const FunctionComparison*> GoneFunctions(const Browser& browser);
// The rows of Parents (or Children) for the function chosen last, sorted by
// that list's sort; kReport: the report's arcs in its order, then the gone
// ones in the base's.
std::vector<ArcRow> ArcRowsOf(const Browser& browser, bool parents);

// The comparison record of the function chosen last: a gone one's, or that
// of the entry on show; nullptr without a base report or a match.
const FunctionComparison* ChosenComparison(const Browser& browser);
// Row `position` of Parents or Children; nullptr for no such row.
const ArcRow* ArcRowAt(const Browser& browser, int list_id, int position);
// The gone function at `position` of Functions, past the report's own;
// nullptr for a position of the report's own or none.
const FunctionComparison* GoneFunctionAt(const Browser& browser, int position);
// How many items Functions holds: the report's functions and the gone ones.
int FunctionsRowCount(const Browser& browser);

// The name of an arc row, and the value its item carries: the gprof index
// of the other function for an arc of the report on show, -1 - `at` for a
// gone arc.
std::string_view ArcRowName(const Browser& browser, bool parents, const ArcRow& row);
ItemValue ArcRowValue(const Browser& browser, bool parents, const ArcRow& row);

// A click on the header of `column` of list `list_id`: sorts the list by it,
// figures most first and names from A, or the other way round when it is
// sorted by it already. The list is filled again in the new order, its
// selected item staying selected; the history of choices and the "Functions
// by time" view follow the functions to their new positions.
void OnListHeaderClick(Browser& browser, int list_id, ListColumn column);

// The comparison began or ended with the report staying: Functions gains or
// loses its gone functions and the columns of the changes, and the arc lists
// their gone arcs, the selection staying with its function where it can.
void ArrangeListsAfterComparisonChange(Browser& browser);

// Appends the items of Functions, the list being emptied and in an update:
// `listed` (the report's functions in the order to show), then the gone
// functions of Browser::orders. Both are cut to the items the list took
// (out of room); the calls column is sized for them. Returns the items
// appended.
int AppendFunctionRows(Browser& browser, std::vector<const FunctionElement*>& listed);
// Fills Parents (or Children) with the rows of the function chosen last
// (ArcRowsOf), kept in Browser::orders; its calls column is sized for them.
void FillArcRows(Browser& browser, int list_id);

// Maps the history's positions in Functions through `moved` (old position
// -> new position, -1 for an item no longer listed); entries no longer
// listed are dropped, the current one moving with them.
void MoveHistory(std::vector<int>& history, std::size_t& current, const std::vector<int>& moved);
