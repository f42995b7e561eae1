// The "Functions by time" view with real mouse and keyboard input: Ctrl+T
// opens it sorted by self time, header clicks sort and reverse, Enter and a
// double-click choose the function in the browser, it follows Close File, a
// second Ctrl+T opens no second view and Escape closes it. Also the tooltip
// of a function whose name alone fills what Wine shows of a tooltip.
#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <string>
#include <vector>

#include "control_ids.h"
#include "gui_test_support.h"

namespace {

using Strings = std::vector<std::string>;

constexpr const char* kTitle = "Functions by time";
// The list view's column indices; the names are shown last.
enum : int { kNameColumn = 0, kSelfColumn = 1, kTotalColumn = 2 };

// In report order main, alpha, beta, zeta; by self time beta, alpha, main, zeta.
constexpr const char* kReport =
    "\t\t     Call graph\n\n\n"
    "granularity: each sample hit covers 2 byte(s) for 3.03% of 0.33 seconds\n\n"
    "index % time    self  children    called     name\n"
    "                                                 <spontaneous>\n"
    "[1]     97.0    0.02    0.30                 main [1]\n"
    "                0.05    0.03       2/2           alpha [2]\n"
    "                0.20    0.00       4/4           beta [3]\n"
    "                0.01    0.00       1/1           zeta [4]\n"
    "-----------------------------------------------\n"
    "                0.05    0.03       2/2           main [1]\n"
    "[2]     24.2    0.05    0.03       2         alpha [2]\n"
    "-----------------------------------------------\n"
    "                0.20    0.00       4/4           main [1]\n"
    "[3]     60.6    0.20    0.00       4         beta [3]\n"
    "-----------------------------------------------\n"
    "                0.01    0.00       1/1           main [1]\n"
    "[4]      3.0    0.01    0.00       1         zeta [4]\n"
    "-----------------------------------------------\n";

class TimesView : public BrowserOnReport {
 protected:
  // Opens the browser on a report holding `report_text`.
  void OpenText(const std::string& report_text) {
    const std::string path = gui::MakeTempDirectory() + "\\report.txt";
    ASSERT_TRUE(gui::WriteFile(path, report_text));
    ASSERT_NO_FATAL_FAILURE(Open(path));
  }
  // Waits until the Name column reads `names`, top to bottom.
  ::testing::AssertionResult ShowsNames(HWND list, const Strings& names) {
    Strings shown;
    if (gui::WaitUntil(
            [&] { return (shown = gui::ListViewColumn(started_.app, list, kNameColumn)) == names; },
            5000)) {
      return ::testing::AssertionSuccess();
    }
    auto failure = ::testing::AssertionFailure() << "names shown:";
    for (const std::string& name : shown) failure << " \"" << name << "\"";
    return failure;
  }
  // Waits until the browser describes `name`, selected at `position` of Functions.
  bool Describes(const std::string& name, int position) {
    return gui::WaitUntil([&] {
      return FunctionCaption(browser_) == "Function : " + name &&
             gui::ListSelection(browser_, IDC_FUNCTIONS) == position;
    });
  }
};

TEST_F(TimesView, SortsByHeaderClicksAndEnterOrADoubleClickChooses) {
  ASSERT_NO_FATAL_FAILURE(OpenText(kReport));
  ASSERT_TRUE(Describes("main", 0));
  ASSERT_TRUE(gui::FocusControl(browser_, IDC_FUNCTIONS));
  gui::PressKey(browser_, 'T', {VK_CONTROL});
  HWND view = gui::WaitForWindow(started_.app, kTitle, 30000);
  ASSERT_NE(view, nullptr);
  HWND list = FindWindowExW(view, nullptr, L"SysListView32", nullptr);
  ASSERT_NE(list, nullptr);

  ASSERT_TRUE(ShowsNames(list, {"beta [3]", "alpha [2]", "main [1]", "zeta [4]"}));
  EXPECT_EQ(gui::ListViewColumn(started_.app, list, kSelfColumn),
            (Strings{"0.20", "0.05", "0.02", "0.01"}));
  EXPECT_EQ(gui::ListViewCell(started_.app, list, 2, kTotalColumn), "0.32");  // main's total
  EXPECT_EQ(gui::ListViewSelection(list), 0);

  gui::ClickListViewHeader(list, kNameColumn);
  ASSERT_TRUE(ShowsNames(list, {"alpha [2]", "beta [3]", "main [1]", "zeta [4]"}));
  // Two clicks within the double-click time would make a double-click.
  Sleep(GetDoubleClickTime() + 100);
  gui::ClickListViewHeader(list, kNameColumn);
  ASSERT_TRUE(ShowsNames(list, {"zeta [4]", "main [1]", "beta [3]", "alpha [2]"}));
  // The selection has stayed with beta.
  EXPECT_EQ(gui::ListViewSelection(list), 2);

  gui::PressKey(list, VK_RETURN);
  EXPECT_TRUE(Describes("beta", 2));
  gui::PressKey(list, VK_HOME);
  ASSERT_TRUE(gui::WaitUntil([&] { return gui::ListViewSelection(list) == 0; }));
  gui::PressKey(list, VK_RETURN);
  EXPECT_TRUE(Describes("zeta", 3));
  ASSERT_TRUE(gui::DoubleClickListViewRow(started_.app, list, 3));  // alpha
  EXPECT_TRUE(Describes("alpha", 1));
  // Typing a name's start selects its row.
  gui::TypeKeys(list, "ma");
  EXPECT_TRUE(gui::WaitUntil([&] { return gui::ListViewSelection(list) == 1; }));

  // Close File empties the view; Ctrl+T again brings back the same one.
  gui::Click(browser_, IDC_CLOSE_FILE);
  EXPECT_TRUE(gui::WaitUntil([&] { return gui::ListViewCount(list) == 0; }));
  ASSERT_TRUE(gui::FocusControl(browser_, IDC_FUNCTIONS));
  gui::PressKey(browser_, 'T', {VK_CONTROL});
  EXPECT_TRUE(gui::WaitUntil([&] { return GetForegroundWindow() == view; }));
  EXPECT_EQ(gui::CountWindows(started_.app, kTitle), 1);

  gui::PressKey(list, VK_ESCAPE);
  EXPECT_TRUE(gui::WaitUntilGone(view));
  ASSERT_NE(gui::WaitForBrowser(started_.app), nullptr);

  // Opened again, it is left open: Exit ends the program with it.
  ASSERT_TRUE(gui::FocusControl(browser_, IDC_FUNCTIONS));
  gui::PressKey(browser_, 'T', {VK_CONTROL});
  EXPECT_NE(gui::WaitForWindow(started_.app, kTitle, 30000), nullptr);
}

TEST_F(TimesView, FiltersCopiesAndOpensBesideTheBrowser) {
  ASSERT_NO_FATAL_FAILURE(OpenText(kReport));
  ASSERT_TRUE(Describes("main", 0));
  ASSERT_TRUE(gui::FocusControl(browser_, IDC_FUNCTIONS));
  gui::PressKey(browser_, 'T', {VK_CONTROL});
  HWND view = gui::WaitForWindow(started_.app, kTitle, 30000);
  ASSERT_NE(view, nullptr);
  HWND list = FindWindowExW(view, nullptr, L"SysListView32", nullptr);
  HWND filter = FindWindowExW(view, nullptr, L"Edit", nullptr);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(filter, nullptr);
  ASSERT_TRUE(ShowsNames(list, {"beta [3]", "alpha [2]", "main [1]", "zeta [4]"}));

  // Beside the browser or over its right part, at its top, not at the
  // screen's corner.
  RECT browser_frame, view_frame;
  GetWindowRect(browser_, &browser_frame);
  GetWindowRect(view, &view_frame);
  EXPECT_TRUE(view_frame.left == browser_frame.right || view_frame.right == browser_frame.left ||
              view_frame.right == browser_frame.right)
      << view_frame.left << "-" << view_frame.right << " beside " << browser_frame.left << "-"
      << browser_frame.right;
  EXPECT_EQ(view_frame.top, browser_frame.top);

  // Typed in the filter box: the names that hold it, case ignored.
  gui::ClickWindow(filter);
  ASSERT_TRUE(gui::WaitUntil([&] { return gui::FocusedWindow(view) == filter; }));
  gui::TypeKeys(filter, "TA");
  ASSERT_TRUE(ShowsNames(list, {"beta [3]", "zeta [4]"}));

  // Tab to the list, Ctrl+A, Ctrl+C: the rows as the view shows them.
  gui::PressKeyInFront(VK_TAB);
  ASSERT_TRUE(gui::WaitUntil([&] { return gui::FocusedWindow(view) == list; }));
  gui::PressKeyInFront('A', {VK_CONTROL});
  gui::PressKeyInFront('C', {VK_CONTROL});
  const std::string copied =
      "Self (s)\tTotal (s)\t% time\tCalls\tName\r\n"
      "0.20\t0.20\t60.6\t4\tbeta [3]\r\n"
      "0.01\t0.01\t3.0\t1\tzeta [4]\r\n";
  EXPECT_TRUE(gui::WaitUntil([&] { return gui::ClipboardText() == copied; }, 5000))
      << gui::ClipboardText();

  // The Name column takes the width the window gains.
  const auto name_width = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, kNameColumn, 0));
  SetWindowPos(view, nullptr, 0, 0, view_frame.right - view_frame.left - 100,
               view_frame.bottom - view_frame.top, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_TRUE(gui::WaitUntil(
      [&] { return SendMessageW(list, LVM_GETCOLUMNWIDTH, kNameColumn, 0) == name_width - 100; }));
}

