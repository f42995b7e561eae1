// Rows, order and cell texts of the "Functions by time" view.
#include "times_view.h"

#include <algorithm>
#include <numeric>

#include "browser_state.h"
#include "comparison.h"
#include "comparison_texts.h"
#include "find.h"
#include "list_keys.h"
#include "navigation.h"
#include "shown_names.h"
#include "text_format.h"

namespace {

// What one row sorts by: its figure in the sorted column (NaN for a blank
// one) and its place in the order of names. 16 bytes, so a million rows
// sort within the cache-friendly array of their keys, never through the
// functions' own records.
struct RowKey {
  double figure;
  std::int32_t rank;
  std::int32_t position;
};

double TotalSeconds(const FunctionElement& function) {
  if (IsAbsent(function.self_seconds)) return kAbsent;
  return PrintedSum(function.self_seconds, function.children_seconds);
}

double AllCalls(const FunctionElement& function) {
  if (function.calls == kNoCount) return kAbsent;
  const std::int64_t recursive =
      function.recursive_calls == kNoCount ? 0 : function.recursive_calls;
  return static_cast<double>(function.calls) + static_cast<double>(recursive);
}

// The size of `function`'s change in `sort` since the base report; absent
// for a function the comparison leaves out, and without a base report.
double ChangeSizeOf(const Browser& browser, const FunctionElement& function, CompareSort sort) {
  const FunctionComparison* compared = ComparisonOf(browser, &function);
  return compared ? ChangeSize(*compared, sort) : kAbsent;
}

double FigureOf(const Browser& browser, const FunctionElement& function, TimesColumn column) {
  switch (column) {
    case TimesColumn::kSelf: return function.self_seconds;
    case TimesColumn::kTotal: return TotalSeconds(function);
    case TimesColumn::kPercent: return function.percent;
    case TimesColumn::kCalls: return AllCalls(function);
    case TimesColumn::kSelfChange: return ChangeSizeOf(browser, function, CompareSort::kSelf);
    case TimesColumn::kTotalChange: return ChangeSizeOf(browser, function, CompareSort::kTime);
    case TimesColumn::kName: break;
  }
  return 0;  // names sort by their rank alone
}

std::vector<std::int32_t> NameRanks(const std::vector<const FunctionElement*>& listed) {
  std::vector<std::int32_t> by_name(listed.size());
  std::iota(by_name.begin(), by_name.end(), 0);
  std::sort(by_name.begin(), by_name.end(), [&listed](std::int32_t a, std::int32_t b) {
    const FunctionElement& fa = *listed[static_cast<std::size_t>(a)];
    const FunctionElement& fb = *listed[static_cast<std::size_t>(b)];
    const int names = fa.name.compare(fb.name);
    if (names != 0) return names < 0;
    if (fa.index != fb.index) return fa.index < fb.index;
    return a < b;
  });
  std::vector<std::int32_t> rank(listed.size());
  for (std::size_t i = 0; i < by_name.size(); ++i) {
    rank[static_cast<std::size_t>(by_name[i])] = static_cast<std::int32_t>(i);
  }
  return rank;
}

// Whether the filter of `view` keeps `function`: a whole cycle only when
// asked for, and a name (as shown) that holds the filter's text.
class RowFilter {
 public:
  RowFilter(const Browser& browser, const TimesView& view)
      : browser_(browser), whole_cycles_(view.whole_cycles), text_(FoldText(view.filter)) {}

  bool Keeps(const FunctionElement& function) const {
    if (function.cycle_whole && !whole_cycles_) return false;
    if (text_.lower.empty()) return true;
    if (!browser_.short_names) return HoldsFolded(function.name, text_);
    return HoldsFolded(ShownName(browser_, function.name), text_);
  }

 private:
  const Browser& browser_;
  bool whole_cycles_;
  FoldedText text_;
};

// Where `value` lies within [low, high - size], or at `low` when it does not fit.
int Clamp(int value, int low, int high, int size) {
  if (value + size > high) value = high - size;
  return value < low ? low : value;
}

}  // namespace

const char* TimesColumnTitle(TimesColumn column) {
  switch (column) {
    case TimesColumn::kSelf: return "Self (s)";
    case TimesColumn::kTotal: return "Total (s)";
    case TimesColumn::kPercent: return "% time";
    case TimesColumn::kCalls: return "Calls";
    case TimesColumn::kName: return "Name";
    // "±", not "Δ": Wine's "MS Sans Serif" has no "Δ" and draws a bar.
    case TimesColumn::kSelfChange: return "\u00b1 Self (s)";
    case TimesColumn::kTotalChange: return "\u00b1 Total (s)";
  }
  return "";
}

std::vector<TimesColumn> TimesColumnsShown(const Browser& browser) {
  if (!browser.comparison.get()) {
    return {TimesColumn::kSelf, TimesColumn::kTotal, TimesColumn::kPercent, TimesColumn::kCalls,
            TimesColumn::kName};
  }
  return {TimesColumn::kSelf,        TimesColumn::kSelfChange, TimesColumn::kTotal,
          TimesColumn::kTotalChange, TimesColumn::kPercent,    TimesColumn::kCalls,
          TimesColumn::kName};
}

void FillTimesView(const Browser& browser, TimesView& view) {
  view.name_rank = NameRanks(browser.navigation.listed);
  const std::vector<TimesColumn> shown = TimesColumnsShown(browser);
  if (std::find(shown.begin(), shown.end(), view.order.column) == shown.end()) {
    view.order = TimesOrder{};
  }
  SortTimesView(browser, view, view.order);
}

