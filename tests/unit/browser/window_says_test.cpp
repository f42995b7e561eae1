// What the window says of itself: its caption names the report, F1 lists
// the keys, the lists' right-click menu and its commands, and the short
// names of Ctrl+N in the panels and the views while the tooltips keep the
// whole names.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser.h"
#include "browser_test_support.h"
#include "control_ids.h"
#include "keys_help.h"
#include "list_keys.h"
#include "list_menu.h"
#include "memory_message_box.h"
#include "times_view.h"
#include "tooltips.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// main [1] calls Stack<int>::push(int) [2]; push calls the library's
// operator new [3], which has no entry of its own.
std::vector<ReportEntry> TemplateCase() {
  return {
      {1, "main", "", {}, {{2, "ns::Stack<int>::push(int const&)", "2/2"}}},
      {2,
       "ns::Stack<int>::push(int const&)",
       "2",
       {{1, "main", "2/2"}},
       {{3, "operator new(unsigned long)", "2/2"}}},
  };
}

class WindowSaysTest : public BrowserTest {
 protected:
  void OpenTemplateCase() {
    AnswerFileDialog(dialog, WriteFile("sqlite3.full.txt", GprofReport(TemplateCase())));
    PressButton(dialog, IDC_OPEN_FILE);
    DeliverPosted(dialog);
    ForgetMessageBoxes();
  }
};

TEST_F(WindowSaysTest, TheCaptionNamesTheReportsFileWithoutItsFolder) {
  EXPECT_EQ(dialog.caption, "Function Call Tree");
  OpenTemplateCase();
  EXPECT_EQ(dialog.caption, "Function Call Tree - sqlite3.full.txt");
  PressButton(dialog, IDC_CLOSE_FILE);
  DeliverPosted(dialog);
  EXPECT_EQ(dialog.caption, "Function Call Tree");
}

TEST_F(WindowSaysTest, F1ListsEveryKeyOfTheListsAndTheTimesView) {
  OpenTemplateCase();
  EXPECT_TRUE(PressListKey(dialog, IDC_CHILDREN, ListKey::kKeys));
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].caption, "Keys");
  const std::string& text = ShownMessageBoxes()[0].text;
  for (const char* key : {"Ctrl+F\t", "Ctrl+T\t", "Ctrl+B\t", "Ctrl+D\t", "Ctrl+U\t", "Ctrl+N\t",
                          "Ctrl+C\t", "Ctrl+A\t", "Alt+Right\t", "Backspace, Alt+Left\t",
                          "Enter, double-click\t", "F1\t", "In Functions by time:\r\n"}) {
    EXPECT_THAT(text, HasSubstr(key));
  }
  // Every line that names a key says what it does.
  for (int group = 0; group < KeyGroupCount(); ++group) {
    const KeyGroup& keys = KeyGroupAt(group);
    for (int i = 0; i < keys.count; ++i) {
      EXPECT_THAT(text,
                  HasSubstr(std::string(keys.keys[i].keys) + "\t" + keys.keys[i].action + "\r\n"));
    }
  }
}

// The menu's items, as "text (enabled, checked)".
std::vector<std::string> MenuOf(Browser& browser, int list_id) {
  std::vector<std::string> items;
  for (const ListMenuItem& item : ListMenuItems(browser, list_id)) {
    items.push_back(item.command == 0 ? "-"
                                      : item.text + (item.enabled ? "" : " (disabled)") +
                                            (item.checked ? " (checked)" : ""));
  }
  return items;
}

