// Tooltip texts from the entries of the report on show.
#include "tooltips.h"

#include <cstdint>

#include "browser_state.h"
#include "browser_texts.h"
#include "call_graph.h"
#include "comparison.h"
#include "comparison_texts.h"
#include "control_ids.h"
#include "function_list.h"
#include "list_order.h"
#include "navigation.h"
#include "text_format.h"

namespace {

std::string CallsLine(const FunctionElement& entry) {
  if (entry.calls == kNoCount) return "Calls: not counted";
  return "Calls: " + CallsText(entry.calls, entry.recursive_calls);
}

std::string TimesLine(const FunctionElement& entry) {
  if (IsAbsent(entry.self_seconds)) return "Times: none in the report";
  return FormatText("Self: %.2f s, total: %.2f s", entry.self_seconds,
                    PrintedSum(entry.self_seconds, entry.children_seconds));
}

// The figures come first and the name last: Wine cuts a tooltip's text at
// 1,023 characters, which a long C++ name alone can fill. Compared against
// a base report, the figures before and the change follow the figures of
// the report on show.
std::string EntryTip(const Browser& browser, const FunctionElement& entry) {
  return FormatText("[%d] ", entry.index) + CallsLine(entry) + "\r\n" + TimesLine(entry) + "\r\n" +
         ComparisonTipLines(browser, entry) + entry.name;
}

// The tip of the parent or child of gprof index `index`.
std::string ArcTip(const Browser& browser, std::int32_t index) {
  const CallGraph& graph = browser.report;
  const FunctionElement* entry = EntryOf(graph, index);
  if (entry) return EntryTip(browser, *entry);
  return FormatText("[%d] No entry of its own in the report\r\n", index) + NameOf(graph, index);
}

// A gone function: what it was in the base report, then its name.
std::string GoneFunctionTip(const Browser& browser, const FunctionComparison& gone) {
  const std::string report = FileNameOf(browser.report_path);
  std::string tip =
      FormatText("[%d] in the base report; gone: not in %s\r\n", gone.base.index, report.c_str());
  if (gone.base.calls != kNoCount) {
    tip += "Calls: " + CallsText(gone.base.calls, gone.base.recursive_calls) + "\r\n";
  }
  if (!IsAbsent(gone.base.self_seconds)) {
    tip += FormatText("Self: %.2f s, total: %.2f s\r\n", gone.base.self_seconds,
                      PrintedSum(gone.base.self_seconds, gone.base.children_seconds));
  }
  return tip + (gone.base_entry ? gone.base_entry->name : std::string(gone.name));
}

// A gone arc: what it carried in the base report, then the other's name.
std::string GoneArcTip(const Browser& browser, bool parents, const ArcRow& row) {
  const FunctionComparison* chosen = ChosenComparison(browser);
  const auto& arcs = parents ? chosen->parents : chosen->children;
  const CompareArc& arc = arcs[static_cast<std::size_t>(row.at)];
  std::string tip = FormatText("Gone: an arc of the base report only\r\n");
  if (arc.base_calls != kNoCount)
    tip += FormatText("Calls: %lld\r\n", static_cast<long long>(arc.base_calls));
  if (!IsAbsent(arc.base_seconds)) tip += FormatText("Time: %.2f s\r\n", arc.base_seconds);
  return tip + std::string(arc.name);
}

}  // namespace

std::string ListItemTip(const Browser& browser, int list_id, int position) {
  if (list_id == IDC_FUNCTIONS) {
    if (const FunctionComparison* gone = GoneFunctionAt(browser, position)) {
      return GoneFunctionTip(browser, *gone);
    }
    const auto& listed = browser.navigation.listed;
    if (position < 0 || static_cast<std::size_t>(position) >= listed.size()) return "";
    return EntryTip(browser, *listed[static_cast<std::size_t>(position)]);
  }
  const ArcRow* row = ArcRowAt(browser, list_id, position);
  if (!row) return "";
  const bool parents = list_id == IDC_PARENTS;
  if (row->gone) return GoneArcTip(browser, parents, *row);
  return ArcTip(browser, static_cast<std::int32_t>(ArcRowValue(browser, parents, *row)));
}

std::string PanelTip(const Browser& browser, int panel_id) {
  if (panel_id == IDC_FUNCTION_PANEL && browser.orders.chosen_gone) {
    return GoneFunctionTip(browser, *browser.orders.chosen_gone);
  }
  const FunctionElement* function = browser.current_function;
  if (!function && !browser.orders.chosen_gone) return "";
  if (panel_id == IDC_FUNCTION_PANEL) return EntryTip(browser, *function);
  if (panel_id != IDC_ARC_PANEL) return "";
  for (const int list_id : {IDC_CHILDREN, IDC_PARENTS}) {
    const ListSelection selection = browser.port.GetListSelection(list_id);
    if (selection.selected) return ListItemTip(browser, list_id, selection.position);
  }
  return "";
}
