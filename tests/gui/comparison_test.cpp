// The comparison with a base report in the running browser, with real input:
// started from the command line, ended and started again with Ctrl+B. The
// pair tests/fixtures/diff/loop-base.txt and loop-new.txt is one program
// before and after its hash_block loop was doubled (0.54 s -> 1.05 s self,
// 100 calls in both).
#include <gtest/gtest.h>

#include <string>

#include "control_ids.h"
#include "gui_test_support.h"

namespace {

constexpr const char* kPlainCaption = "Function Call Tree";
constexpr const char* kComparedCaption = "Function Call Tree - loop-new.txt against loop-base.txt";
constexpr int kHashBlock = 1;  // its position in Functions, after main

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

TEST(Comparison, StartsFromTheCommandLineAndCtrlBEndsAndStartsIt) {
  StartedCalltree started;
  ASSERT_TRUE(StartCalltree({"--base", DiffFixture("loop-base.txt"), DiffFixture("loop-new.txt")},
                            started));
  HWND browser = gui::WaitForDialog(started.app, kComparedCaption, 60000);
  ASSERT_NE(browser, nullptr) << "no window captioned \"" << kComparedCaption << "\"";
  ASSERT_TRUE(gui::WaitUntil(
      [&] { return gui::ControlText(browser, IDC_FUNCTION_PANEL) == "Function : main"; }));

  // The tooltip says the figures before and the change.
  EXPECT_TRUE(HashBlockTipHolds(browser, "Self: 1.05 s, total: 1.05 s"));
  EXPECT_TRUE(HashBlockTipHolds(browser, "Before: calls 100, self 0.54 s, total 0.54 s"));
  EXPECT_TRUE(HashBlockTipHolds(browser, "Change: self +0.51 s, total +0.51 s, calls 0"));

  // Ctrl+B in Functions ends the comparison.
  ASSERT_TRUE(gui::FocusControl(browser, IDC_FUNCTIONS));
  gui::PressKey(browser, 'B', {VK_CONTROL});
  EXPECT_TRUE(ShowsCaption(browser, kPlainCaption));

  // Ctrl+B again asks for a base report and compares against it.
  gui::PressKey(browser, 'B', {VK_CONTROL});
  HWND open = gui::WaitForOpenDialog(started.app);
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(gui::ChooseInOpenDialog(open, DiffFixture("loop-base.txt")));
  EXPECT_TRUE(ShowsCaption(browser, kComparedCaption));

  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app));
}

}  // namespace
