// Following arcs, the history of choices, type-ahead, copying a name and the
// find box, over the navigation state and the selection changes.
#include "list_keys.h"

#include <string>

#include "browser_state.h"
#include "call_graph.h"
#include "call_tree_view.h"
#include "control_ids.h"
#include "file_commands.h"
#include "keys_help.h"
#include "list_events.h"
#include "load_events.h"
#include "navigation.h"
#include "shown_names.h"

namespace {

// The gprof indices that the items of Parents or Children carry.
const ArcArray<std::int32_t>* ArcIndices(const Browser& browser, int list_id) {
  const FunctionElement* function = browser.current_function;
  if (!function) return nullptr;
  if (list_id == IDC_CHILDREN) return &function->kids;
  if (list_id == IDC_PARENTS) return &function->parents;
  return nullptr;
}

// Where following the selected item of Parents or Children leads.
struct ArcTarget {
  bool arc_selected = false;  // the list has a selected item that names an arc
  int position = -1;          // in Functions, of that function's own entry; -1 for none
};

// How many items list `list_id` holds.
int ListItemCount(const Browser& browser, int list_id) {
  if (list_id == IDC_FUNCTIONS) return static_cast<int>(browser.navigation.listed.size());
  const FunctionElement* function = browser.current_function;
  if (!function) return 0;
  if (list_id == IDC_CHILDREN) return function->num_kids;
  if (list_id == IDC_PARENTS) return function->num_parents;
  return 0;
}

// The name of item `position` of list `list_id`, "" for no such item.
std::string_view ListItemName(const Browser& browser, int list_id, int position) {
  if (position < 0 || position >= ListItemCount(browser, list_id)) return {};
  if (list_id == IDC_FUNCTIONS)
    return browser.navigation.listed[static_cast<std::size_t>(position)]->name;
  return NameOf(browser.report,
                (*ArcIndices(browser, list_id))[static_cast<std::size_t>(position)]);
}

ArcTarget SelectedArcTarget(Browser& browser, int list_id) {
  const auto* indices = ArcIndices(browser, list_id);
  if (!indices) return {};
  const ListSelection selection = browser.port.GetListSelection(list_id);
  if (!selection.selected || selection.position < 0 ||
      selection.position >= ListItemCount(browser, list_id)) {
    return {};
  }
  const auto& positions = browser.navigation.position_of;
  const auto found = positions.find((*indices)[static_cast<std::size_t>(selection.position)]);
  if (found == positions.end() || !HasOwnEntry(browser.report, found->first)) return {true, -1};
  return {true, found->second};
}

// Shows the history entry at `position` of Functions, if there is one.
bool ShowHistoryEntry(Browser& browser, int position) {
  if (position < 0) return false;
  ChooseListedFunction(browser, position);
  return true;
}

bool CopySelectedName(Browser& browser, int list_id) {
  const ListSelection selection = browser.port.GetListSelection(list_id);
  if (!selection.selected) return false;
  const std::string_view name = ListItemName(browser, list_id, selection.position);
  if (name.empty()) return false;
  browser.port.CopyToClipboard(std::string(name));
  return true;
}

void FindFunction(Browser& browser) {
  // The lists are refilled when the read ends, which the find box's choice
  // would outlive: it waits for the read.
  if (LoadIsInProgress(browser)) {
    browser.port.RingBell();
    return;
  }
  const int position = browser.port.RunFindBox();
  if (position >= 0) ChooseListedFunction(browser, position);
}

}  // namespace

void ChooseListedFunction(Browser& browser, int position) {
  browser.port.SelectListItem(IDC_FUNCTIONS, position);
  OnFunctionsSelectionChange(browser);
}

void FollowSelectedArc(Browser& browser, int list_id) {
  const ArcTarget target = SelectedArcTarget(browser, list_id);
  if (!target.arc_selected) return;
  if (target.position < 0) {
    browser.port.RingBell();
    return;
  }
  ChooseListedFunction(browser, target.position);
}

bool OnListKey(Browser& browser, int list_id, ListKey key) {
  switch (key) {
    case ListKey::kEnter:
      if (list_id == IDC_FUNCTIONS) {
        OnFunctionsSelectionChange(browser);
      } else {
        FollowSelectedArc(browser, list_id);
      }
      return true;
    case ListKey::kBack:
      ShowHistoryEntry(browser, StepBackInHistory(browser.navigation));
      return true;
    case ListKey::kForward:
      ShowHistoryEntry(browser, StepForwardInHistory(browser.navigation));
      return true;
    case ListKey::kCopy: return CopySelectedName(browser, list_id);
    case ListKey::kFind: FindFunction(browser); return true;
    case ListKey::kTimes: browser.port.ShowTimesView(); return true;
    case ListKey::kBase: return ToggleBaseReport(browser);
    case ListKey::kKeys:
      browser.port.ShowMessage(kKeysCaption, KeysHelpText().c_str());
      return true;
    case ListKey::kShortNames: ToggleShortNames(browser); return true;
    case ListKey::kTree: OpenCallTree(browser, TreeDirection::kCallees); return true;
    case ListKey::kCallers: OpenCallTree(browser, TreeDirection::kCallers); return true;
  }
  return false;
}

void OnListCharacter(Browser& browser, int list_id, char character, std::uint32_t time_ms) {
  const std::string& typed = TypeAheadText(browser.navigation, character, time_ms);
  const int count = ListItemCount(browser, list_id);
  if (count == 0) return;
  const ListSelection selection = browser.port.GetListSelection(list_id);
  // A first character moves on from the selected item, so typing it again
  // steps through the names it starts; a longer text may stay where it is.
  int start = selection.selected ? selection.position : 0;
  if (typed.size() == 1 && selection.selected) ++start;
  for (int i = 0; i < count; ++i) {
    const int position = (start + i) % count;
    if (!StartsWithIgnoringCase(ListItemName(browser, list_id, position), typed)) continue;
    if (selection.selected && position == selection.position) return;
    browser.port.SelectListItem(list_id, position);
    OnListSelectionChange(browser, list_id);
    return;
  }
}