// Wine cuts a tooltip's text at 1,023 characters: the figures come before a
// name that long.
TEST_F(TimesView, TooltipOfAVeryLongNameStillShowsItsFigures) {
  const std::string name = "ns::" + std::string(1500, 'n') + "()";
  ASSERT_NO_FATAL_FAILURE(
      OpenText("\t\t     Call graph\n\n\n"
               "granularity: each sample hit covers 2 byte(s) for 10.00% of 0.10 seconds\n\n"
               "index % time    self  children    called     name\n"
               "                                                 <spontaneous>\n"
               "[1]    100.0    0.02    0.08                 main [1]\n"
               "                0.05    0.03       7/7           " +
               name +
               " [2]\n"
               "-----------------------------------------------\n"
               "                0.05    0.03       7/7           main [1]\n"
               "[2]     80.0    0.05    0.03       7         " +
               name + " [2]\n-----------------------------------------------\n"));
  gui::HoverControl(browser_, IDC_FUNCTIONS, 1);
  std::string tip;
  EXPECT_TRUE(gui::WaitUntil(
      [&] {
        tip = gui::ShownTooltip(browser_);
        return tip.find("[2] Calls: 7") != std::string::npos &&
               tip.find("Self: 0.05 s, total: 0.08 s") != std::string::npos;
      },
      5000))
      << "tooltip: \"" << tip.substr(0, 200) << "\"";
  EXPECT_NE(tip.find("ns::nnnn"), std::string::npos);
}

}  // namespace
