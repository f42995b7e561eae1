// The navigation state: the functions listed, the history of choices and the
// type-ahead text.
#include "navigation.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "browser.h"
#include "call_graph.h"
#include "control_ids.h"
#include "dialog_ops.h"

namespace {

// A second's pause ends the text typed for type-ahead.
constexpr std::uint32_t kTypeAheadPauseMs = 1000;

struct NavigationState {
  std::vector<const FunctionElement*> listed;         // Functions, in list order
  std::unordered_map<std::int32_t, int> position_of;  // gprof index -> position in Functions
  std::vector<int> history;                           // positions in Functions, in the order chosen
  std::size_t current = 0;     // the history entry on show; history.size() when empty
  std::string typed;           // type-ahead text so far
  std::uint32_t typed_at = 0;  // when its last character came
};

NavigationState& Navigation() {
  static NavigationState state;
  return state;
}

// The gprof indices that the items of Parents or Children carry.
const ArcArray<std::int32_t>* ArcIndices(int list_id) {
  const FunctionElement* function = CurrentFunction();
  if (!function) return nullptr;
  if (list_id == IDC_CHILDREN) return &function->kids;
  if (list_id == IDC_PARENTS) return &function->parents;
  return nullptr;
}

}  // namespace

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (LowerCaseAscii(text[i]) != LowerCaseAscii(prefix[i])) return false;
  }
  return true;
}

void StartNavigation(std::vector<const FunctionElement*> listed) {
  NavigationState& state = Navigation();
  state.listed = std::move(listed);
  state.position_of.clear();
  for (std::size_t i = 0; i < state.listed.size(); ++i) {
    // A report that repeats an index keeps its first entry, as the name table does.
    state.position_of.emplace(state.listed[i]->index, static_cast<int>(i));
  }
  state.history.clear();
  state.current = 0;
  state.typed.clear();
}

const std::vector<const FunctionElement*>& ListedFunctions() { return Navigation().listed; }

void RecordChoice(int position) {
  NavigationState& state = Navigation();
  if (state.current < state.history.size() && state.history[state.current] == position) return;
  if (!state.history.empty()) state.history.resize(state.current + 1);
  state.history.push_back(position);
  state.current = state.history.size() - 1;
}

// The history's current entry moves first, so describing the function it
// holds adds nothing to the history.
int StepBackInHistory() {
  NavigationState& state = Navigation();
  if (state.history.empty() || state.current == 0) return -1;
  return state.history[--state.current];
}

int StepForwardInHistory() {
  NavigationState& state = Navigation();
  if (state.current + 1 >= state.history.size()) return -1;
  return state.history[++state.current];
}

ArcTarget SelectedArcTarget(DialogHandle dialog, int list_id) {
  const auto* indices = ArcIndices(list_id);
  if (!indices) return {};
  const ListSelection selection = GetListSelection(dialog, list_id);
  if (!selection.selected || selection.position < 0 ||
      selection.position >= ListItemCount(list_id)) {
    return {};
  }
  const auto& positions = Navigation().position_of;
  const auto found = positions.find((*indices)[static_cast<std::size_t>(selection.position)]);
  if (found == positions.end() || !HasOwnEntry(LoadedGraph(), found->first)) return {true, -1};
  return {true, found->second};
}

const std::string& TypeAheadText(char character, std::uint32_t time_ms) {
  NavigationState& state = Navigation();
  if (state.typed.empty() || time_ms - state.typed_at > kTypeAheadPauseMs) state.typed.clear();
  state.typed += character;
  state.typed_at = time_ms;
  return state.typed;
}

int ListItemCount(int list_id) {
  if (list_id == IDC_FUNCTIONS) return static_cast<int>(Navigation().listed.size());
  const FunctionElement* function = CurrentFunction();
  if (!function) return 0;
  if (list_id == IDC_CHILDREN) return function->num_kids;
  if (list_id == IDC_PARENTS) return function->num_parents;
  return 0;
}

const std::string& ListItemName(int list_id, int position) {
  static const std::string kNone;
  if (position < 0 || position >= ListItemCount(list_id)) return kNone;
  if (list_id == IDC_FUNCTIONS)
    return Navigation().listed[static_cast<std::size_t>(position)]->name;
  return NameOf(LoadedGraph(), (*ArcIndices(list_id))[static_cast<std::size_t>(position)]);
}
