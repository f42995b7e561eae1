// What the window says of itself, with real input: the caption names the
// report, F1 lists the keys, a right click on an item opens its menu (Copy
// name, Short names), and Ctrl+N shows short names in the panels and back.
#include <gtest/gtest.h>

#include <string>

#include "control_ids.h"
#include "gui_test_support.h"

namespace {

constexpr const char* kPush = "ns::Stack<int>::push(int const&)";
// The arc panel's caption: a group box shows "&" doubled.
constexpr const char* kPushPanel = "Child Function : ns::Stack<int>::push(int const&&)";

// main calls ns::Stack<int>::push(int const&) twice.
const std::string kReport = std::string(
                                "\t\t     Call graph\n\n\n"
                                "granularity: each sample hit covers 2 byte(s) for 10.00% of "
                                "0.10 seconds\n\n"
                                "index % time    self  children    called     name\n"
                                "                                                 <spontaneous>\n"
                                "[1]    100.0    0.02    0.08                 main [1]\n"
                                "                0.08    0.00       2/2           ") +
                            kPush +
                            " [2]\n"
                            "-----------------------------------------------\n"
                            "                0.08    0.00       2/2           main [1]\n"
                            "[2]     80.0    0.08    0.00       2         " +
                            kPush + " [2]\n-----------------------------------------------\n";

class WindowSays : public BrowserOnReport {
 protected:
  void SetUp() override {
    const std::string path = gui::MakeTempDirectory() + "\\sqlite3.full.txt";
    ASSERT_TRUE(gui::WriteFile(path, kReport));
    ASSERT_NO_FATAL_FAILURE(Open(path));
  }
  // Right-clicks the child and chooses the menu's item of mnemonic `key`.
  void ChooseFromChildMenu(WORD key) {
    ASSERT_TRUE(gui::RightClickListItem(browser_, IDC_CHILDREN, 0));
    ASSERT_NE(gui::WaitForPopupMenu(started_.app), nullptr) << "no menu";
    gui::PressKeyInFront(key);
  }
};

TEST_F(WindowSays, TheCaptionNamesTheReportAndF1ListsTheKeys) {
  EXPECT_EQ(gui::Text(browser_), "Function Call Tree - sqlite3.full.txt");

  ASSERT_TRUE(gui::FocusControl(browser_, IDC_FUNCTIONS));
  gui::PressKey(browser_, VK_F1);
  gui::MessageBoxSeen box;
  ASSERT_TRUE(gui::WaitForMessageBox(started_.app, "Keys", box)) << "no box of the keys";
  for (const char* key : {"Ctrl+F\t", "Ctrl+T\t", "Ctrl+B\t", "Ctrl+D\t", "Ctrl+U\t", "Ctrl+N\t",
                          "Ctrl+C\t", "Alt+Right\t", "Backspace, Alt+Left\t", "F1\t"}) {
    EXPECT_NE(box.text.find(key), std::string::npos) << key;
  }
  ASSERT_TRUE(gui::CloseMessageBox(box.window));
}

TEST_F(WindowSays, TheMenuOfAnItemCopiesItsNameAndTogglesShortNames) {
  ChooseFromChildMenu('C');  // Copy name
  EXPECT_TRUE(gui::WaitUntil([] { return gui::ClipboardText() == kPush; }, 5000))
      << gui::ClipboardText();
  // The right click chose the child, as a click would.
  EXPECT_EQ(gui::ListSelection(browser_, IDC_CHILDREN), 0);
  EXPECT_EQ(gui::ControlText(browser_, IDC_ARC_PANEL), kPushPanel);

  ChooseFromChildMenu('S');  // Short names
  EXPECT_TRUE(gui::WaitUntil([&] {
    return gui::ControlText(browser_, IDC_ARC_PANEL) == "Child Function : ns::Stack::push";
  }));
  // The list keeps the whole name; Ctrl+N shows it whole again.
  EXPECT_EQ(gui::ListItem(browser_, IDC_CHILDREN, 0), kPush);
  ASSERT_TRUE(gui::FocusControl(browser_, IDC_FUNCTIONS));
  gui::PressKey(browser_, 'N', {VK_CONTROL});
  EXPECT_TRUE(
      gui::WaitUntil([&] { return gui::ControlText(browser_, IDC_ARC_PANEL) == kPushPanel; }));
}

}  // namespace
