// Matching function names for the find box and filling its list.
#include "find.h"

#include "control_ids.h"
#include "function_list.h"
#include "navigation.h"
#include "text_format.h"

namespace {

void ShowMatches(DialogHandle box, const FindMatches& matches) {
  const auto& listed = ListedFunctions();
  BeginListUpdate(box, IDC_FIND_LIST, static_cast<int>(matches.positions.size()));
  EmptyList(box, IDC_FIND_LIST);
  int shown = 0;
  for (const int position : matches.positions) {
    const FunctionElement* function = listed[static_cast<std::size_t>(position)];
    // The index tells apart two static functions of one name.
    const std::string item = FormatText("%s [%d]", function->name.c_str(), function->index);
    if (!AppendListItem(box, IDC_FIND_LIST, item.c_str(), position)) break;
    ++shown;
  }
  EndListUpdate(box, IDC_FIND_LIST);
  SelectFirstItem(box, IDC_FIND_LIST);
  SetControlText(box, IDC_FIND_STATUS, FindStatusText(shown, matches.total).c_str());
}

}  // namespace

FindMatches FindFunctions(const std::string& text, int limit) {
  const std::string wanted = LowerCaseAscii(text);
  const std::vector<std::string>& names = LowerCaseNames();
  FindMatches matches;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i].find(wanted) == std::string::npos) continue;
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

void OnFindBoxCreated(DialogHandle box) { OnFindTextChanged(box, ""); }

void OnFindTextChanged(DialogHandle box, const std::string& text) {
  ShowMatches(box, FindFunctions(text, kFindListLimit));
}

int FindBoxChoice(DialogHandle box) {
  ListSelection selection = GetListSelection(box, IDC_FIND_LIST);
  if (selection.selected) return static_cast<int>(selection.value);
  SelectFirstItem(box, IDC_FIND_LIST);
  selection = GetListSelection(box, IDC_FIND_LIST);
  return selection.selected ? static_cast<int>(selection.value) : -1;
}
