// The find box: as the user types part of a name, it lists the functions of
// Functions whose name holds that text, case ignored, and the user chooses
// one of them. The box is a dialog of its own (template FINDDLG); its
// procedure calls these.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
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

// A text searched for in names, ASCII letters in lower case, with the shifts
// of Horspool's search: how far the search may move on when the byte under
// the text's last one is this (folded) byte. Each name is searched where it
// lies; a lower-case copy of every name took as much memory again as the
// names, which a report of millions of functions did not have.
struct FoldedText {
  std::string lower;                     // the text, ASCII letters in lower case
  std::array<std::size_t, 256> shift{};  // by folded byte: how far to move on
};
FoldedText FoldText(const std::string& text);
// Whether `name` holds the text, ASCII letters compared without regard to
// case and every other byte as it is; every name holds "".
bool HoldsFolded(std::string_view name, const FoldedText& wanted);

// How the box draws the match at `position` of Functions: its name as shown
// (shown_names.h) and its "[index]", the name cut in the middle with "…"
// (CutNameInMiddle) to the longest that `fits` accepts with the index
// after it, so matches that share a long start stay apart and keep their
// index; and its self and total time as the lists print them.
std::string FitFindItemName(const Browser& browser, int position,
                            const std::function<bool(const std::string&)>& fits);
struct FindItemFigures {
  std::string self;   // "0.05"; "" where the report has no time
  std::string total;  // self + children
};
FindItemFigures FindFigures(const Browser& browser, int position);
// The figures' header over the box's list, as the columns stand.
inline constexpr const char* kFindSelfTitle = "Self (s)";
inline constexpr const char* kFindTotalTitle = "Total (s)";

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
