// The call tree view with real mouse and keyboard input, on the sample
// report: Ctrl+D's first level against the report's arcs, Right and Left,
// "*" down the hottest path to a leaf, H and Shift+H with the line that says
// what is hidden, Enter and a double-click choosing in the browser, Ctrl+U's
// first level against the report's parent lines in the same window, Escape,
// and Close File closing the view with its report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_ids.h"
#include "gui_test_support.h"

namespace {

using Strings = std::vector<std::string>;

constexpr const char* kFromEvaluate = "Call tree from evaluate - estimated from call counts";
constexpr const char* kCallersOfNextToken = "Callers of next_token - estimated from call counts";
constexpr const char* kNothingHidden =
    "H hides the selected function (its time stays with its callers)";
// The list view's columns and the line over it.
enum : int { kNameColumn = 0, kTotalColumn = 1, kPercentColumn = 2, kCallsColumn = 4 };
constexpr int kHiddenLineId = 101;

class CallTreeView : public BrowserOnReport {
 protected:
  // Waits until column `column` reads `texts`, top to bottom.
  ::testing::AssertionResult Shows(HWND list, int column, const Strings& texts) {
    Strings shown;
    if (gui::WaitUntil(
            [&] { return (shown = gui::ListViewColumn(started_.app, list, column)) == texts; },
            5000)) {
      return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure() << "column " << column << " shows:";
    for (const std::string& text : shown) failure << " \"" << text << "\"";
    return failure;
  }
  bool Describes(const std::string& name) {
    return gui::WaitUntil([&] { return FunctionCaption(browser_) == "Function : " + name; });
  }
  // Chooses `name` in Functions and presses `key` with Ctrl there.
  void PressInFunctions(const std::string& name, WORD key) {
    const Strings names = gui::ListItems(browser_, IDC_FUNCTIONS);
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == name) gui::SelectListItem(browser_, IDC_FUNCTIONS, static_cast<int>(i));
    }
    ASSERT_TRUE(Describes(name));
    ASSERT_TRUE(gui::FocusControl(browser_, IDC_FUNCTIONS));
    gui::PressKey(browser_, key, {VK_CONTROL});
  }
  // Selects row `row` with the keyboard: Home, then Down.
  void SelectRow(HWND list, int row) {
    gui::PressKey(list, VK_HOME);
    for (int i = 0; i < row; ++i) gui::PressKey(list, VK_DOWN);
    ASSERT_TRUE(gui::WaitUntil([&] { return gui::ListViewSelection(list) == row; }));
  }
};

