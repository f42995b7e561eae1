// Matching function names for the find box and filling its list.
#include "find.h"

#include <array>
#include <new>
#include <string_view>

#include "browser_state.h"
#include "control_ids.h"
#include "function_list.h"
#include "navigation.h"
#include "text_format.h"

namespace {

// What the box says when memory runs out while it lists the matches.
constexpr const char* kFindOutOfMemoryText = "Not enough memory to search";

// The text searched for, its ASCII letters in lower case, with the shifts
// of Horspool's search: how far the search may move on when the byte under
// the text's last one is this (folded) byte. Each name is searched where it
// lies; a lower-case copy of every name took as much memory again as the
// names, which a report of millions of functions did not have.
struct FoldedText {
  std::string lower;                     // the text, ASCII letters in lower case
  std::array<std::size_t, 256> shift{};  // by folded byte: how far to move on
};

FoldedText FoldText(const std::string& text) {
  FoldedText folded;
  folded.lower = text;
  for (char& c : folded.lower) c = LowerCaseAscii(c);
  const std::size_t length = folded.lower.size();
  folded.shift.fill(length);
  for (std::size_t i = 0; i + 1 < length; ++i) {
    folded.shift[static_cast<unsigned char>(folded.lower[i])] = length - 1 - i;
  }
  return folded;
}

// Whether `name` holds the text, ASCII letters compared without regard to
// case and every other byte as it is.
bool HoldsFolded(std::string_view name, const FoldedText& wanted) {
  const std::size_t length = wanted.lower.size();
  if (length == 0) return true;
  const char last = wanted.lower[length - 1];
  for (std::size_t at = 0; at + length <= name.size();) {
    const char under_last = LowerCaseAscii(name[at + length - 1]);
    if (under_last == last) {
      std::size_t i = 0;
      while (i + 1 < length && LowerCaseAscii(name[at + i]) == wanted.lower[i]) ++i;
      if (i + 1 == length) return true;
    }
    at += wanted.shift[static_cast<unsigned char>(under_last)];
  }
  return false;
}

void ShowMatches(const Browser& browser, DialogPort& box, const FindMatches& matches) {
  const auto& listed = browser.navigation.listed;
  box.BeginListUpdate(IDC_FIND_LIST, static_cast<int>(matches.positions.size()));
  box.EmptyList(IDC_FIND_LIST);
  int shown = 0;
  for (const int position : matches.positions) {
    const FunctionElement* function = listed[static_cast<std::size_t>(position)];
    // The index tells apart two static functions of one name.
    const std::string item = FormatText("%s [%d]", function->name.c_str(), function->index);
    if (!box.AppendListItem(IDC_FIND_LIST, item.c_str(), position)) break;
    ++shown;
  }
  box.EndListUpdate(IDC_FIND_LIST);
  box.SelectFirstItem(IDC_FIND_LIST);
  box.SetControlText(IDC_FIND_STATUS, FindStatusText(shown, matches.total).c_str());
}

}  // namespace

FindMatches FindFunctions(const Browser& browser, const std::string& text, int limit) {
  const FoldedText wanted = FoldText(text);
  const auto& listed = browser.navigation.listed;
  FindMatches matches;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (!HoldsFolded(listed[i]->name, wanted)) continue;
    if (matches.total < limit) matches.positions.push_back(static_cast<int>(i));
    ++matches.total;
  }
  return matches;
}

std::string FindStatusText(int shown, int total) {
  if (total == 1) return "1 function matches";
  if (shown == total) return FormatText("%d functions match", total);
  return FormatText("%d functions match; the first %d are listed", total, shown);
}

void OnFindBoxCreated(const Browser& browser, DialogPort& box) {
  OnFindTextChanged(browser, box, "");
}

void OnFindTextChanged(const Browser& browser, DialogPort& box, const std::string& text) {
  try {
    ShowMatches(browser, box, FindFunctions(browser, text, kFindListLimit));
  } catch (const std::bad_alloc&) {
    // The list's copies of the items may not fit: the box stays, empty, for
    // a text that matches fewer functions.
    box.EmptyList(IDC_FIND_LIST);
    box.EndListUpdate(IDC_FIND_LIST);
    box.SetControlText(IDC_FIND_STATUS, kFindOutOfMemoryText);
  }
}

int FindBoxChoice(DialogPort& box) {
  ListSelection selection = box.GetListSelection(IDC_FIND_LIST);
  if (selection.selected) return static_cast<int>(selection.value);
  box.SelectFirstItem(IDC_FIND_LIST);
  selection = box.GetListSelection(IDC_FIND_LIST);
  return selection.selected ? static_cast<int>(selection.value) : -1;
}
