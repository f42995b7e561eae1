// A box shown while the browser is up is owned by it and takes the keyboard:
// Enter closes the box, and does not reach the browser (where it would press
// Close File). The keyboard goes with the active window, which a window of
// another test's program can take on the shared display, so this test runs
// alone, with those of real input.
#include <gtest/gtest.h>

#include "control_ids.h"
#include "gui_test_support.h"

namespace {

TEST(BoxFocus, EnterClosesABoxShownOverTheBrowser) {
  StartedCalltree started;
  HWND browser = nullptr;
  ASSERT_TRUE(OpenBrowser({GuiFixture("small.txt")}, started, browser));
  gui::PostClick(browser, IDC_OPEN_FILE);
  HWND open = gui::WaitForOpenDialog(started.app);
  ASSERT_NE(open, nullptr) << "no open-file dialog";
  ASSERT_TRUE(gui::ChooseInOpenDialog(open, GuiFixture("not-a-report.txt")));
  gui::MessageBoxSeen box;
  ASSERT_TRUE(gui::WaitForMessageBox(started.app, "Error", box)) << "no Error box";
  EXPECT_EQ(GetWindow(box.window, GW_OWNER), browser);
  ASSERT_TRUE(gui::WaitUntil([&] {
    GUITHREADINFO thread = {};
    thread.cbSize = sizeof thread;
    return GetGUIThreadInfo(GetWindowThreadProcessId(box.window, nullptr), &thread) &&
           thread.hwndFocus != nullptr && GetAncestor(thread.hwndFocus, GA_ROOT) == box.window;
  })) << "the box has not the keyboard focus";
  gui::PostKey(box.window, VK_RETURN);
  EXPECT_TRUE(gui::WaitUntilGone(box.window));
  Sleep(200);
  EXPECT_EQ(gui::ListCount(browser, IDC_FUNCTIONS), 4);
  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app));
}

}  // namespace
