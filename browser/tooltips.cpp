// Tooltip texts from the entries of the report on show.
#include "tooltips.h"

#include <cstdint>

#include "browser_state.h"
#include "call_graph.h"
#include "comparison_texts.h"
#include "control_ids.h"
#include "function_list.h"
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

}  // namespace

std::string ListItemTip(const Browser& browser, int list_id, int position) {
  if (list_id == IDC_FUNCTIONS) {
    const auto& listed = browser.navigation.listed;
    if (position < 0 || static_cast<std::size_t>(position) >= listed.size()) return "";
    return EntryTip(browser, *listed[static_cast<std::size_t>(position)]);
  }
  const FunctionElement* function = browser.current_function;
  if (!function || position < 0) return "";
  if (list_id == IDC_CHILDREN && position < function->num_kids) {
    return ArcTip(browser, function->kids[static_cast<std::size_t>(position)]);
  }
  if (list_id == IDC_PARENTS && position < function->num_parents) {
    return ArcTip(browser, function->parents[static_cast<std::size_t>(position)]);
  }
  return "";
}

std::string PanelTip(const Browser& browser, int panel_id) {
  const FunctionElement* function = browser.current_function;
  if (!function) return "";
  if (panel_id == IDC_FUNCTION_PANEL) return EntryTip(browser, *function);
  if (panel_id != IDC_ARC_PANEL) return "";
  for (const int list_id : {IDC_CHILDREN, IDC_PARENTS}) {
    const ListSelection selection = browser.port.GetListSelection(list_id);
    if (selection.selected) return ListItemTip(browser, list_id, selection.position);
  }
  return "";
}
