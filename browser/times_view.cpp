// Rows, order and cell texts of the "Functions by time" view.
#include "times_view.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "browser_state.h"
#include "comparison.h"
#include "comparison_texts.h"
#include "find.h"
#include "list_keys.h"
#include "navigation.h"
#include "parallel_parts.h"
#include "parallel_sort.h"
#include "shown_names.h"
#include "text_format.h"

namespace {

// What one row sorts by: its figure in the sorted column (NaN for a blank
// one) and its place in the order of names. 16 bytes, so a million rows
// sort within the cache-friendly array of their keys, never through the
// functions' own records.
struct RowKey {
  double figure;
  // No two rows share a rank, so ties always resolve and the unstable std::sort still gives one
  // definite order.
  std::int32_t rank;
  std::int32_t position;
};

double TotalSeconds(const FunctionElement& function) {
  // A blank self time makes the whole total blank, whatever the children's time holds.
  if (IsAbsent(function.self_seconds)) return kAbsent;
  return PrintedSum(function.self_seconds, function.children_seconds);
}

double AllCalls(const FunctionElement& function) {
  if (function.calls == kNoCount) return kAbsent;
  const std::int64_t recursive =
      function.recursive_calls == kNoCount ? 0 : function.recursive_calls;
  // Each count becomes a double before the addition, so two large counts cannot overflow an int64.
  // A cell reading "5+3" sorts as 8.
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

// One function while the names are put in order: 8 bytes of its name (from
// the depth its group has reached: what all names of the group share), how many of its bytes are
// left from there (capped at 9: "more than these 8"), and its position in Functions.
struct NameKey {
  std::uint64_t chunk;
  std::uint32_t left;
  std::int32_t position;
};

// Bytes `depth` to `depth` + 8 of `name`, big-endian so that numbers compare
// as the bytes do (as std::string compares, unsigned), zeros past its end.
NameKey NameKeyAt(const std::string& name, std::size_t depth, std::int32_t position) {
  std::uint64_t chunk = 0;
  const std::size_t size = name.size();
  for (std::size_t i = 0; i < 8; ++i) {
    const std::size_t at = depth + i;
    const auto byte = at < size ? static_cast<unsigned char>(name[at]) : 0U;
    chunk = (chunk << 8) | byte;
  }
  const std::size_t left = size > depth ? size - depth : 0;
  return {chunk, static_cast<std::uint32_t>(std::min<std::size_t>(left, 9)), position};
}

bool ChunkBefore(const NameKey& a, const NameKey& b) {
  if (a.chunk != b.chunk) return a.chunk < b.chunk;
  return a.left < b.left;
}

// Keys [begin, end) of names that agree before `depth`.
struct NameGroup {
  std::size_t begin, end, depth;
};

// The run of keys [run, run_end), which agree on their 8 bytes from `depth`
// (sorted by them): names that go on become a group to sort again (put on
// `groups`); the same name repeated is put in order of gprof index, then of
// position.
void SplitRun(std::vector<NameKey>& keys, const std::vector<const FunctionElement*>& listed,
              std::vector<NameKey>::iterator run, std::vector<NameKey>::iterator run_end,
              std::size_t depth, std::vector<NameGroup>& groups) {
  if (run_end - run < 2) return;
  const auto begin = static_cast<std::size_t>(run - keys.begin());
  const auto end = static_cast<std::size_t>(run_end - keys.begin());
  if (run->left > 8) {
    // The names agree on these 8 bytes and go on: on past all they share
    // (C++ names share long beginnings: "ns::Class<T>::"), to the first
    // byte where two differ or one ends.
    const std::string& one = listed[static_cast<std::size_t>(run->position)]->name;
    std::size_t shared = one.size();
    for (auto key = run + 1; key != run_end; ++key) {
      const std::string& other = listed[static_cast<std::size_t>(key->position)]->name;
      const std::size_t limit = std::min(shared, other.size());
      std::size_t at = depth + 8;
      while (at < limit && one[at] == other[at]) ++at;
      shared = at;
    }
    for (auto key = run; key != run_end; ++key) {
      const auto at = static_cast<std::size_t>(key->position);
      *key = NameKeyAt(listed[at]->name, shared, key->position);
    }
    groups.push_back({begin, end, shared});
    return;
  }
  std::sort(run, run_end, [&listed](const NameKey& a, const NameKey& b) {
    const std::int32_t ia = listed[static_cast<std::size_t>(a.position)]->index;
    const std::int32_t ib = listed[static_cast<std::size_t>(b.position)]->index;
    if (ia != ib) return ia < ib;
    return a.position < b.position;
  });
}

// Calls `each` with every run of keys in [first, last) that agree on their 8
// bytes (ChunkBefore finds neither before the other).
template <typename Each>
void ForEachRun(std::vector<NameKey>::iterator first, std::vector<NameKey>::iterator last,
                Each each) {
  for (auto run = first; run != last;) {
    auto run_end = run + 1;
    while (run_end != last && !ChunkBefore(*run, *run_end)) ++run_end;
    each(run, run_end);
    run = run_end;
  }
}

// Puts the keys of `groups`, and of every group they split into, in order.
void SettleGroups(std::vector<NameKey>& keys, const std::vector<const FunctionElement*>& listed,
                  std::vector<NameGroup> groups) {
  while (!groups.empty()) {
    const NameGroup group = groups.back();
    groups.pop_back();
    const auto first = keys.begin() + static_cast<std::ptrdiff_t>(group.begin);
    const auto last = keys.begin() + static_cast<std::ptrdiff_t>(group.end);
    std::sort(first, last, ChunkBefore);
    ForEachRun(first, last, [&](auto run, auto run_end) {
      SplitRun(keys, listed, run, run_end, group.depth, groups);
    });
  }
}

// The order of the names, then of gprof index, then of position: 8 bytes
// of every name at a time, each group of names that agree so far sorted
// again on the 8 bytes after all they share. The keys sort within one array, so most
// comparisons touch no name; a name is read once per 8 bytes its group
// shares, where comparing whole strings reads two names per comparison
// from all over the heap (1.5 s for a million names under Wine). The first
// sort and the groups it leaves are shared among the cores: the groups read
// names from all over the heap, and threads wait for memory side by side
// (0.40 s -> 0.1 s for a million names under Wine), as does reading the
// names' first bytes.
std::vector<std::int32_t> NameRanks(const std::vector<const FunctionElement*>& listed) {
  const unsigned threads = SortThreads(listed.size(), static_cast<unsigned>(UsableCores()));
  std::vector<NameKey> keys(listed.size());
  ForEachPart(listed.size(), threads,
              [&keys, &listed](std::size_t, std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                  keys[i] = NameKeyAt(listed[i]->name, 0, static_cast<std::int32_t>(i));
                }
              });
  ParallelSort(keys, ChunkBefore, threads);
  // The runs the first sort leaves, cut into slices of about as many keys
  // for each thread, never inside a run: the threads share no key.
  std::vector<std::size_t> cuts(threads + 1, keys.size());
  cuts[0] = 0;
  std::size_t slice = 1;
  ForEachRun(keys.begin(), keys.end(), [&](auto run, auto) {
    const auto at = static_cast<std::size_t>(run - keys.begin());
    while (slice < threads && at >= keys.size() * slice / threads) cuts[slice++] = at;
  });
  AtOnce(threads, [&keys, &listed, &cuts](std::size_t slice) {
    std::vector<NameGroup> groups;
    const auto first = keys.begin() + static_cast<std::ptrdiff_t>(cuts[slice]);
    const auto last = keys.begin() + static_cast<std::ptrdiff_t>(cuts[slice + 1]);
    ForEachRun(first, last,
               [&](auto run, auto run_end) { SplitRun(keys, listed, run, run_end, 0, groups); });
    SettleGroups(keys, listed, std::move(groups));
  });
  std::vector<std::int32_t> rank(listed.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    rank[static_cast<std::size_t>(keys[i].position)] = static_cast<std::int32_t>(i);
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
  // Ranks differ, so the order is total and the same on any number of threads.
  const auto before = [by_name, descending](const RowKey& a, const RowKey& b) {
    if (by_name) return descending ? a.rank > b.rank : a.rank < b.rank;
    const bool a_blank = IsAbsent(a.figure);
    const bool b_blank = IsAbsent(b.figure);
    if (a_blank != b_blank) return b_blank;
    if (!a_blank && a.figure != b.figure) {
      return descending ? a.figure > b.figure : a.figure < b.figure;
    }
    return a.rank < b.rank;
  };
  ParallelSort(keys, before, SortThreads(keys.size(), static_cast<unsigned>(UsableCores())));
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

// Turns a row of the sorted view into a position in the list it was filled from; -1, as for no
// selection, passes through as -1.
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
