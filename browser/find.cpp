// Matching function names for the find box and filling its list.
#include "find.h"

#include <new>
#include <string_view>

#include "browser_state.h"
#include "control_ids.h"
#include "fit_names.h"
#include "function_list.h"
#include "navigation.h"
#include "shown_names.h"
#include "text_format.h"

namespace {

// What the box says when memory runs out while it lists the matches.
constexpr const char* kFindOutOfMemoryText = "Not enough memory to search";

// Fills the list between BeginListUpdate and EndListUpdate and selects the first row only once the
// fill has ended. Each row carries its position in Functions as its value, which FindBoxChoice
// later hands back.
void ShowMatches(const Browser& browser, DialogPort& box, const FindMatches& matches) {
  const auto& listed = browser.navigation.listed;
  box.BeginListUpdate(IDC_FIND_LIST, static_cast<int>(matches.positions.size()));
  box.EmptyList(IDC_FIND_LIST);
  int shown = 0;
  for (const int position : matches.positions) {
    const FunctionElement* function = listed[static_cast<std::size_t>(position)];
    // The index tells apart two static functions of one name.
    const std::string item = FormatText("%s [%d]", function->name.c_str(), function->index);
    // A refused row ends the fill, but the rows before it stay. `shown` then falls short of the
    // total, so the status line tells how many are really listed.
    if (!box.AppendListItem(IDC_FIND_LIST, item.c_str(), position)) break;
    ++shown;
  }
  box.EndListUpdate(IDC_FIND_LIST);
  box.SelectFirstItem(IDC_FIND_LIST);
  box.SetControlText(IDC_FIND_STATUS, FindStatusText(shown, matches.total).c_str());
}

}  // namespace

FoldedText FoldText(const std::string& text) {
  FoldedText folded;
  folded.lower = text;
  for (char& c : folded.lower) c = LowerCaseAscii(c);
  const std::size_t length = folded.lower.size();
  // A byte that is nowhere in the text lets the search skip the text's whole length.
  folded.shift.fill(length);
  // The last byte is left out, or its shift would be 0 and the search would stand still. A
  // repeated byte keeps its later, smaller shift. "main" gives m 3, a 2, i 1, and 4 for n and the
  // rest.
  for (std::size_t i = 0; i + 1 < length; ++i) {
    folded.shift[static_cast<unsigned char>(folded.lower[i])] = length - 1 - i;
  }
  return folded;
}

bool HoldsFolded(std::string_view name, const FoldedText& wanted) {
  const std::size_t length = wanted.lower.size();
  if (length == 0) return true;
  const char last = wanted.lower[length - 1];
  // A name shorter than the text never enters the loop. "main" in "domain": the byte under the
  // last one is first "a", which moves the search on by 2, and there all four bytes match.
  for (std::size_t at = 0; at + length <= name.size();) {
    const char under_last = LowerCaseAscii(name[at + length - 1]);
    if (under_last == last) {
      std::size_t i = 0;
      while (i + 1 < length && LowerCaseAscii(name[at + i]) == wanted.lower[i]) ++i;
      if (i + 1 == length) return true;
    }
    // The shift is at least 1, so the loop ends. The cast keeps bytes above 127 from becoming
    // negative indexes where char is signed.
    at += wanted.shift[static_cast<unsigned char>(under_last)];
  }
  return false;
}

std::string FitFindItemName(const Browser& browser, int position,
                            const std::function<bool(const std::string&)>& fits) {
  const auto& listed = browser.navigation.listed;
  if (position < 0 || static_cast<std::size_t>(position) >= listed.size()) return "";
  const FunctionElement& function = *listed[static_cast<std::size_t>(position)];
  const std::string name = ShownName(browser, function.name);
  const std::string index = FormatText(" [%d]", function.index);
  if (fits(name + index)) return name + index;
  // The longest cut that fits, between one code point (taken when nothing
  // fits) and the whole name less one.
  std::size_t low = 1;
  std::size_t high = 1;
  for (const char c : name) {
    // Counts code points by skipping UTF-8 continuation bytes, so a cut is measured in characters,
    // not bytes.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++high;
  }
  // `high` started at 1, so taking 2 off leaves the code points less one: a name of 10 counts to
  // 11 and gives 9.
  high = high > 2 ? high - 2 : 1;
  while (low < high) {
    // Rounded up so that `low` moves on when two lengths are left: with 1 and 2 the middle is 2.
    // Rounded down it would stay 1, and the loop would not end once that fits.
    const std::size_t middle = low + (high - low + 1) / 2;
    if (fits(CutNameInMiddle(name, middle) + index)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return CutNameInMiddle(name, low) + index;
}

FindItemFigures FindFigures(const Browser& browser, int position) {
  const auto& listed = browser.navigation.listed;
  if (position < 0 || static_cast<std::size_t>(position) >= listed.size()) return {};
  const FunctionElement& function = *listed[static_cast<std::size_t>(position)];
  if (IsAbsent(function.self_seconds)) return {};
  return {SecondsText(function.self_seconds),
          SecondsText(PrintedSum(function.self_seconds, function.children_seconds))};
}

// Searches the name as the report has it, not as ShownName gives it for drawing.
FindMatches FindFunctions(const Browser& browser, const std::string& text, int limit) {
  const FoldedText wanted = FoldText(text);
  const auto& listed = browser.navigation.listed;
  FindMatches matches;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (!HoldsFolded(listed[i]->name, wanted)) continue;
    // Past the limit matches are still counted but not kept: 2500 matches with a limit of 1000
    // give 1000 positions and a total of 2500.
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
    // An exception during the fill skips the EndListUpdate in ShowMatches, so the update is ended
    // here.
    box.EndListUpdate(IDC_FIND_LIST);
    box.SetControlText(IDC_FIND_STATUS, kFindOutOfMemoryText);
  }
}

int FindBoxChoice(DialogPort& box) {
  ListSelection selection = box.GetListSelection(IDC_FIND_LIST);
  if (selection.selected) return static_cast<int>(selection.value);
  // With nothing selected the first row is tried, and the selection is read again because an empty
  // list still has none, which gives -1.
  box.SelectFirstItem(IDC_FIND_LIST);
  selection = box.GetListSelection(IDC_FIND_LIST);
  return selection.selected ? static_cast<int>(selection.value) : -1;
}
