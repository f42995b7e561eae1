// Navigation in the browser: following a parent or a child to its own entry,
// going back and forward among the functions chosen, type-ahead in the lists
// and copying a name. The dialog procedure turns keys and double-clicks into
// these calls; what they do is decided here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialog_ops.h"
#include "function_list.h"

// The keys of the lists that navigation answers.
enum class ListKey {
  kEnter,    // Enter: describe (Functions) or follow (Parents, Children)
  kBack,     // Backspace or Alt+Left: the function chosen before
  kForward,  // Alt+Right: the function left by kBack
  kCopy,     // Ctrl+C: the selected name to the clipboard
  kFind,     // Ctrl+F: the find box
};

// For a refill: the functions now listed in Functions, in list order. The
// history starts anew and the type-ahead text is forgotten.
void StartNavigation(std::vector<const FunctionElement*> listed);

// The functions listed in Functions, in list order, as of the last refill.
const std::vector<const FunctionElement*>& ListedFunctions();

// An ASCII letter in lower case, any other byte as it is.
inline char LowerCaseAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The element that has the entry of gprof index `index`, or nullptr when the
// report on show has none; constant time on average.
const FunctionElement* EntryOf(std::int32_t index);

// Notes that the function at `position` of Functions has been chosen: the
// history drops what lay ahead of the current choice and gains this one,
// unless it is the current choice already (a second click on it).
void RecordChoice(int position);

// Makes the function at `position` of Functions the chosen one, exactly as
// choosing it there would: selected, scrolled into view and described.
void ChooseListedFunction(DialogHandle dialog, int position);

// Follows the selected item of Parents or Children to that function's own
// entry; rings the bell and changes nothing when it has none.
void FollowSelectedArc(DialogHandle dialog, int list_id);

// A key in list `list_id`; returns whether it was used.
bool OnListKey(DialogHandle dialog, int list_id, ListKey key);

// A character typed in list `list_id` at `time_ms` (any clock in
// milliseconds): the selection moves to the next item whose name starts with
// the text typed so far, compared without regard to case; the text starts
// anew after a second's pause.
void OnListCharacter(DialogHandle dialog, int list_id, char character, std::uint32_t time_ms);

// The name of item `position` of list `list_id` ("" for no such item).
const std::string& ListItemName(int list_id, int position);
