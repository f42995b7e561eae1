// Refill and the selection changes of Functions, Children and Parents.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "browser.h"
#include "browser_events.h"
#include "browser_state.h"
#include "browser_texts.h"
#include "call_graph.h"
#include "control_ids.h"
#include "dialog_ops.h"
#include "fit_names.h"
#include "list_figures.h"
#include "load_events.h"
#include "navigation.h"
#include "show_message.h"
#include "text_format.h"

namespace {

bool HasArcs(const FunctionElement& element) {
  return element.num_kids > 0 || element.num_parents > 0;
}

void EmptyListQuickly(DialogHandle dialog, int list_id) {
  BeginListUpdate(dialog, list_id, 0);
  EmptyList(dialog, list_id);
  EndListUpdate(dialog, list_id);
}

// Says so when a list could hold only `listed` of the `total` functions it
// was to show, rather than let part of a report pass for all of it.
void ReportListedInPart(int list_id, int listed, int total) {
  if (listed < total) ShowMessage(ListName(list_id), ListedInPartText(listed, total).c_str());
}

// Fills `list_id` with the names of `count` gprof indices, each item carrying
// its index. It stops at the first item the list cannot take, so that
// position i still stands for arc i.
void FillArcList(DialogHandle dialog, int list_id, const std::int32_t* indices,
                 std::int32_t count) {
  BeginListUpdate(dialog, list_id, count);
  EmptyList(dialog, list_id);
  const CallGraph& graph = LoadedGraph();
  std::int32_t listed = 0;
  while (listed < count &&
         AppendListItem(dialog, list_id, NameOf(graph, indices[listed]).c_str(), indices[listed])) {
    ++listed;
  }
  EndListUpdate(dialog, list_id);
  ReportListedInPart(list_id, listed, count);
}

// Whether a Children or Parents selection names one of `arc_count` arcs.
bool SelectsArc(const ListSelection& selection, std::int32_t arc_count) {
  return selection.selected && selection.position >= 0 && selection.position < arc_count;
}

// Sets the text of control `control_id` to what `build` makes of `names`,
// the names cut with "…" as far as needed for all of it to show, so the
// counts after a long name stay in view.
void SetFittedText(DialogHandle dialog, int control_id, const std::vector<std::string>& names,
                   const std::function<std::string(const std::vector<std::string>&)>& build) {
  const std::string text = FitNames(names, build, [&](const std::string& candidate) {
    return TextFits(dialog, control_id, candidate.c_str());
  });
  SetControlText(dialog, control_id, text.c_str());
}

void ShowFunctionPanel(DialogHandle dialog, const FunctionElement& function) {
  SetFittedText(dialog, IDC_FUNCTION_TEXT, {function.name}, [&](const auto& names) {
    return FunctionSummaryText(names[0], function.num_parents, function.num_kids);
  });
  SetFittedText(dialog, IDC_FUNCTION_PANEL, {function.name},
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
void ShowArcPanel(DialogHandle dialog, const FunctionElement& function, std::int32_t other,
                  std::int64_t calls, std::int64_t total, const ArcPanelTexts& texts) {
  const CallGraph& graph = LoadedGraph();
  const std::string& other_name = NameOf(graph, other);
  if (HasOwnEntry(graph, other)) {
    SetFittedText(dialog, IDC_ARC_TEXT, {other_name, function.name}, [&](const auto& names) {
      return texts.arc_text(names[0], names[1], calls, total);
    });
  } else {
    SetFittedText(dialog, IDC_ARC_TEXT, {other_name},
                  [](const auto& names) { return UnavailableText(names[0]); });
  }
  SetFittedText(dialog, IDC_ARC_PANEL, {other_name},
                [&](const auto& names) { return texts.caption(names[0]); });
}

// The arc panel for the child at `position` of the chosen function, with
// the child's call total.
void ShowChildPanel(DialogHandle dialog, const FunctionElement& function, int position) {
  const auto at = static_cast<std::size_t>(position);
  ShowArcPanel(dialog, function, function.kids[at], function.kid_calls[at],
               TotalCallsOf(LoadedGraph(), function.kids[at]), {ChildArcText, ChildPanelCaption});
}

// The arc panel for the parent at `position`, with the chosen function's
// own call total (gprof's "calls/total").
void ShowParentPanel(DialogHandle dialog, const FunctionElement& function, int position) {
  const auto at = static_cast<std::size_t>(position);
  ShowArcPanel(dialog, function, function.parents[at], function.parent_calls[at],
               TotalCallsOf(LoadedGraph(), function.index), {ParentArcText, ParentPanelCaption});
}

}  // namespace

bool Refill(DialogHandle dialog) {
  EmptyListQuickly(dialog, IDC_CHILDREN);
  EmptyListQuickly(dialog, IDC_PARENTS);

  int shown = 0;
  for (const FunctionElement* element = LoadedList(); element; element = element->next) {
    if (HasArcs(*element)) ++shown;
  }
  BeginListUpdate(dialog, IDC_FUNCTIONS, shown);
  EmptyList(dialog, IDC_FUNCTIONS);
  // Nothing shows the lists replaced since the last refill any more.
  BeginShowingLoadedList();
  std::vector<const FunctionElement*> listed;
  listed.reserve(static_cast<std::size_t>(shown));
  CallsColumnRoom& calls_room = WidestCallsTexts();
  calls_room = CallsColumnRoom{};
  for (const FunctionElement* element = LoadedList(); element; element = element->next) {
    if (!HasArcs(*element)) continue;
    // Once the list is out of room, every further item would fail as well.
    if (!AppendListItem(dialog, IDC_FUNCTIONS, element->name.c_str(),
                        reinterpret_cast<ItemValue>(element))) {
      break;
    }
    listed.push_back(element);
    calls_room.functions =
        std::max(calls_room.functions, CallsTextLength(element->calls, element->recursive_calls));
  }
  EndListUpdate(dialog, IDC_FUNCTIONS);
  const int listed_count = static_cast<int>(listed.size());
  // What shows the functions (tooltips, the times view) learns of the new
  // ones before a message box lets it paint: the replaced ones are released.
  StartNavigation(std::move(listed));
  RefillTimesView(dialog);
  ReportListedInPart(IDC_FUNCTIONS, listed_count, shown);

  SelectFirstItem(dialog, IDC_FUNCTIONS);
  FocusControl(dialog, IDC_FUNCTIONS);
  SetControlText(dialog, IDC_ARC_TEXT, kRefillArcHint);
  if (ShowsEmptyReport()) {
    SetControlText(dialog, IDC_FUNCTION_TEXT,
                   EmptyReportText(FileNameOf(LoadedReportPath())).c_str());
  }
  // The report on show may be compared against a base report.
  ShowBrowserCaption(dialog);
  return false;
}

bool OnDialogCreated(DialogHandle dialog) {
  const bool answer = Refill(dialog);
  if (LoadedList()) QueueFunctionsSelectionChange(dialog);
  // The reports named at start-up are read now that there is a window to
  // show them in.
  StartLoadNamedAtStartUp(dialog);
  return answer;
}

bool OnFunctionsSelectionChange(DialogHandle dialog) {
  const ListSelection selection = GetListSelection(dialog, IDC_FUNCTIONS);
  if (!selection.selected) return true;
  const auto* function = reinterpret_cast<const FunctionElement*>(selection.value);
  SetCurrentFunction(function);
  RecordChoice(selection.position);

  // The calls columns are sized before the lists draw their new items.
  WidestCallsTexts().children = WidestArcCallsText(*function, false);
  WidestCallsTexts().parents = WidestArcCallsText(*function, true);
  FillArcList(dialog, IDC_CHILDREN, function->kids.data(), function->num_kids);
  FillArcList(dialog, IDC_PARENTS, function->parents.data(), function->num_parents);
  ShowFunctionPanel(dialog, *function);
  SetControlText(dialog, IDC_ARC_PANEL, kArcPanelTitle);
  SetControlText(dialog, IDC_ARC_TEXT, kChooseArcHint);
  return true;
}

bool OnChildrenSelectionChange(DialogHandle dialog) {
  const ListSelection selection = GetListSelection(dialog, IDC_CHILDREN);
  const FunctionElement* function = CurrentFunction();
  if (!function || !SelectsArc(selection, function->num_kids)) return true;
  // The arc panel describes one arc: the one chosen last.
  ClearListSelection(dialog, IDC_PARENTS);
  ShowChildPanel(dialog, *function, selection.position);
  return true;
}

bool OnParentsSelectionChange(DialogHandle dialog) {
  const ListSelection selection = GetListSelection(dialog, IDC_PARENTS);
  const FunctionElement* function = CurrentFunction();
  if (!function || !SelectsArc(selection, function->num_parents)) return true;
  ClearListSelection(dialog, IDC_CHILDREN);
  ShowParentPanel(dialog, *function, selection.position);
  return true;
}

bool OnListSelectionChange(DialogHandle dialog, int list_id) {
  switch (list_id) {
    case IDC_FUNCTIONS: return OnFunctionsSelectionChange(dialog);
    case IDC_CHILDREN: return OnChildrenSelectionChange(dialog);
    case IDC_PARENTS: return OnParentsSelectionChange(dialog);
    default: return false;
  }
}

void OnDialogResized(DialogHandle dialog) {
  const FunctionElement* function = CurrentFunction();
  if (!function) return;
  ShowFunctionPanel(dialog, *function);
  // The arc panel describes the selected arc, if one is; else it shows a hint.
  const ListSelection child = GetListSelection(dialog, IDC_CHILDREN);
  if (SelectsArc(child, function->num_kids)) {
    ShowChildPanel(dialog, *function, child.position);
    return;
  }
  const ListSelection parent = GetListSelection(dialog, IDC_PARENTS);
  if (SelectsArc(parent, function->num_parents))
    ShowParentPanel(dialog, *function, parent.position);
}
