// The refill and the selection changes of Functions, Children and Parents.
#include "list_events.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "browser_state.h"
#include "browser_texts.h"
#include "call_graph.h"
#include "control_ids.h"
#include "fit_names.h"
#include "list_figures.h"
#include "navigation.h"
#include "report_display.h"
#include "shown_names.h"
#include "text_format.h"

namespace {

bool HasArcs(const FunctionElement& element) {
  return element.num_kids > 0 || element.num_parents > 0;
}

void EmptyListQuickly(Browser& browser, int list_id) {
  browser.port.BeginListUpdate(list_id, 0);
  browser.port.EmptyList(list_id);
  browser.port.EndListUpdate(list_id);
}

// Says so when a list could hold only `listed` of the `total` functions it
// was to show, rather than let part of a report pass for all of it.
void ReportListedInPart(Browser& browser, int list_id, int listed, int total) {
  if (listed < total)
    browser.port.ShowMessage(ListName(list_id), ListedInPartText(listed, total).c_str());
}

// Fills `list_id` with the names of `count` gprof indices, each item carrying
// its index. It stops at the first item the list cannot take, so that
// position i still stands for arc i.
void FillArcList(Browser& browser, int list_id, const std::int32_t* indices, std::int32_t count) {
  browser.port.BeginListUpdate(list_id, count);
  browser.port.EmptyList(list_id);
  const CallGraph& graph = browser.report;
  std::int32_t listed = 0;
  while (listed < count && browser.port.AppendListItem(
                               list_id, NameOf(graph, indices[listed]).c_str(), indices[listed])) {
    ++listed;
  }
  browser.port.EndListUpdate(list_id);
  ReportListedInPart(browser, list_id, listed, count);
}

// Whether a Children or Parents selection names one of `arc_count` arcs.
bool SelectsArc(const ListSelection& selection, std::int32_t arc_count) {
  return selection.selected && selection.position >= 0 && selection.position < arc_count;
}

// Sets the text of control `control_id` to what `build` makes of `names`,
// the names cut with "…" as far as needed for all of it to show, so the
// counts after a long name stay in view.
void SetFittedText(Browser& browser, int control_id, const std::vector<std::string>& names,
                   const std::function<std::string(const std::vector<std::string>&)>& build) {
  const std::string text = FitNames(names, build, [&](const std::string& candidate) {
    return browser.port.TextFits(control_id, candidate.c_str());
  });
  browser.port.SetControlText(control_id, text.c_str());
}

void ShowFunctionPanel(Browser& browser, const FunctionElement& function) {
  const std::string name = ShownName(browser, function.name);
  SetFittedText(browser, IDC_FUNCTION_TEXT, {name}, [&](const auto& names) {
    return FunctionSummaryText(names[0], function.num_parents, function.num_kids);
  });
  SetFittedText(browser, IDC_FUNCTION_PANEL, {name},
                [](const auto& names) { return FunctionPanelCaption(names[0]); });
}

// What the arc panel says of one side's arcs: the text of an arc (the other
// function's name, the chosen one's, the calls along the arc and a total)
// and the panel's caption.
struct ArcPanelTexts {
  std::string (*arc_text)(const std::string& other, const std::string& chosen, std::int64_t calls,
                          std::int64_t total);
  std::string (*caption)(const std::string& other);
};

// The arc panel for the arc between the chosen function and gprof index
// `other`, taken `calls` times, with the call total the panel names.
void ShowArcPanel(Browser& browser, const FunctionElement& function, std::int32_t other,
                  std::int64_t calls, std::int64_t total, const ArcPanelTexts& texts) {
  const CallGraph& graph = browser.report;
  const std::string other_name = ShownName(browser, NameOf(graph, other));
  if (HasOwnEntry(graph, other)) {
    SetFittedText(
        browser, IDC_ARC_TEXT, {other_name, ShownName(browser, function.name)},
        [&](const auto& names) { return texts.arc_text(names[0], names[1], calls, total); });
  } else {
    SetFittedText(browser, IDC_ARC_TEXT, {other_name},
                  [](const auto& names) { return UnavailableText(names[0]); });
  }
  SetFittedText(browser, IDC_ARC_PANEL, {other_name},
                [&](const auto& names) { return texts.caption(names[0]); });
}

// The arc panel for the child at `position` of the chosen function, with
// the child's call total.
void ShowChildPanel(Browser& browser, const FunctionElement& function, int position) {
  const auto at = static_cast<std::size_t>(position);
  ShowArcPanel(browser, function, function.kids[at], function.kid_calls[at],
               TotalCallsOf(browser.report, function.kids[at]), {ChildArcText, ChildPanelCaption});
}

// The arc panel for the parent at `position`, with the chosen function's
// own call total (gprof's "calls/total").
void ShowParentPanel(Browser& browser, const FunctionElement& function, int position) {
  const auto at = static_cast<std::size_t>(position);
  ShowArcPanel(browser, function, function.parents[at], function.parent_calls[at],
               TotalCallsOf(browser.report, function.index), {ParentArcText, ParentPanelCaption});
}

}  // namespace

