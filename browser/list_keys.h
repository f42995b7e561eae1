// Navigation in the browser: following a parent or a child to its own entry,
// going back and forward among the functions chosen, type-ahead in the lists,
// copying a name and the find box. The dialog procedure turns keys and
// double-clicks into these calls; what they do is decided here.
#pragma once

#include <cstdint>

struct Browser;  // browser_state.h

// The keys of the lists that navigation answers.
enum class ListKey {
  kEnter,       // Enter: describe (Functions) or follow (Parents, Children)
  kBack,        // Backspace or Alt+Left: the function chosen before
  kForward,     // Alt+Right: the function left by kBack
  kCopy,        // Ctrl+C: the selected name to the clipboard
  kFind,        // Ctrl+F: the find box
  kTimes,       // Ctrl+T: the "Functions by time" view
  kBase,        // Ctrl+B: compare against a base report, or end the comparison
  kTree,        // Ctrl+D: the call tree from the chosen function (call_tree_view.h)
  kCallers,     // Ctrl+U: the tree of its callers
  kKeys,        // F1: the box that lists every key
  kShortNames,  // Ctrl+N: short names in the lists, panels and views, or whole again
};

// Makes the function at `position` of Functions the chosen one, exactly as
// choosing it there would: selected, scrolled into view and described.
void ChooseListedFunction(Browser& browser, int position);

// Follows the selected item of Parents or Children to that function's own
// entry; rings the bell and changes nothing when it has none.
void FollowSelectedArc(Browser& browser, int list_id);

// A key in list `list_id`; returns whether it was used.
bool OnListKey(Browser& browser, int list_id, ListKey key);

// A character typed in list `list_id` at `time_ms` (any clock in
// milliseconds): the selection moves to the next item whose name starts with
// the text typed so far, compared without regard to case; the text starts
// anew after a second's pause.
void OnListCharacter(Browser& browser, int list_id, char character, std::uint32_t time_ms);
