// The keys of the browser and its views, in one place: F1 shows them in a
// box, the right-click menu names its items' keys from them, and the README
// lists the same.
#pragma once

#include <string>

// One key (or a few that do the same) and what it does.
struct KeyHelp {
  const char* keys;    // as the user presses it: "Ctrl+F", "Backspace, Alt+Left"
  const char* action;  // what it does, in a few words
};

// Where the keys work: the three lists of the browser, or Functions by time.
struct KeyGroup {
  const char* title;    // "In the lists", "In Functions by time"
  const KeyHelp* keys;  // the keys, in the order shown
  int count;            // how many
};

// The groups, in the order the box lists them.
int KeyGroupCount();
const KeyGroup& KeyGroupAt(int group);

// The caption and text of F1's box: each group's title, then one line per
// key, the key and its action apart by a tab (a message box expands tabs).
inline constexpr const char* kKeysCaption = "Keys";
std::string KeysHelpText();