bool RefillLists(Browser& browser) {
  EmptyListQuickly(browser, IDC_CHILDREN);
  EmptyListQuickly(browser, IDC_PARENTS);

  int shown = 0;
  for (const FunctionElement* element = browser.report.first; element; element = element->next) {
    if (HasArcs(*element)) ++shown;
  }
  browser.port.BeginListUpdate(IDC_FUNCTIONS, shown);
  browser.port.EmptyList(IDC_FUNCTIONS);
  // Nothing shows the lists replaced since the last refill any more.
  BeginShowingReport(browser);
  std::vector<const FunctionElement*> listed;
  listed.reserve(static_cast<std::size_t>(shown));
  CallsColumnRoom& calls_room = browser.calls_room;
  calls_room = CallsColumnRoom{};
  for (const FunctionElement* element = browser.report.first; element; element = element->next) {
    if (!HasArcs(*element)) continue;
    // Once the list is out of room, every further item would fail as well.
    if (!browser.port.AppendListItem(IDC_FUNCTIONS, element->name.c_str(),
                                     reinterpret_cast<ItemValue>(element))) {
      break;
    }
    listed.push_back(element);
    calls_room.functions =
        std::max(calls_room.functions, CallsTextLength(element->calls, element->recursive_calls));
  }
  browser.port.EndListUpdate(IDC_FUNCTIONS);
  const int listed_count = static_cast<int>(listed.size());
  // What shows the functions (tooltips, the times view) learns of the new
  // ones before a message box lets it paint: the replaced ones are released.
  StartNavigation(browser.navigation, std::move(listed));
  browser.port.RefillTimesView();
  ReportListedInPart(browser, IDC_FUNCTIONS, listed_count, shown);

  browser.port.SelectFirstItem(IDC_FUNCTIONS);
  browser.port.FocusControl(IDC_FUNCTIONS);
  browser.port.SetControlText(IDC_ARC_TEXT, kRefillArcHint);
  if (ShowsEmptyReport(browser)) {
    browser.port.SetControlText(IDC_FUNCTION_TEXT,
                                EmptyReportText(FileNameOf(browser.report_path)).c_str());
  }
  // The report on show may be compared against a base report.
  ShowBrowserCaption(browser);
  return false;
}

bool OnFunctionsSelectionChange(Browser& browser) {
  const ListSelection selection = browser.port.GetListSelection(IDC_FUNCTIONS);
  if (!selection.selected) return true;
  const auto* function = reinterpret_cast<const FunctionElement*>(selection.value);
  browser.current_function = function;
  RecordChoice(browser.navigation, selection.position);

  // The calls columns are sized before the lists draw their new items.
  browser.calls_room.children = WidestArcCallsText(*function, false);
  browser.calls_room.parents = WidestArcCallsText(*function, true);
  FillArcList(browser, IDC_CHILDREN, function->kids.data(), function->num_kids);
  FillArcList(browser, IDC_PARENTS, function->parents.data(), function->num_parents);
  ShowFunctionPanel(browser, *function);
  browser.port.SetControlText(IDC_ARC_PANEL, kArcPanelTitle);
  browser.port.SetControlText(IDC_ARC_TEXT, kChooseArcHint);
  return true;
}

bool OnChildrenSelectionChange(Browser& browser) {
  const ListSelection selection = browser.port.GetListSelection(IDC_CHILDREN);
  const FunctionElement* function = browser.current_function;
  if (!function || !SelectsArc(selection, function->num_kids)) return true;
  // The arc panel describes one arc: the one chosen last.
  browser.port.ClearListSelection(IDC_PARENTS);
  ShowChildPanel(browser, *function, selection.position);
  return true;
}

bool OnParentsSelectionChange(Browser& browser) {
  const ListSelection selection = browser.port.GetListSelection(IDC_PARENTS);
  const FunctionElement* function = browser.current_function;
  if (!function || !SelectsArc(selection, function->num_parents)) return true;
  browser.port.ClearListSelection(IDC_CHILDREN);
  ShowParentPanel(browser, *function, selection.position);
  return true;
}

bool OnListSelectionChange(Browser& browser, int list_id) {
  switch (list_id) {
    case IDC_FUNCTIONS: return OnFunctionsSelectionChange(browser);
    case IDC_CHILDREN: return OnChildrenSelectionChange(browser);
    case IDC_PARENTS: return OnParentsSelectionChange(browser);
    default: return false;
  }
}

void OnDialogResized(Browser& browser) {
  const FunctionElement* function = browser.current_function;
  if (!function) return;
  ShowFunctionPanel(browser, *function);
  // The arc panel describes the selected arc, if one is; else it shows a hint.
  const ListSelection child = browser.port.GetListSelection(IDC_CHILDREN);
  if (SelectsArc(child, function->num_kids)) {
    ShowChildPanel(browser, *function, child.position);
    return;
  }
  const ListSelection parent = browser.port.GetListSelection(IDC_PARENTS);
  if (SelectsArc(parent, function->num_parents))
    ShowParentPanel(browser, *function, parent.position);
}
