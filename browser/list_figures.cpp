#include "list_figures.h"

#include <algorithm>
#include <cinttypes>
#include <utility>

#include "browser_state.h"
#include "comparison.h"
#include "comparison_texts.h"
#include "control_ids.h"
#include "list_order.h"
#include "text_format.h"

namespace {

std::string ArcCalls(std::int64_t calls, const ArcFigures& figures) {
  if (figures.total == kNoCount) return CallsText(calls, figures.recursive_calls);
  return FormatText("%" PRId64 "/%" PRId64, calls, figures.total);
}

// Puts `text` in as column `at`, moving the columns from there on right.
void InsertColumn(ListFigures& figures, int at, std::string text) {
  for (int i = figures.count; i > at; --i) figures.columns[i] = std::move(figures.columns[i - 1]);
  figures.columns[at] = std::move(text);
  ++figures.count;
}

// Whether the lists show the changes since a base report.
ListFigures ArcItemFigures(const Browser& browser, const FunctionElement& chosen, bool parent,
                           std::int32_t i, std::int64_t calls, const ArcFigures& figures) {
  ListFigures result;
  result.count = 2;
  result.columns[0] = SecondsText(PrintedSum(figures.self_seconds, figures.children_seconds));
  result.columns[1] = ArcCalls(calls, figures);
  if (browser.comparison) InsertColumn(result, 0, ArcChangeText(browser, chosen, parent, i));
  return result;
}

}  // namespace

ListFigures FunctionFigures(const Browser& browser, const FunctionElement& function) {
  ListFigures result;
  result.count = 4;
  if (!IsAbsent(function.percent)) result.columns[0] = FormatText("%.1f%%", function.percent);
  result.columns[1] = SecondsText(function.self_seconds);
  if (!IsAbsent(function.self_seconds)) {
    result.columns[2] = SecondsText(PrintedSum(function.self_seconds, function.children_seconds));
  }
  result.columns[3] = CallsText(function.calls, function.recursive_calls);
  if (browser.comparison) {
    FunctionChangeTexts changes = FunctionChanges(browser, function);
    InsertColumn(result, 0, std::move(changes.total));
    InsertColumn(result, 0, std::move(changes.self));
  }
  return result;
}

ListFigures ParentItemFigures(const Browser& browser, const FunctionElement& chosen,
                              std::int32_t i) {
  return ArcItemFigures(browser, chosen, true, i, chosen.parent_calls[static_cast<std::size_t>(i)],
                        ParentFigures(chosen, i));
}

ListFigures ChildItemFigures(const Browser& browser, const FunctionElement& chosen,
                             std::int32_t i) {
  return ArcItemFigures(browser, chosen, false, i, chosen.kid_calls[static_cast<std::size_t>(i)],
                        KidFigures(chosen, i));
}

namespace {

ListFigures GoneFunctionFigures(const FunctionComparison& gone) {
  ListFigures result;
  result.count = 6;
  result.columns[0] = kGoneMark;
  result.columns[1] = kGoneMark;
  const double percent = gone.base_entry ? gone.base_entry->percent : kAbsent;
  if (!IsAbsent(percent)) result.columns[2] = FormatText("%.1f%%", percent);
  result.columns[3] = SecondsText(gone.base.self_seconds);
  if (!IsAbsent(gone.base.self_seconds)) {
    result.columns[4] = SecondsText(PrintedSum(gone.base.self_seconds, gone.base.children_seconds));
  }
  result.columns[5] = CallsText(gone.base.calls, gone.base.recursive_calls);
  return result;
}

ListFigures GoneArcFigures(const CompareArc& arc) {
  ListFigures result;
  result.count = 3;
  result.columns[0] = kGoneMark;
  result.columns[1] = SecondsText(arc.base_seconds);
  result.columns[2] = arc.base_calls == kNoCount ? "" : CallsText(arc.base_calls, kNoCount);
  return result;
}

}  // namespace

ListFigures ListItemFigures(const Browser& browser, int list_id, int position, ItemValue value) {
  if (list_id == IDC_FUNCTIONS) {
    if (const FunctionComparison* gone = GoneFunctionAt(browser, position)) {
      return value == reinterpret_cast<ItemValue>(gone) ? GoneFunctionFigures(*gone)
                                                        : ListFigures{};
    }
    const auto* function = reinterpret_cast<const FunctionElement*>(value);
    return function ? FunctionFigures(browser, *function) : ListFigures{};
  }
  const bool parents = list_id == IDC_PARENTS;
  const ArcRow* row = ArcRowAt(browser, list_id, position);
  // A list being refilled can ask for an item of the function chosen before.
  if (!row || ArcRowValue(browser, parents, *row) != value) return {};
  if (row->gone) {
    const FunctionComparison* compared = ChosenComparison(browser);
    const auto& arcs = parents ? compared->parents : compared->children;
    return GoneArcFigures(arcs[static_cast<std::size_t>(row->at)]);
  }
  const FunctionElement& chosen = *browser.current_function;
  return parents ? ParentItemFigures(browser, chosen, row->at)
                 : ChildItemFigures(browser, chosen, row->at);
}

// An arc's calls column holds 8 digits on either side of its "/", as the
// callers of a hot function have them (a caller of cppcheck's Token::Match
// has 7989408/77367099), so that their rows' times stay in line with the
// rows of short counts. Functions' calls column holds a plain count of 8
// digits, so that its four figures still fit beside a name on a 1024-pixel
// screen; a cycle's "a+b" of more digits widens its column for that row.
ListFigures FigureColumnSamples(const Browser& browser, int list_id) {
  const CallsColumnRoom& room = browser.calls_room;
  // A column of digits: the dialog's font draws every digit alike wide, and
  // "+" and "/" no wider than a digit.
  const auto calls_sample = [](const char* usual, std::size_t widest) {
    const std::string digits(widest, '0');
    return digits.size() > std::string(usual).size() ? digits : std::string(usual);
  };
  ListFigures samples;
  if (list_id == IDC_FUNCTIONS) {
    samples.count = 4;
    samples.columns[0] = "100.0%";
    samples.columns[1] = "0000.00";
    samples.columns[2] = "0000.00";
    samples.columns[3] = calls_sample("00000000", room.functions);
    if (browser.comparison) {
      InsertColumn(samples, 0, kChangeColumnSample);
      InsertColumn(samples, 0, kChangeColumnSample);
    }
  } else {
    samples.count = 2;
    samples.columns[0] = "0000.00";
    samples.columns[1] =
        calls_sample("00000000/00000000", list_id == IDC_PARENTS ? room.parents : room.children);
    if (browser.comparison) InsertColumn(samples, 0, kChangeColumnSample);
  }
  return samples;
}
