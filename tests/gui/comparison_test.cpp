// The comparison with a base report in the running browser, with real input:
// started from the command line, its changes in the tooltips and in the
// "Functions by time" view, ended and started again with Ctrl+B. The pair
// tests/fixtures/diff/loop-base.txt and loop-new.txt is one program before
// and after its hash_block loop was doubled (0.54 s -> 1.05 s self, 100
// calls in both; main's total 1.66 s -> 2.16 s).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_ids.h"
#include "gui_test_support.h"
// After windows.h (by the driver), which it needs.
#include <commctrl.h>

namespace {

constexpr const char* kPlainCaption = "Function Call Tree";
constexpr const char* kComparedCaption = "Function Call Tree - loop-new.txt against loop-base.txt";
constexpr int kHashBlock = 1;  // its position in Functions, after main
// The times view's list view columns while compared: the names are column 0
// (shown last), then Self, its change, Total, its change, % time and Calls.
enum : int { kNameColumn = 0, kSelfChangeColumn = 2, kTotalChangeColumn = 4 };

std::string DiffFixture(const char* name) {
  return gui::WindowsPath(std::string(CALLTREE_DIFF_FIXTURES) + "/" + name);
}

// Waits until the browser's caption is `caption`.
::testing::AssertionResult ShowsCaption(HWND browser, const std::string& caption) {
  std::string shown;
  if (gui::WaitUntil([&] { return (shown = gui::Text(browser)) == caption; })) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "caption \"" << shown << "\", not \"" << caption << "\"";
}

// How many columns the list view `list` has.
int ColumnCount(HWND list) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  return static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
}

// Waits until column `column` of `list` reads `texts`, top to bottom.
::testing::AssertionResult ShowsColumn(const gui::App& app, HWND list, int column,
                                       const std::vector<std::string>& texts) {
  std::vector<std::string> shown;
  if (gui::WaitUntil([&] { return (shown = gui::ListViewColumn(app, list, column)) == texts; },
                     5000)) {
    return ::testing::AssertionSuccess();
  }
  auto failure = ::testing::AssertionFailure() << "column " << column << " shows:";
  for (const std::string& text : shown) failure << " \"" << text << "\"";
  return failure;
}

// Rests the mouse on hash_block in Functions until its tooltip holds `part`.
::testing::AssertionResult HashBlockTipHolds(HWND browser, const std::string& part) {
  gui::HoverControl(browser, IDC_FUNCTIONS, kHashBlock);
  std::string tip;
  if (gui::WaitUntil([&] { return (tip = gui::ShownTooltip(browser)).find(part) != tip.npos; },
                     5000)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "tooltip \"" << tip << "\" lacks \"" << part << "\"";
}

TEST(Comparison, StartsFromTheCommandLineShowsTheChangesAndCtrlBEndsAndStartsIt) {
  StartedCalltree started;
  ASSERT_TRUE(StartCalltree({"--base", DiffFixture("loop-base.txt"), DiffFixture("loop-new.txt")},
                            started));
  HWND browser = gui::WaitForDialog(started.app, kComparedCaption, 60000);
  ASSERT_NE(browser, nullptr) << "no window captioned \"" << kComparedCaption << "\"";
  ASSERT_TRUE(gui::WaitUntil(
      [&] { return gui::ControlText(browser, IDC_FUNCTION_PANEL) == "Function : main"; }));

  // The tooltip: the figures, those before and the change, then the name.
  EXPECT_TRUE(HashBlockTipHolds(browser,
                                "Self: 1.05 s, total: 1.05 s\r\n"
                                "Before: calls 100, self 0.54 s, total 0.54 s\r\n"
                                "Change: self +0.51 s, total +0.51 s, calls 0\r\n"
                                "hash_block"));

  // Functions by time, sorted by self time, has the changes beside the
  // times; a click on the header of the total's change sorts by its size.
  ASSERT_TRUE(gui::FocusControl(browser, IDC_FUNCTIONS));
  gui::PressKey(browser, 'T', {VK_CONTROL});
  HWND view = gui::WaitForWindow(started.app, "Functions by time", 30000);
  ASSERT_NE(view, nullptr);
  HWND list = FindWindowExW(view, nullptr, L"SysListView32", nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ColumnCount(list), 7);
  EXPECT_TRUE(ShowsColumn(started.app, list, kSelfChangeColumn,
                          {"+0.51", "-0.01", "+0.01", "-0.01", "0.00", "0.00"}));
  gui::ClickListViewHeader(list, kTotalChangeColumn);
  EXPECT_TRUE(ShowsColumn(started.app, list, kNameColumn,
                          {"hash_block [2]", "main [1]", "parse_input [3]", "sort_keys [4]",
                           "write_out [5]", "checksum [6]"}));
  EXPECT_TRUE(ShowsColumn(started.app, list, kTotalChangeColumn,
                          {"+0.51", "+0.50", "-0.01", "+0.01", "-0.01", "0.00"}));

  // Ctrl+B in Functions ends the comparison, and the view's changes go.
  ASSERT_TRUE(gui::FocusControl(browser, IDC_FUNCTIONS));
  gui::PressKey(browser, 'B', {VK_CONTROL});
  EXPECT_TRUE(ShowsCaption(browser, std::string(kPlainCaption) + " - loop-new.txt"));
  EXPECT_TRUE(gui::WaitUntil([&] { return ColumnCount(list) == 5; }, 5000));

  // Ctrl+B again asks for a base report and compares against it.
  // Its file dialog says what it is for.
  gui::PressKey(browser, 'B', {VK_CONTROL});
  HWND open = gui::WaitForDialog(started.app, "Choose the base report");
  ASSERT_NE(open, nullptr) << "no file dialog titled \"Choose the base report\"";
  ASSERT_TRUE(gui::ChooseInOpenDialog(open, DiffFixture("loop-base.txt")));
  EXPECT_TRUE(ShowsCaption(browser, kComparedCaption));
  EXPECT_TRUE(gui::WaitUntil([&] { return ColumnCount(list) == 7; }, 5000));

  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app));
}

}  // namespace

