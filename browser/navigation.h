// What navigation in the browser keeps between events: the functions listed
// in Functions and where each gprof index stands there, the history of the
// functions chosen, and the text typed for type-ahead. The refill and the
// selection changes note what they show here; list_keys.h acts on it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "function_list.h"

// Where each gprof index stands in Functions. gprof numbers its functions
// from 1 on, so a table by index answers with one read and is built with one
// pass over the list (a hash map of a million entries took 0.2 s under Wine
// to build and as long again to free); indices spread far wider than the
// functions listed are kept as sorted pairs instead.
struct ListedPositions {
  std::vector<int> by_index;                         // position of index i at i; -1 for none
  std::vector<std::pair<std::int32_t, int>> sorted;  // (index, position), by index
};

struct NavigationState {
  // The functions listed in Functions, in list order, as of the last refill.
  std::vector<const FunctionElement*> listed;
  ListedPositions position_of;  // gprof index -> position in Functions
  std::vector<int> history;     // positions in Functions, in the order chosen
  std::size_t current = 0;      // the history entry on show; history.size() when empty
  std::string typed;            // type-ahead text so far
  std::uint32_t typed_at = 0;   // when its last character came
};

// Notes where each function of `listed` stands; a report that repeats an
// index keeps its first entry, as the name table does.
void SetListedPositions(ListedPositions& positions,
                        const std::vector<const FunctionElement*>& listed);
// The position in Functions of gprof index `index`; -1 when none is listed.
int PositionOfIndex(const ListedPositions& positions, std::int32_t index);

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
