// Memory that runs out while the browser shows a report ends calltree.exe
// with a box that says so, then the same lines on its standard output and
// status 1. calltree_refusing.exe (refuse_on_request.cpp) fails the one
// allocation the test asks for.
#include <gtest/gtest.h>

#include "control_ids.h"
#include "gui_test_support.h"

namespace {

TEST(OutOfMemory, EndsTheBrowserWithAnErrorBox) {
  StartedCalltree started;
  ASSERT_TRUE(
      StartCalltree({GuiFixture("small.txt")}, started, gui::WindowsPath(CALLTREE_REFUSING_EXE)));
  HWND browser = gui::WaitForBrowser(started.app);
  ASSERT_NE(browser, nullptr);
  HWND functions = GetDlgItem(browser, IDC_FUNCTIONS);
  SendMessageW(functions, LB_SETCURSEL, 1, 0);
  // In this order through the queue: the next allocation is the first of
  // the selection change.
  PostMessageW(browser, RegisterWindowMessageW(L"calltree-test-refuse-next-allocation"), 0, 0);
  PostMessageW(browser, WM_COMMAND, MAKEWPARAM(IDC_FUNCTIONS, LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(functions));

  gui::MessageBoxSeen box;
  ASSERT_TRUE(gui::WaitForMessageBox(started.app, "Error", box)) << "no Error box";
  EXPECT_EQ(box.text, "Error: Memory allocation error while showing the report\r\nQuitting...");
  EXPECT_EQ(gui::WaitForBrowser(started.app, 1000), browser)
      << "the box comes while the browser is still up";
  ASSERT_TRUE(gui::CloseMessageBox(box.window));
  DWORD status = 0;
  ASSERT_TRUE(gui::WaitForExit(started.app, status));
  EXPECT_EQ(status, 1u);
  EXPECT_NE(gui::ReadOutput(started.app)
                .find("\nError: Memory allocation error while showing the report\nQuitting...\n"),
            std::string::npos)
      << gui::ReadOutput(started.app);
}

}  // namespace