TEST_F(WindowSaysTest, TheRightClickMenuActsOnTheItemClicked) {
  OpenTemplateCase();  // main chosen; its child push
  OnListRightClick(browser, IDC_CHILDREN, 0);
  EXPECT_EQ(dialog.focus, IDC_CHILDREN);
  EXPECT_EQ(dialog.lists[IDC_CHILDREN].selected, 0);
  EXPECT_EQ(ControlText(dialog, IDC_ARC_PANEL),
            "Child Function : ns::Stack<int>::push(int const&)");
  EXPECT_THAT(MenuOf(browser, IDC_CHILDREN),
              ElementsAre("&Follow\tEnter", "Call &tree from here\tCtrl+D",
                          "C&allers of this\tCtrl+U", "&Copy name\tCtrl+C", "-",
                          "F&ind\u2026\tCtrl+F", "&Short names\tCtrl+N", "&Keys\tF1"));

  EXPECT_TRUE(OnListMenuCommand(browser, IDC_CHILDREN, IDM_COPY_NAME));
  EXPECT_EQ(dialog.clipboard, "ns::Stack<int>::push(int const&)");
  // The call trees of the item clicked: in Children, of the callee.
  EXPECT_TRUE(OnListMenuCommand(browser, IDC_CHILDREN, IDM_CALL_TREE_FROM));
  EXPECT_EQ(dialog.call_tree.shown, 1);
  EXPECT_EQ(dialog.call_tree.view.direction, TreeDirection::kCallees);
  EXPECT_EQ(dialog.call_tree.view.root_name, "ns::Stack<int>::push(int const&)");
  EXPECT_TRUE(OnListMenuCommand(browser, IDC_CHILDREN, IDM_CALLERS_OF));
  EXPECT_EQ(dialog.call_tree.shown, 2);
  EXPECT_EQ(dialog.call_tree.view.direction, TreeDirection::kCallers);
  EXPECT_EQ(dialog.call_tree.view.root_name, "ns::Stack<int>::push(int const&)");
  EXPECT_EQ(dialog.bells, 0);
  EXPECT_TRUE(OnListMenuCommand(browser, IDC_CHILDREN, IDM_FOLLOW));
  EXPECT_EQ(browser.current_function->name, "ns::Stack<int>::push(int const&)");

  // push's child has no entry to follow to; Functions has no Follow.
  OnListRightClick(browser, IDC_CHILDREN, 0);
  EXPECT_EQ(MenuOf(browser, IDC_CHILDREN).front(), "&Follow\tEnter (disabled)");
  EXPECT_EQ(MenuOf(browser, IDC_FUNCTIONS).front(), "Call &tree from here\tCtrl+D");
  // Off the items of an empty list: nothing to act on.
  ClearSelection(dialog, IDC_PARENTS);
  OnListRightClick(browser, IDC_PARENTS, -1);
  EXPECT_THAT(MenuOf(browser, IDC_PARENTS),
              ElementsAre("&Follow\tEnter (disabled)", "Call &tree from here\tCtrl+D (disabled)",
                          "C&allers of this\tCtrl+U (disabled)", "&Copy name\tCtrl+C (disabled)",
                          "-", "F&ind\u2026\tCtrl+F", "&Short names\tCtrl+N", "&Keys\tF1"));
  EXPECT_TRUE(OnListMenuCommand(browser, IDC_PARENTS, IDM_KEYS));
  EXPECT_EQ(ShownMessageBoxes().back().caption, "Keys");
  EXPECT_FALSE(OnListMenuCommand(browser, IDC_PARENTS, IDC_OPEN_FILE));
}

TEST_F(WindowSaysTest, ShortNamesShowInThePanelsAndViewsButNotInTheTooltips) {
  OpenTemplateCase();
  ChooseItem(dialog, IDC_FUNCTIONS, 1);  // push
  ChooseItem(dialog, IDC_CHILDREN, 0);   // operator new
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kTimes);
  const int redraws = dialog.figure_redraws;

  EXPECT_TRUE(OnListMenuCommand(browser, IDC_FUNCTIONS, IDM_SHORT_NAMES));
  EXPECT_EQ(dialog.figure_redraws, redraws + 1) << "the lists draw their names again";
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), "Function : ns::Stack::push");
  EXPECT_EQ(ControlText(dialog, IDC_ARC_PANEL), "Child Function : operator new");
  EXPECT_THAT(ControlText(dialog, IDC_ARC_TEXT), HasSubstr("operator new"));
  EXPECT_THAT(ControlText(dialog, IDC_ARC_TEXT), ::testing::Not(HasSubstr("unsigned")));
  EXPECT_THAT(TimesColumnTexts(dialog, TimesColumn::kName),
              ElementsAre("main [1]", "ns::Stack::push [2]"));
  EXPECT_EQ(MenuOf(browser, IDC_FUNCTIONS)[5], "&Short names\tCtrl+N (checked)");
  // The tooltip, the list box's items and the clipboard keep the whole name.
  EXPECT_THAT(ListItemTip(browser, IDC_FUNCTIONS, 1),
              HasSubstr("ns::Stack<int>::push(int const&)"));
  EXPECT_EQ(ItemTexts(dialog, IDC_FUNCTIONS)[1], "ns::Stack<int>::push(int const&)");
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kCopy);
  EXPECT_EQ(dialog.clipboard, "ns::Stack<int>::push(int const&)");

  // Ctrl+N again: whole names.
  EXPECT_TRUE(PressListKey(dialog, IDC_FUNCTIONS, ListKey::kShortNames));
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), "Function : ns::Stack<int>::push(int const&)");
  EXPECT_THAT(TimesColumnTexts(dialog, TimesColumn::kName),
              ElementsAre("main [1]", "ns::Stack<int>::push(int const&) [2]"));
}

}  // namespace
