// The navigation state: the functions listed, the history of choices and the
// type-ahead text.
#include "navigation.h"

#include <string>
#include <unordered_map>
#include <utility>

#include "browser_state.h"
#include "call_graph.h"
#include "control_ids.h"

namespace {

// A second's pause ends the text typed for type-ahead.
constexpr std::uint32_t kTypeAheadPauseMs = 1000;

// The gprof indices that the items of Parents or Children carry.
const ArcArray<std::int32_t>* ArcIndices(const Browser& browser, int list_id) {
  const FunctionElement* function = browser.current_function;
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

void StartNavigation(NavigationState& state, std::vector<const FunctionElement*> listed) {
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

void RecordChoice(NavigationState& state, int position) {
  if (state.current < state.history.size() && state.history[state.current] == position) return;
  if (!state.history.empty()) state.history.resize(state.current + 1);
  state.history.push_back(position);
  state.current = state.history.size() - 1;
}

// The history's current entry moves first, so describing the function it
// holds adds nothing to the history.
int StepBackInHistory(NavigationState& state) {
  if (state.history.empty() || state.current == 0) return -1;
  return state.history[--state.current];
}

int StepForwardInHistory(NavigationState& state) {
  if (state.current + 1 >= state.history.size()) return -1;
  return state.history[++state.current];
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

const std::string& TypeAheadText(NavigationState& state, char character, std::uint32_t time_ms) {
  if (state.typed.empty() || time_ms - state.typed_at > kTypeAheadPauseMs) state.typed.clear();
  state.typed += character;
  state.typed_at = time_ms;
  return state.typed;
}

int ListItemCount(const Browser& browser, int list_id) {
  if (list_id == IDC_FUNCTIONS) return static_cast<int>(browser.navigation.listed.size());
  const FunctionElement* function = browser.current_function;
  if (!function) return 0;
  if (list_id == IDC_CHILDREN) return function->num_kids;
  if (list_id == IDC_PARENTS) return function->num_parents;
  return 0;
}

std::string_view ListItemName(const Browser& browser, int list_id, int position) {
  if (position < 0 || position >= ListItemCount(browser, list_id)) return {};
  if (list_id == IDC_FUNCTIONS)
    return browser.navigation.listed[static_cast<std::size_t>(position)]->name;
  return NameOf(browser.report,
                (*ArcIndices(browser, list_id))[static_cast<std::size_t>(position)]);
}