namespace {

// rename-base.txt and rename-new.txt: compute_sum, called by summarise, is
// called sum_values in the new report. Compared, Functions lists
// compute_sum after the new report's functions, and summarise's children
// the gone arc to it, each marked in its tooltip; the headers name the
// change columns first.
TEST(Comparison, ListsGoneFunctionsAndArcsAfterTheReportsOwn) {
  StartedCalltree started;
  ASSERT_TRUE(StartCalltree(
      {"--base", DiffFixture("rename-base.txt"), DiffFixture("rename-new.txt")}, started));
  const std::string caption = "Function Call Tree - rename-new.txt against rename-base.txt";
  HWND browser = gui::WaitForDialog(started.app, caption, 60000);
  ASSERT_NE(browser, nullptr) << "no window captioned \"" << caption << "\"";
  const std::vector<std::string> functions = {"main",       "summarise",    "sum_values",
                                              "load_table", "print_result", "compute_sum"};
  ASSERT_TRUE(gui::WaitUntil([&] { return gui::ListItems(browser, IDC_FUNCTIONS) == functions; }))
      << gui::ListItems(browser, IDC_FUNCTIONS).size() << " functions";

  std::vector<std::string> titles;
  for (const gui::HeaderItem& item :
       gui::HeaderItems(started.app, GetDlgItem(browser, IDC_FUNCTIONS_HEADER)))
    titles.push_back(item.text);
  ASSERT_GE(titles.size(), 3u);
  EXPECT_EQ(titles[0], "Name");
  EXPECT_EQ(titles[1], "\u00b1 Self");
  EXPECT_EQ(titles[2], "\u00b1 Total");

  gui::HoverControl(browser, IDC_FUNCTIONS, 5);
  std::string tip;
  EXPECT_TRUE(gui::WaitUntil(
      [&] {
        return (tip = gui::ShownTooltip(browser)).find("gone: not in rename-new.txt") != tip.npos;
      },
      5000))
      << tip;

  gui::SelectListItem(browser, IDC_FUNCTIONS, 1);
  EXPECT_TRUE(gui::WaitUntil([&] {
    return gui::ListItems(browser, IDC_CHILDREN) ==
           std::vector<std::string>{"sum_values", "print_result", "compute_sum"};
  }));
  // Followed, the gone arc leads to the gone function.
  ASSERT_TRUE(gui::DoubleClickListItem(browser, IDC_CHILDREN, 2));
  EXPECT_TRUE(gui::WaitUntil([&] { return gui::ListSelection(browser, IDC_FUNCTIONS) == 5; }));
  EXPECT_TRUE(gui::WaitUntil([&] {
    return gui::ListItems(browser, IDC_PARENTS) == std::vector<std::string>{"summarise"};
  }));

  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app));
}

}  // namespace
