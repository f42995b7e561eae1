// What navigation in the browser keeps between events: the functions listed
// in Functions and where each gprof index stands there, the history of the
// functions chosen, and the text typed for type-ahead. The refill and the
// selection changes note what they show here; list_keys.h acts on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "function_list.h"

struct NavigationState {
  // The functions listed in Functions, in list order, as of the last refill.
  std::vector<const FunctionElement*> listed;
  std::unordered_map<std::int32_t, int> position_of;  // gprof index -> position in Functions
  std::vector<int> history;                           // positions in Functions, in the order chosen
  std::size_t current = 0;     // the history entry on show; history.size() when empty
  std::string typed;           // type-ahead text so far
  std::uint32_t typed_at = 0;  // when its last character came
};

// For a refill: the functions now listed in Functions, in list order. The
// history starts anew and the type-ahead text is forgotten.
void StartNavigation(NavigationState& navigation, std::vector<const FunctionElement*> listed);

// An ASCII letter in lower case, any other byte as it is.
inline char LowerCaseAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` starts with `prefix`, ASCII letters compared without
// regard to case and every other byte as it is.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

// Notes that the function at `position` of Functions has been chosen: the
// history drops what lay ahead of the current choice and gains this one,
// unless it is the current choice already (a second click on it).
void RecordChoice(NavigationState& navigation, int position);

// Moves the history's current choice to the one before it (back) or after it
// (forward) and returns its position in Functions; -1, moving nothing, when
// there is none.
int StepBackInHistory(NavigationState& navigation);
int StepForwardInHistory(NavigationState& navigation);

// Adds `character`, typed at `time_ms` (any clock in milliseconds), to the
// type-ahead text, which starts anew after a second's pause; returns the text.
const std::string& TypeAheadText(NavigationState& navigation, char character,
                                 std::uint32_t time_ms);
