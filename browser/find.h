// The find box: as the user types part of a name, it lists the functions of
// Functions whose name holds that text, case ignored, and the user chooses
// one of them. The box is a dialog of its own (template FINDDLG); its
// procedure calls these.
#pragma once

#include <string>
#include <vector>

#include "dialog_port.h"

struct Browser;  // browser_state.h

// The most functions the box lists at once: filling a list box costs about
// 5 microseconds an item under Wine, and a name shared by thousands of
// functions is narrowed by typing more of it, not by scrolling.
inline constexpr int kFindListLimit = 1000;

struct FindMatches {
  std::vector<int> positions;  // positions in Functions, in list order, at most the limit
  int total = 0;               // how many functions match in all
};

// The functions listed in Functions whose name holds `text` (UTF-8), case
// ignored for ASCII letters; "" matches every function.
FindMatches FindFunctions(const Browser& browser, const std::string& text, int limit);

// What the box's status line says of `shown` matches out of `total`.
std::string FindStatusText(int shown, int total);

// The box has been created, with an empty text: lists every function, up to
// the limit.
void OnFindBoxCreated(const Browser& browser, DialogPort& box);
// The text typed so far has changed: lists the functions that match.
void OnFindTextChanged(const Browser& browser, DialogPort& box, const std::string& text);
// What Enter or a double-click chooses: the selected match, else the first
// one; its position in Functions, or -1 when nothing matches.
int FindBoxChoice(DialogPort& box);