void SortTimesView(const Browser& browser, TimesView& view, TimesOrder order) {
  const auto& listed = browser.navigation.listed;
  const RowFilter filter(browser, view);
  std::vector<RowKey> keys;
  keys.reserve(listed.size());
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (!filter.Keeps(*listed[i])) continue;
    keys.push_back({FigureOf(browser, *listed[i], order.column), view.name_rank[i],
                    static_cast<std::int32_t>(i)});
  }
  const bool by_name = order.column == TimesColumn::kName;
  const bool descending = order.descending;
  std::sort(keys.begin(), keys.end(), [by_name, descending](const RowKey& a, const RowKey& b) {
    if (by_name) return descending ? a.rank > b.rank : a.rank < b.rank;
    const bool a_blank = IsAbsent(a.figure);
    const bool b_blank = IsAbsent(b.figure);
    if (a_blank != b_blank) return b_blank;
    if (!a_blank && a.figure != b.figure) {
      return descending ? a.figure > b.figure : a.figure < b.figure;
    }
    return a.rank < b.rank;
  });
  view.rows.resize(keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) view.rows[i] = keys[i].position;
  view.order = order;
}

int SetTimesFilter(const Browser& browser, TimesView& view, const std::string& filter,
                   bool whole_cycles, int selected_row) {
  const int selected = TimesRowPosition(view, selected_row);
  view.filter = filter;
  view.whole_cycles = whole_cycles;
  SortTimesView(browser, view, view.order);
  if (selected < 0) return -1;
  const auto found = std::find(view.rows.begin(), view.rows.end(), selected);
  return found == view.rows.end() ? -1 : static_cast<int>(found - view.rows.begin());
}

std::string TimesCopyText(const Browser& browser, const TimesView& view,
                          const std::vector<int>& rows) {
  const std::vector<TimesColumn> columns = TimesColumnsShown(browser);
  const auto& listed = browser.navigation.listed;
  std::string text;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) text += '\t';
    text += TimesColumnTitle(columns[i]);
  }
  text += "\r\n";
  for (const int row : rows) {
    const int position = TimesRowPosition(view, row);
    if (position < 0 || static_cast<std::size_t>(position) >= listed.size()) continue;
    const FunctionElement& function = *listed[static_cast<std::size_t>(position)];
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (i > 0) text += '\t';
      text += TimesCellText(browser, function, columns[i]);
    }
    text += "\r\n";
  }
  return text;
}

TimesRect TimesViewPlacement(const TimesRect& browser, const TimesRect& work_area, int width,
                             int height) {
  width = std::min(width, work_area.right - work_area.left);
  height = std::min(height, work_area.bottom - work_area.top);
  int left = browser.right;                                         // beside its right edge
  if (left + width > work_area.right) left = browser.left - width;  // beside its left edge
  if (left < work_area.left) left = browser.right - width;          // over its right part
  left = Clamp(left, work_area.left, work_area.right, width);
  const int top = Clamp(browser.top, work_area.top, work_area.bottom, height);
  return {left, top, left + width, top + height};
}

int OnTimesHeaderClick(const Browser& browser, TimesView& view, TimesColumn column,
                       int selected_row) {
  const int selected = TimesRowPosition(view, selected_row);
  TimesOrder order{column, column != TimesColumn::kName};
  if (view.order.column == column) order.descending = !view.order.descending;
  SortTimesView(browser, view, order);
  if (selected < 0) return -1;
  const auto found = std::find(view.rows.begin(), view.rows.end(), selected);
  return static_cast<int>(found - view.rows.begin());
}

std::string TimesCellText(const Browser& browser, const FunctionElement& function,
                          TimesColumn column) {
  switch (column) {
    case TimesColumn::kSelf: return SecondsText(function.self_seconds);
    case TimesColumn::kTotal: return SecondsText(TotalSeconds(function));
    case TimesColumn::kPercent:
      return IsAbsent(function.percent) ? "" : FormatText("%.1f", function.percent);
    case TimesColumn::kCalls: return CallsText(function.calls, function.recursive_calls);
    case TimesColumn::kName:
      return FormatText("%s [%d]", ShownName(browser, function.name).c_str(), function.index);
    case TimesColumn::kSelfChange: return FunctionChanges(browser, function).self;
    case TimesColumn::kTotalChange: return FunctionChanges(browser, function).total;
  }
  return "";
}

int FindTimesRow(const Browser& browser, const TimesView& view, const std::string& text,
                 int start) {
  const auto& listed = browser.navigation.listed;
  const auto count = static_cast<int>(view.rows.size());
  if (count == 0) return -1;
  if (start < 0 || start >= count) start = 0;
  for (int i = 0; i < count; ++i) {
    const int row = (start + i) % count;
    const auto position = static_cast<std::size_t>(view.rows[static_cast<std::size_t>(row)]);
    if (position < listed.size() && StartsWithIgnoringCase(listed[position]->name, text)) {
      return row;
    }
  }
  return -1;
}

int TimesRowPosition(const TimesView& view, int row) {
  if (row < 0 || static_cast<std::size_t>(row) >= view.rows.size()) return -1;
  return view.rows[static_cast<std::size_t>(row)];
}

void ChooseTimesRow(Browser& browser, const TimesView& view, int row) {
  const int position = TimesRowPosition(view, row);
  // The view is refilled with Functions, so a row stands for an item there.
  if (position < 0 || static_cast<std::size_t>(position) >= browser.navigation.listed.size())
    return;
  ChooseListedFunction(browser, position);
}
