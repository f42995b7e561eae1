// The navigation state: the functions listed, the history of choices and the
// type-ahead text.
#include "navigation.h"

#include <string>
#include <unordered_map>
#include <utility>

namespace {

// A second's pause ends the text typed for type-ahead.
constexpr std::uint32_t kTypeAheadPauseMs = 1000;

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

const std::string& TypeAheadText(NavigationState& state, char character, std::uint32_t time_ms) {
  if (state.typed.empty() || time_ms - state.typed_at > kTypeAheadPauseMs) state.typed.clear();
  state.typed += character;
  state.typed_at = time_ms;
  return state.typed;
}
