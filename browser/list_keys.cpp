// Following arcs, the history of choices, type-ahead, copying a name and the
// find box, over the navigation state and the selection changes.
#include "list_keys.h"

#include <string>

#include "browser_events.h"
#include "control_ids.h"
#include "dialog_ops.h"
#include "load_events.h"
#include "navigation.h"

namespace {

// Shows the history entry at `position` of Functions, if there is one.
bool ShowHistoryEntry(DialogHandle dialog, int position) {
  if (position < 0) return false;
  ChooseListedFunction(dialog, position);
  return true;
}

bool CopySelectedName(DialogHandle dialog, int list_id) {
  const ListSelection selection = GetListSelection(dialog, list_id);
  if (!selection.selected) return false;
  const std::string& name = ListItemName(list_id, selection.position);
  if (name.empty()) return false;
  CopyToClipboard(dialog, name);
  return true;
}

void FindFunction(DialogHandle dialog) {
  // The lists are refilled when the read ends, which the find box's choice
  // would outlive: it waits for the read.
  if (LoadIsInProgress()) {
    RingBell(dialog);
    return;
  }
  const int position = RunFindBox(dialog);
  if (position >= 0) ChooseListedFunction(dialog, position);
}

}  // namespace

void ChooseListedFunction(DialogHandle dialog, int position) {
  SelectListItem(dialog, IDC_FUNCTIONS, position);
  OnFunctionsSelectionChange(dialog);
}

void FollowSelectedArc(DialogHandle dialog, int list_id) {
  const ArcTarget target = SelectedArcTarget(dialog, list_id);
  if (!target.arc_selected) return;
  if (target.position < 0) {
    RingBell(dialog);
    return;
  }
  ChooseListedFunction(dialog, target.position);
}

bool OnListKey(DialogHandle dialog, int list_id, ListKey key) {
  switch (key) {
    case ListKey::kEnter:
      if (list_id == IDC_FUNCTIONS) {
        OnFunctionsSelectionChange(dialog);
      } else {
        FollowSelectedArc(dialog, list_id);
      }
      return true;
    case ListKey::kBack: ShowHistoryEntry(dialog, StepBackInHistory()); return true;
    case ListKey::kForward: ShowHistoryEntry(dialog, StepForwardInHistory()); return true;
    case ListKey::kCopy: return CopySelectedName(dialog, list_id);
    case ListKey::kFind: FindFunction(dialog); return true;
    case ListKey::kTimes: ShowTimesView(dialog); return true;
    case ListKey::kBase: return ToggleBaseReport(dialog);
  }
  return false;
}

void OnListCharacter(DialogHandle dialog, int list_id, char character, std::uint32_t time_ms) {
  const std::string& typed = TypeAheadText(character, time_ms);
  const int count = ListItemCount(list_id);
  if (count == 0) return;
  const ListSelection selection = GetListSelection(dialog, list_id);
  // A first character moves on from the selected item, so typing it again
  // steps through the names it starts; a longer text may stay where it is.
  int start = selection.selected ? selection.position : 0;
  if (typed.size() == 1 && selection.selected) ++start;
  for (int i = 0; i < count; ++i) {
    const int position = (start + i) % count;
    if (!StartsWithIgnoringCase(ListItemName(list_id, position), typed)) continue;
    if (selection.selected && position == selection.position) return;
    SelectListItem(dialog, list_id, position);
    OnListSelectionChange(dialog, list_id);
    return;
  }
}
