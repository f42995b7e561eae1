// The navigation state: the functions listed, the history of choices and the
// type-ahead text.
#include "navigation.h"

#include <algorithm>
#include <string>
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

void SetListedPositions(ListedPositions& positions,
                        const std::vector<const FunctionElement*>& listed) {
  std::vector<int>().swap(positions.by_index);
  std::vector<std::pair<std::int32_t, int>>().swap(positions.sorted);
  std::int32_t lowest = 0;
  std::int32_t highest = 0;
  for (const FunctionElement* function : listed) {
    lowest = std::min(lowest, function->index);
    highest = std::max(highest, function->index);
  }
  // A table at most a few times the size of the list, else the pairs.
  if (lowest >= 0 && static_cast<std::size_t>(highest) <= 4 * listed.size() + 1024) {
    positions.by_index.assign(static_cast<std::size_t>(highest) + 1, -1);
    for (std::size_t i = 0; i < listed.size(); ++i) {
      int& at = positions.by_index[static_cast<std::size_t>(listed[i]->index)];
      if (at < 0) at = static_cast<int>(i);
    }
    return;
  }
  positions.sorted.reserve(listed.size());
  for (std::size_t i = 0; i < listed.size(); ++i)
    positions.sorted.emplace_back(listed[i]->index, static_cast<int>(i));
  // By index, then position: the first of a repeated index comes first.
  std::sort(positions.sorted.begin(), positions.sorted.end());
}

int PositionOfIndex(const ListedPositions& positions, std::int32_t index) {
  if (!positions.by_index.empty() || positions.sorted.empty()) {
    if (index < 0 || static_cast<std::size_t>(index) >= positions.by_index.size()) return -1;
    return positions.by_index[static_cast<std::size_t>(index)];
  }
  const auto found = std::lower_bound(positions.sorted.begin(), positions.sorted.end(),
                                      std::pair<std::int32_t, int>(index, -1));
  return found != positions.sorted.end() && found->first == index ? found->second : -1;
}

void StartNavigation(NavigationState& state, std::vector<const FunctionElement*> listed) {
  state.listed = std::move(listed);
  SetListedPositions(state.position_of, state.listed);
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
