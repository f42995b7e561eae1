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
#include "comparison.h"
#include "control_ids.h"
#include "dropped_notes.h"
#include "fit_names.h"
#include "list_order.h"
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

// The row of Parents or Children that its selection names; nullptr for none.
const ArcRow* SelectedRow(Browser& browser, int list_id) {
  const ListSelection selection = browser.port.GetListSelection(list_id);
  if (!selection.selected) return nullptr;
  return ArcRowAt(browser, list_id, selection.position);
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

// The panels of a gone function: what it was in the base report.
void ShowGonePanel(Browser& browser, const FunctionComparison& gone) {
  const std::string name =
      ShownName(browser, gone.base_entry ? gone.base_entry->name : std::string(gone.name));
  const std::int32_t parents = gone.base_entry ? gone.base_entry->num_parents : 0;
  const std::int32_t kids = gone.base_entry ? gone.base_entry->num_kids : 0;
  SetFittedText(browser, IDC_FUNCTION_TEXT, {name},
                [&](const auto& names) { return GoneFunctionText(names[0], parents, kids); });
  SetFittedText(browser, IDC_FUNCTION_PANEL, {name},
                [](const auto& names) { return FunctionPanelCaption(names[0]); });
}

// The arc panel for a gone arc of `row`: what it carried in the base report.
void ShowGoneArcPanel(Browser& browser, bool parent, const ArcRow& row) {
  const FunctionComparison* chosen = ChosenComparison(browser);
  const auto& arcs = parent ? chosen->parents : chosen->children;
  const CompareArc& arc = arcs[static_cast<std::size_t>(row.at)];
  const std::string other = ShownName(browser, std::string(arc.name));
  const std::string name = ShownName(browser, std::string(chosen->name));
  SetFittedText(browser, IDC_ARC_TEXT, {other, name}, [&](const auto& names) {
    return GoneArcText(parent ? names[0] : names[1], parent ? names[1] : names[0], arc.base_calls);
  });
  SetFittedText(browser, IDC_ARC_PANEL, {other}, [&](const auto& names) {
    return parent ? ParentPanelCaption(names[0]) : ChildPanelCaption(names[0]);
  });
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

  // One walk of the report: at a million functions each walk of its list
  // costs 0.15 s under Wine, waiting for memory at every element.
  // The same walk notes the waypoints that let the "Dropping" lines of
  // Close File be put together on several threads.
  std::vector<const FunctionElement*> listed;
  std::vector<const FunctionElement*>& waypoints = browser.report_waypoints.elements;
  waypoints.clear();
  std::size_t walked = 0;
  for (const FunctionElement* element = browser.report.first; element; element = element->next) {
    if (walked++ % kWaypointStep == 0) waypoints.push_back(element);
    if (HasArcs(*element)) listed.push_back(element);
  }
  const auto shown = static_cast<int>(listed.size());
  browser.port.BeginListUpdate(IDC_FUNCTIONS, shown);
  browser.port.EmptyList(IDC_FUNCTIONS);
  // Nothing shows the lists replaced since the last refill any more.
  BeginShowingReport(browser);
  browser.calls_room = CallsColumnRoom{};
  // In the order the user chose, the gone functions of a comparison after them.
  SortListedFunctions(browser, listed);
  browser.orders.gone = GoneFunctions(browser);
  AppendFunctionRows(browser, listed);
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
  // A gone function, listed after the report's own, has no entry in it.
  const FunctionComparison* gone = GoneFunctionAt(browser, selection.position);
  const auto* function = gone ? nullptr : reinterpret_cast<const FunctionElement*>(selection.value);
  if (!gone && !function) return true;
  browser.current_function = function;
  browser.orders.chosen_gone = gone;
  RecordChoice(browser.navigation, selection.position);

  FillArcRows(browser, IDC_CHILDREN);
  FillArcRows(browser, IDC_PARENTS);
  if (gone) {
    ShowGonePanel(browser, *gone);
  } else {
    ShowFunctionPanel(browser, *function);
  }
  browser.port.SetControlText(IDC_ARC_PANEL, kArcPanelTitle);
  browser.port.SetControlText(IDC_ARC_TEXT, kChooseArcHint);
  return true;
}

namespace {

// The arc panel for `row` of Parents (`parent`) or Children.
void ShowRowPanel(Browser& browser, bool parent, const ArcRow& row) {
  if (row.gone) {
    ShowGoneArcPanel(browser, parent, row);
  } else if (parent) {
    ShowParentPanel(browser, *browser.current_function, row.at);
  } else {
    ShowChildPanel(browser, *browser.current_function, row.at);
  }
}

bool OnArcSelectionChange(Browser& browser, int list_id) {
  const ArcRow* row = SelectedRow(browser, list_id);
  if (!row) return true;
  // The arc panel describes one arc: the one chosen last.
  const bool parent = list_id == IDC_PARENTS;
  browser.port.ClearListSelection(parent ? IDC_CHILDREN : IDC_PARENTS);
  ShowRowPanel(browser, parent, *row);
  return true;
}

}  // namespace

bool OnChildrenSelectionChange(Browser& browser) {
  return OnArcSelectionChange(browser, IDC_CHILDREN);
}

bool OnParentsSelectionChange(Browser& browser) {
  return OnArcSelectionChange(browser, IDC_PARENTS);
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
  if (browser.orders.chosen_gone) {
    ShowGonePanel(browser, *browser.orders.chosen_gone);
  } else if (function) {
    ShowFunctionPanel(browser, *function);
  } else {
    return;
  }
  // The arc panel describes the selected arc, if one is; else it shows a hint.
  if (const ArcRow* child = SelectedRow(browser, IDC_CHILDREN)) {
    ShowRowPanel(browser, false, *child);
    return;
  }
  if (const ArcRow* parent = SelectedRow(browser, IDC_PARENTS))
    ShowRowPanel(browser, true, *parent);
}