TEST_F(CallTreeView, KeysWalkTheTreeHideAndChooseAndCtrlUShowsTheCallers) {
  ASSERT_NO_FATAL_FAILURE(Open(gui::WindowsPath(CALLTREE_SAMPLE_REPORT)));
  ASSERT_NO_FATAL_FAILURE(PressInFunctions("evaluate", 'D'));
  HWND view = gui::WaitForWindow(started_.app, kFromEvaluate, 30000);
  ASSERT_NE(view, nullptr);
  HWND list = FindWindowExW(view, nullptr, L"SysListView32", nullptr);
  ASSERT_NE(list, nullptr);

  // evaluate's arcs as the report prints them: 0.01 + 0.09 into the cycle
  // (through parse_expr), 0.01 to next_token.
  ASSERT_TRUE(Shows(list, kNameColumn,
                    {"- evaluate [2]", "    + <cycle 1 as a whole> [3]", "       next_token [4]"}));
  EXPECT_EQ(gui::ListViewColumn(started_.app, list, kTotalColumn),
            (Strings{"0.11", "0.10", "0.01"}));
  EXPECT_EQ(gui::ListViewColumn(started_.app, list, kCallsColumn),
            (Strings{"", "600006", "600006"}));
  EXPECT_EQ(gui::ListViewCell(started_.app, list, 0, kPercentColumn), "100.0");
  EXPECT_EQ(gui::ControlText(view, kHiddenLineId), kNothingHidden);
  EXPECT_EQ(gui::ListViewSelection(list), 0);

  // Left closes, Right opens again.
  gui::PressKey(list, VK_LEFT);
  ASSERT_TRUE(Shows(list, kNameColumn, {"+ evaluate [2]"}));
  gui::PressKey(list, VK_RIGHT);
  ASSERT_TRUE(Shows(list, kNameColumn,
                    {"- evaluate [2]", "    + <cycle 1 as a whole> [3]", "       next_token [4]"}));

  // "*": the cycle, its hottest member, and that member's hottest call.
  gui::TypeKeys(list, "*");
  ASSERT_TRUE(Shows(list, kNameColumn,
                    {"- evaluate [2]", "    - <cycle 1 as a whole> [3]",
                     "        - parse_factor <cycle 1> [5]", "               next_token [4]",
                     "            + apply_op [8]", "        + parse_expr <cycle 1> [6]",
                     "        + parse_term <cycle 1> [7]", "       next_token [4]"}));
  EXPECT_TRUE(gui::WaitUntil([&] { return gui::ListViewSelection(list) == 3; }));

  // H on the cycle: its members come up under evaluate, which keeps its 0.11.
  ASSERT_NO_FATAL_FAILURE(SelectRow(list, 1));
  gui::PressKey(list, 'H');
  EXPECT_TRUE(gui::WaitUntil([&] {
    return gui::ControlText(view, kHiddenLineId) ==
           "Hidden: <cycle 1 as a whole> - Shift+H shows them again";
  }));
  ASSERT_TRUE(
      Shows(list, kNameColumn,
            {"- evaluate [2]", "    - parse_factor <cycle 1> [5]", "           next_token [4]",
             "        + apply_op [8]", "    + parse_expr <cycle 1> [6]",
             "    + parse_term <cycle 1> [7]", "       next_token [4]"}));
  EXPECT_EQ(gui::ListViewCell(started_.app, list, 0, kTotalColumn), "0.11");
  EXPECT_EQ(gui::ListViewSelection(list), 0);
  gui::PressKey(list, 'H', {VK_SHIFT});
  EXPECT_TRUE(
      gui::WaitUntil([&] { return gui::ControlText(view, kHiddenLineId) == kNothingHidden; }));
  ASSERT_TRUE(Shows(list, kNameColumn,
                    {"- evaluate [2]", "    + <cycle 1 as a whole> [3]", "       next_token [4]"}));

  // Enter and a double-click choose in the browser; the view stays.
  ASSERT_NO_FATAL_FAILURE(SelectRow(list, 2));
  gui::PressKey(list, VK_RETURN);
  EXPECT_TRUE(Describes("next_token"));
  ASSERT_TRUE(gui::DoubleClickListViewRow(started_.app, list, 0));
  EXPECT_TRUE(Describes("evaluate"));

  // Ctrl+U: the same window, now of next_token's callers, by their calls
  // as its parent lines print them (the cycle's members' added up).
  ASSERT_NO_FATAL_FAILURE(PressInFunctions("next_token", 'U'));
  EXPECT_EQ(gui::WaitForWindow(started_.app, kCallersOfNextToken, 30000), view);
  ASSERT_TRUE(Shows(list, kNameColumn,
                    {"- next_token [4]", "    + <cycle 1 as a whole> [3]", "    + evaluate [2]"}));
  EXPECT_EQ(gui::ListViewColumn(started_.app, list, kCallsColumn),
            (Strings{"", "7000070", "600006"}));
  EXPECT_EQ(gui::ListViewColumn(started_.app, list, kTotalColumn),
            (Strings{"0.10", "0.09", "0.01"}));

  gui::PressKey(list, VK_ESCAPE);
  EXPECT_TRUE(gui::WaitUntilGone(view));

  // A report going closes the view showing it.
  ASSERT_NO_FATAL_FAILURE(PressInFunctions("evaluate", 'D'));
  view = gui::WaitForWindow(started_.app, kFromEvaluate, 30000);
  ASSERT_NE(view, nullptr);
  gui::Click(browser_, IDC_CLOSE_FILE);
  EXPECT_TRUE(gui::WaitUntilGone(view));
  ASSERT_NE(gui::WaitForBrowser(started_.app), nullptr);
}

}  // namespace
