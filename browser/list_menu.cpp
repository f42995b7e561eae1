// The items of the lists' right-click menu and what each does.
#include "list_menu.h"

#include "browser_state.h"
#include "call_graph.h"
#include "call_tree_view.h"
#include "control_ids.h"
#include "list_events.h"
#include "list_keys.h"
#include "list_order.h"

namespace {

// Whether Follow leads somewhere from the selected item of Parents or
// Children: to a function with an entry of its own, listed in Functions.
bool CanFollow(Browser& browser, int list_id) {
  const ListSelection selection = browser.port.GetListSelection(list_id);
  const ArcRow* row = selection.selected ? ArcRowAt(browser, list_id, selection.position) : nullptr;
  if (!row) return false;
  // A gone arc leads to its function by name, in the report or gone.
  if (row->gone) return true;
  const auto index = static_cast<std::int32_t>(ArcRowValue(browser, list_id == IDC_PARENTS, *row));
  return HasOwnEntry(browser.report, index) &&
         PositionOfIndex(browser.navigation.position_of, index) >= 0;
}

// The gprof index of the function the selected item of list `list_id`
// names: the chosen function in Functions, the arc's other end in Parents
// and Children; 0 for none.
std::int32_t SelectedIndex(Browser& browser, int list_id) {
  const FunctionElement* function = browser.current_function;
  if (!function) return 0;
  if (list_id != IDC_PARENTS && list_id != IDC_CHILDREN) return function->index;
  // The rows stand in the list's order (list_order.h); a gone arc's other
  // end has no index in the report.
  const ListSelection selection = browser.port.GetListSelection(list_id);
  const ArcRow* row = selection.selected ? ArcRowAt(browser, list_id, selection.position) : nullptr;
  if (!row || row->gone) return 0;
  return static_cast<std::int32_t>(ArcRowValue(browser, list_id == IDC_PARENTS, *row));
}

}  // namespace

void OnListRightClick(Browser& browser, int list_id, int position) {
  browser.port.FocusControl(list_id);
  if (position < 0) return;
  const ListSelection selection = browser.port.GetListSelection(list_id);
  if (selection.selected && selection.position == position) return;
  browser.port.SelectListItem(list_id, position);
  OnListSelectionChange(browser, list_id);
}

std::vector<ListMenuItem> ListMenuItems(Browser& browser, int list_id) {
  const bool selected = browser.port.GetListSelection(list_id).selected;
  std::vector<ListMenuItem> items;
  if (list_id == IDC_PARENTS || list_id == IDC_CHILDREN) {
    items.push_back({IDM_FOLLOW, "&Follow\tEnter", CanFollow(browser, list_id)});
  }
  items.push_back({IDM_CALL_TREE_FROM, "Call &tree from here\tCtrl+D", selected});
  items.push_back({IDM_CALLERS_OF, "C&allers of this\tCtrl+U", selected});
  items.push_back({IDM_COPY_NAME, "&Copy name\tCtrl+C", selected});
  items.push_back({});
  items.push_back({IDM_FIND, "F&ind\u2026\tCtrl+F"});
  items.push_back({IDM_SHORT_NAMES, "&Short names\tCtrl+N", true, browser.short_names});
  items.push_back({IDM_KEYS, "&Keys\tF1"});
  return items;
}

bool OnListMenuCommand(Browser& browser, int list_id, int command) {
  switch (command) {
    case IDM_FOLLOW: FollowSelectedArc(browser, list_id); return true;
    // The trees of the item the menu was opened on: in Parents and Children
    // the function at the arc's other end.
    case IDM_CALL_TREE_FROM:
    case IDM_CALLERS_OF: {
      const std::int32_t index = SelectedIndex(browser, list_id);
      if (index == 0) {
        browser.port.RingBell();
        return true;
      }
      OpenCallTreeOf(
          browser,
          command == IDM_CALL_TREE_FROM ? TreeDirection::kCallees : TreeDirection::kCallers, index);
      return true;
    }
    case IDM_COPY_NAME: return OnListKey(browser, list_id, ListKey::kCopy);
    case IDM_FIND: return OnListKey(browser, list_id, ListKey::kFind);
    case IDM_SHORT_NAMES: return OnListKey(browser, list_id, ListKey::kShortNames);
    case IDM_KEYS: return OnListKey(browser, list_id, ListKey::kKeys);
    default: return false;
  }
}
