// The key list that F1 shows.
#include "keys_help.h"

namespace {

// Rows appear in the box in this order. A key that means something else in another view has a row
// in that view's table too: Enter follows an arc here but chooses a function in the other two. The
// Escape row tells what HandleCommand does with that key.
constexpr KeyHelp kListKeys[] = {
    {"Enter, double-click", "follow the arc (Parents, Children); describe (Functions)"},
    {"Backspace, Alt+Left", "back to the function chosen before"},
    {"Alt+Right", "forward again"},
    {"Letters", "the next name that starts with them"},
    {"Ctrl+F", "find a function by part of its name"},
    {"Ctrl+T", "Functions by time"},
    {"Ctrl+D", "call tree from the selected function"},
    {"Ctrl+U", "callers of the selected function"},
    {"Ctrl+B", "compare against a base report; again, end the comparison"},
    {"Ctrl+C", "copy the selected name"},
    {"Ctrl+N", "short names, or whole names again"},
    {"Right click, Shift+F10", "what can be done with the item"},
    {"Tab, Shift+Tab", "the next or previous list or button"},
    {"Alt+O, Alt+R, Alt+C, Alt+E", "Open File, Run, Close File, Exit"},
    {"Escape", "Exit; while a report is read, stop the read"},
    {"F1", "this list"},
};

constexpr KeyHelp kTimesKeys[] = {
    {"Enter, double-click", "choose the function in the browser"},
    {"Click on a header", "sort by that column; again, the other way"},
    {"Letters", "the next name that starts with them"},
    {"Ctrl+A", "select every row"},
    {"Ctrl+C", "copy the selected rows, tab-separated"},
    {"Tab", "between the filter and the list"},
    {"Escape", "close the view"},
};

constexpr KeyHelp kTreeKeys[] = {
    {"Right, +", "open the row"},
    {"Left, -", "close the row, or go to its parent"},
    {"*", "open the hottest path to its end"},
    {"Enter, double-click", "choose the function in the browser"},
    {"H", "hide the function (its time stays with its callers)"},
    {"Shift+H", "show the hidden functions again"},
    {"Click on a header", "sort every level by that column; again, the other way"},
    {"Escape", "close the tree"},
};

// The counts are taken here, where the tables are still arrays; through the `keys` pointer of a
// KeyGroup, sizeof would give the size of a pointer. A row added to a table is counted by itself,
// but a new table shows only once it has an entry here.
constexpr KeyGroup kGroups[] = {
    {"In the lists", kListKeys, static_cast<int>(sizeof kListKeys / sizeof kListKeys[0])},
    {"In Functions by time", kTimesKeys,
     static_cast<int>(sizeof kTimesKeys / sizeof kTimesKeys[0])},
    {"In a call tree", kTreeKeys, static_cast<int>(sizeof kTreeKeys / sizeof kTreeKeys[0])},
};

}  // namespace

int KeyGroupCount() { return static_cast<int>(sizeof kGroups / sizeof kGroups[0]); }

// `group` must be from 0 to KeyGroupCount() - 1. The reference is to a constant table and stays
// valid as long as the program runs.
const KeyGroup& KeyGroupAt(int group) { return kGroups[group]; }

std::string KeysHelpText() {
  std::string text;
  for (int group = 0; group < KeyGroupCount(); ++group) {
    const KeyGroup& keys = KeyGroupAt(group);
    // Every key line already ends its own line, so this extra line break leaves an empty line
    // between groups and none above the first.
    if (!text.empty()) text += "\r\n";
    text += keys.title;
    text += ":\r\n";
    for (int i = 0; i < keys.count; ++i) {
      text += keys.keys[i].keys;
      text += "\t";
      text += keys.keys[i].action;
      text += "\r\n";
    }
  }
  return text;
}
