// Following arcs, the history of choices, type-ahead and copying a name.
#include "navigation.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "browser.h"
#include "browser_events.h"
#include "control_ids.h"
#include "dialog_ops.h"
#include "name_table.h"

namespace {

// A second's pause ends the text typed for type-ahead.
constexpr std::uint32_t kTypeAheadPauseMs = 1000;

struct NavigationState {
  std::vector<const FunctionElement*> listed;         // Functions, in list order
  std::unordered_map<std::int32_t, int> position_of;  // gprof index -> position in Functions
  std::unordered_map<std::int32_t, const FunctionElement*> entry_of;  // gprof index -> its entry
  std::vector<int> history;    // positions in Functions, in the order chosen
  std::size_t current = 0;     // the history entry on show; history.size() when empty
  std::string typed;           // type-ahead text so far
  std::uint32_t typed_at = 0;  // when its last character came
};

NavigationState& Navigation() {
  static NavigationState state;
  return state;
}

void ShowHistoryEntry(DialogHandle dialog, std::size_t entry) {
  NavigationState& state = Navigation();
  state.current = entry;
  // The history's current entry is this position now, so describing it adds
  // nothing to the history.
  ChooseListedFunction(dialog, state.history[entry]);
}

bool GoBack(DialogHandle dialog) {
  const NavigationState& state = Navigation();
  if (state.history.empty() || state.current == 0) return false;
  ShowHistoryEntry(dialog, state.current - 1);
  return true;
}

bool GoForward(DialogHandle dialog) {
  const NavigationState& state = Navigation();
  if (state.current + 1 >= state.history.size()) return false;
  ShowHistoryEntry(dialog, state.current + 1);
  return true;
}

// The gprof indices that the items of Parents or Children carry.
const ArcArray<std::int32_t>* ArcIndices(int list_id) {
  const FunctionElement* function = CurrentFunction();
  if (!function) return nullptr;
  if (list_id == IDC_CHILDREN) return &function->kids;
  if (list_id == IDC_PARENTS) return &function->parents;
  return nullptr;
}

int ItemCount(int list_id) {
  if (list_id == IDC_FUNCTIONS) return static_cast<int>(Navigation().listed.size());
  const FunctionElement* function = CurrentFunction();
  if (!function) return 0;
  if (list_id == IDC_CHILDREN) return function->num_kids;
  if (list_id == IDC_PARENTS) return function->num_parents;
  return 0;
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (LowerCaseAscii(text[i]) != LowerCaseAscii(prefix[i])) return false;
  }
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
  const int position = RunFindBox(dialog);
  if (position >= 0) ChooseListedFunction(dialog, position);
}

}  // namespace

void StartNavigation(std::vector<const FunctionElement*> listed) {
  NavigationState& state = Navigation();
  state.listed = std::move(listed);
  state.position_of.clear();
  state.entry_of.clear();
  for (std::size_t i = 0; i < state.listed.size(); ++i) {
    // A report that repeats an index keeps its first entry, as the name table does.
    state.position_of.emplace(state.listed[i]->index, static_cast<int>(i));
  }
  for (const FunctionElement* element = LoadedList(); element; element = element->next) {
    if (element->primary_read) state.entry_of.emplace(element->index, element);
  }
  state.history.clear();
  state.current = 0;
  state.typed.clear();
}

const std::vector<const FunctionElement*>& ListedFunctions() { return Navigation().listed; }

const FunctionElement* EntryOf(std::int32_t index) {
  const auto& entries = Navigation().entry_of;
  const auto found = entries.find(index);
  return found == entries.end() ? nullptr : found->second;
}

void RecordChoice(int position) {
  NavigationState& state = Navigation();
  if (state.current < state.history.size() && state.history[state.current] == position) return;
  if (!state.history.empty()) state.history.resize(state.current + 1);
  state.history.push_back(position);
  state.current = state.history.size() - 1;
}

void ChooseListedFunction(DialogHandle dialog, int position) {
  SelectListItem(dialog, IDC_FUNCTIONS, position);
  OnFunctionsSelectionChange(dialog);
}

void FollowSelectedArc(DialogHandle dialog, int list_id) {
  const auto* indices = ArcIndices(list_id);
  const ListSelection selection = GetListSelection(dialog, list_id);
  if (!indices || !selection.selected || selection.position < 0 ||
      selection.position >= ItemCount(list_id)) {
    return;
  }
  const auto& positions = Navigation().position_of;
  const auto found = positions.find((*indices)[static_cast<std::size_t>(selection.position)]);
  if (found == positions.end() || !EntryOf(found->first)) {
    RingBell(dialog);
    return;
  }
  ChooseListedFunction(dialog, found->second);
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
    case ListKey::kBack: GoBack(dialog); return true;
    case ListKey::kForward: GoForward(dialog); return true;
    case ListKey::kCopy: return CopySelectedName(dialog, list_id);
    case ListKey::kFind: FindFunction(dialog); return true;
  }
  return false;
}

void OnListCharacter(DialogHandle dialog, int list_id, char character, std::uint32_t time_ms) {
  NavigationState& state = Navigation();
  if (state.typed.empty() || time_ms - state.typed_at > kTypeAheadPauseMs) state.typed.clear();
  state.typed += character;
  state.typed_at = time_ms;

  const int count = ItemCount(list_id);
  if (count == 0) return;
  const ListSelection selection = GetListSelection(dialog, list_id);
  // A first character moves on from the selected item, so typing it again
  // steps through the names it starts; a longer text may stay where it is.
  int start = selection.selected ? selection.position : 0;
  if (state.typed.size() == 1 && selection.selected) ++start;
  for (int i = 0; i < count; ++i) {
    const int position = (start + i) % count;
    if (!StartsWithIgnoringCase(ListItemName(list_id, position), state.typed)) continue;
    if (selection.selected && position == selection.position) return;
    SelectListItem(dialog, list_id, position);
    HandleCommand(dialog, list_id, CommandKind::kListSelectionChange);
    return;
  }
}

const std::string& ListItemName(int list_id, int position) {
  static const std::string kNone;
  if (position < 0 || position >= ItemCount(list_id)) return kNone;
  if (list_id == IDC_FUNCTIONS)
    return Navigation().listed[static_cast<std::size_t>(position)]->name;
  return NameOf((*ArcIndices(list_id))[static_cast<std::size_t>(position)]);
}
