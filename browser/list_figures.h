// The figures drawn beside each name in the three lists, as texts: the
// window only measures and draws them. Functions shows each function's
// share of the time, its self and total seconds and its calls; Parents and
// Children show each arc's time and its calls, as gprof printed them. While
// the report is compared against a base report, the changes of the times
// come first (comparison_texts.h), so that a narrow list, which shows the
// first columns only, still shows what changed.
#pragma once

#include <cstdint>
#include <string>

#include "dialog_port.h"
#include "function_list.h"

struct Browser;  // browser_state.h

inline constexpr int kMaxFigureColumns = 6;
// An item whose figures leave less room keeps this many average characters
// of its name (or half of the item, where that is less) and shows fewer
// figures.
inline constexpr int kNameCharsBesideFigures = 10;

// The sample of a change column: changes of up to 999.99 s (a larger one
// widens its cell in its own row), narrower than the times beside it, so
// that the name keeps more of the width while compared.
inline constexpr const char* kChangeColumnSample = "+000.00";

// The column texts of one item, left to right, each drawn right-aligned; a
// blank figure of the report is an empty text, so the columns still line up.
struct ListFigures {
  int count = 0;                           // columns the list has
  std::string columns[kMaxFigureColumns];  // the first `count` are used
};

// Functions: "% time" as "12.3%", self seconds, total seconds (self +
// children) and calls ("a", "a+b" with recursive calls). Compared against a
// base report, the change of self time and of total time before them.
ListFigures FunctionFigures(const Browser& browser, const FunctionElement& function);
// Parent `i` and child `i` of `chosen`: the time along the arc (self +
// children of its line) and its calls as "a/b", or "a" (or "a+b") where
// gprof printed no total: a call to itself or within a cycle. Compared
// against a base report, the change of the arc's time before them.
ListFigures ParentItemFigures(const Browser& browser, const FunctionElement& chosen,
                              std::int32_t i);
ListFigures ChildItemFigures(const Browser& browser, const FunctionElement& chosen, std::int32_t i);

// The figures of item `position` of list `list_id` that carries `value`, for
// the report on show: a FunctionElement* in Functions, an arc of the
// function chosen last in Parents and Children. No columns for an item that
// is not (or no longer) what the list says.
ListFigures ListItemFigures(const Browser& browser, int list_id, int position, ItemValue value);

// The widest texts a column holds, for sizing the columns of list `list_id`
// in its font: the usual widths, and for the calls column the widest calls
// text of the items the list was last filled with (WidestCallsTexts), so
// that the figures of every item stand in line. A wider text (a time of
// 10,000 s) widens its column for that item.
ListFigures FigureColumnSamples(const Browser& browser, int list_id);
