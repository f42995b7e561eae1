// Following arcs, the history of choices, type-ahead, copying a name and the
// find box, over the navigation state and the selection changes.
#include "list_keys.h"

#include <string>

#include "browser_state.h"
#include "call_graph.h"
#include "call_tree_view.h"
#include "comparison.h"
#include "control_ids.h"
#include "file_commands.h"
#include "keys_help.h"
#include "list_events.h"
#include "list_order.h"
#include "load_events.h"
#include "navigation.h"
#include "shown_names.h"

namespace {

// Where following the selected item of Parents or Children leads.
struct ArcTarget {
  bool arc_selected = false;  // the list has a selected item that names an arc
  int position = -1;          // in Functions, of that function's own entry; -1 for none
};

// How many items list `list_id` holds.
int ListItemCount(const Browser& browser, int list_id) {
  if (list_id == IDC_FUNCTIONS) return FunctionsRowCount(browser);
  if (list_id == IDC_CHILDREN) return static_cast<int>(browser.orders.child_rows.size());
  if (list_id == IDC_PARENTS) return static_cast<int>(browser.orders.parent_rows.size());
  return 0;
}

// The name of item `position` of list `list_id`, "" for no such item.
std::string_view ListItemName(const Browser& browser, int list_id, int position) {
  if (position < 0 || position >= ListItemCount(browser, list_id)) return {};
  if (list_id == IDC_FUNCTIONS) {
    if (const FunctionComparison* gone = GoneFunctionAt(browser, position)) {
      return gone->base_entry ? std::string_view(gone->base_entry->name) : gone->name;
    }
    return browser.navigation.listed[static_cast<std::size_t>(position)]->name;
  }
  return ArcRowName(browser, list_id == IDC_PARENTS, *ArcRowAt(browser, list_id, position));
}

// Where a gone arc leads: the function of its name in Functions, the
// report's own before a gone one; -1 for none.
int PositionOfName(const Browser& browser, std::string_view name) {
  const auto& listed = browser.navigation.listed;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (MatchName(listed[i]->name) == name) return static_cast<int>(i);
  }
  const auto& gone = browser.orders.gone;
  for (std::size_t i = 0; i < gone.size(); ++i) {
    if (gone[i]->name == name) return static_cast<int>(listed.size() + i);
  }
  return -1;
}

ArcTarget SelectedArcTarget(Browser& browser, int list_id) {
  const ListSelection selection = browser.port.GetListSelection(list_id);
  if (!selection.selected) return {};
  const ArcRow* row = ArcRowAt(browser, list_id, selection.position);
  if (!row) return {};
  if (row->gone) {
    return {true, PositionOfName(browser, ArcRowName(browser, list_id == IDC_PARENTS, *row))};
  }
  const std::int32_t index =
      static_cast<std::int32_t>(ArcRowValue(browser, list_id == IDC_PARENTS, *row));
  const int position = PositionOfIndex(browser.navigation.position_of, index);
  if (position < 0 || !HasOwnEntry(browser.report, index)) return {true, -1};
  return {true, position};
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
  const std::string name(ListItemName(browser, list_id, selection.position));
  if (name.empty()) return false;
  browser.port.CopyToClipboard(name);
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
