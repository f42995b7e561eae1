// The comparison's texts, from the records compare/ made for the report on
// show.
#include "comparison_texts.h"

#include <cinttypes>
#include <cmath>

#include "browser_state.h"
#include "browser_texts.h"
#include "comparison.h"
#include "text_format.h"

namespace {

// Whether `function` is in both reports, so that its changes are figures.
bool IsMatched(const FunctionComparison& function) {
  // Other statuses have no pair of figures to subtract, so callers show a mark or a reason for
  // them.
  return function.status == CompareStatus::kSame || function.status == CompareStatus::kChanged;
}

std::string CallsOf(const CompareSide& side) {
  if (side.calls == kNoCount) return "not counted";
  return CallsText(side.calls, side.recursive_calls);
}

std::string TimesOf(const CompareSide& side) {
  // An absent self time stands for both times, so the total is not worked out from it.
  if (IsAbsent(side.self_seconds)) return "no times";
  return FormatText("self %.2f s, total %.2f s", side.self_seconds,
                    PrintedSum(side.self_seconds, side.children_seconds));
}

std::string ChangeLine(const Comparison& comparison, const FunctionComparison& function) {
  if (function.status == CompareStatus::kSame) return "Change: none\r\n";
  const double total = DeltaTotalSeconds(function);
  // A call change of 0 is written by hand, as the signed format would print "+0".
  std::string line = "Change: self " + ChangeText(function.delta_self_seconds) + " s, total " +
                     ChangeText(total) + " s, calls " +
                     (function.delta_calls == 0 ? std::string("0")
                                                : FormatText("%+" PRId64, function.delta_calls));
  // Both times must be within the noise; a steady self time does not excuse a total that moved.
  if (WithinNoise(comparison, function.delta_self_seconds) && WithinNoise(comparison, total)) {
    line += " (within the noise)";
  }
  return line + "\r\n";
}

}  // namespace

std::string ChangeText(double seconds) {
  if (IsAbsent(seconds)) return "";
  const double hundredths = std::round(seconds * 100);
  // Tested after rounding, so that a tiny loss has no sign: -0.004 s becomes -0.4 hundredths,
  // rounds to zero and gives "0.00", where the format alone would print "-0.00".
  if (hundredths == 0) return "0.00";
  return FormatText("%+.2f", hundredths / 100);
}

FunctionChangeTexts FunctionChanges(const Browser& browser, const FunctionElement& entry) {
  const FunctionComparison* function = ComparisonOf(browser, &entry);
  // Without a comparison for this entry both texts stay empty, unlike the marks below, which say
  // that there is one but no match.
  if (!function) return {};
  if (function->status == CompareStatus::kNew) return {kNewMark, kNewMark};
  if (!IsMatched(*function)) return {kAmbiguousMark, kAmbiguousMark};
  return {ChangeText(function->delta_self_seconds), ChangeText(DeltaTotalSeconds(*function))};
}

const CompareArc* LiveCompareArc(const Browser& browser, const FunctionElement& chosen, bool parent,
                                 std::int32_t i) {
  const FunctionComparison* function = ComparisonOf(browser, &chosen);
  if (!function || function->status == CompareStatus::kAmbiguous) return nullptr;
  // The bound depends on the side asked for, and is checked before `i` indexes the parents or
  // kids.
  if (i < 0 || i >= (parent ? chosen.num_parents : chosen.num_kids)) return nullptr;
  const auto at = static_cast<std::size_t>(i);
  const std::int32_t index = parent ? chosen.parents[at] : chosen.kids[at];
  // Arcs are paired by name and not by index, so the report's name goes through MatchName first to
  // have the form the comparison's arcs carry.
  const auto name = MatchName(NameOf(browser.report, index));
  for (const CompareArc& arc : parent ? function->parents : function->children) {
    if (arc.name == name) return &arc;
  }
  return nullptr;
}

std::string ArcChangeText(const Browser& browser, const FunctionElement& chosen, bool parent,
                          std::int32_t i) {
  const CompareArc* arc = LiveCompareArc(browser, chosen, parent, i);
  if (!arc) return "";
  // Comes before the test for absent times, so that an arc the base report lacks is marked as new
  // even when a time is missing.
  if (arc->base_calls == kNoCount) return kNewMark;
  if (IsAbsent(arc->base_seconds) || IsAbsent(arc->new_seconds)) return "";
  return ChangeText(arc->new_seconds - arc->base_seconds);
}

std::string ComparisonTipLines(const Browser& browser, const FunctionElement& entry) {
  const ShownComparison* shown = browser.comparison.get();
  const FunctionComparison* function = ComparisonOf(browser, &entry);
  // A whole cycle is not compared: its number changes from report to report.
  if (!shown || !function) return "";
  // The statuses without a match return here with the reason; what goes on below has a base side
  // to print.
  switch (function->status) {
    case CompareStatus::kNew:
      return FormatText("Before: not in %s\r\n", FileNameOf(shown->base_path).c_str());
    case CompareStatus::kAmbiguous:
      return "Before: not matched, as functions of this name cannot be told apart\r\n";
    default: break;
  }
  return "Before: calls " + CallsOf(function->base) + ", " + TimesOf(function->base) + "\r\n" +
         ChangeLine(shown->comparison, *function);
}
