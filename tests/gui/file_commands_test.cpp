// Close File and Open File on the real dialog, Open File through the real
// open-file dialog of the platform.
#include <gtest/gtest.h>

#include "control_ids.h"
#include "gui_test_support.h"

namespace {

using Strings = std::vector<std::string>;

constexpr int kParse = 2;  // position of parse in the Functions list of small.txt

class FileCommands : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(OpenBrowser({GuiFixture("small.txt")}, started_, browser_));
    gui::SelectListItem(browser_, IDC_FUNCTIONS, kParse);
    gui::SelectListItem(browser_, IDC_CHILDREN, 0);
  }

  // Presses Open File and answers the open-file dialog with `path`, or
  // cancels it when `path` is empty.
  void OpenFile(const std::string& path) {
    gui::PostClick(browser_, IDC_OPEN_FILE);
    HWND open = gui::WaitForOpenDialog(started_.app);
    ASSERT_NE(open, nullptr) << "no open-file dialog";
    if (path.empty()) {
      ASSERT_TRUE(gui::CancelOpenDialog(open));
    } else {
      ASSERT_TRUE(gui::ChooseInOpenDialog(open, path)) << "the dialog did not take " << path;
    }
  }

  // Ends the program and returns its standard output.
  std::string Exit() {
    gui::Click(browser_, IDC_EXIT);
    EXPECT_TRUE(EndsWithStatus0(started_.app));
    return gui::ReadOutput(started_.app);
  }

  StartedCalltree started_;
  HWND browser_ = nullptr;
};

TEST_F(FileCommands, CloseFileEmptiesTheBrowserAndDropsTheList) {
  gui::Click(browser_, IDC_CLOSE_FILE);
  for (int list_id : {IDC_FUNCTIONS, IDC_PARENTS, IDC_CHILDREN}) {
    EXPECT_EQ(gui::ListCount(browser_, list_id), 0) << list_id;
  }
  EXPECT_EQ(ReadPanels(browser_),
            (PanelTexts{"Function Info", "Open a File and Choose a Function", "Parent/Child Info",
                        "Choose a Parent or Child Function"}));
  // On standard output at once, not only when the program ends.
  const std::string dropped = "Dropping lex\nDropping helper\nDropping parse\nDropping report\n";
  EXPECT_TRUE(gui::WaitUntil([&] {
    return gui::ReadOutput(started_.app).find(dropped) != std::string::npos;
  })) << gui::ReadOutput(started_.app);
  Exit();
}

TEST_F(FileCommands, OpenFileShowsTheChosenReportWithItsFirstFunctionDescribed) {
  ASSERT_NO_FATAL_FAILURE(OpenFile(GuiFixture("second.txt")));
  // The queued refill, then the queued choice of the first function.
  ASSERT_TRUE(gui::WaitUntil([&] {
    return gui::ControlText(browser_, IDC_FUNCTION_PANEL) == "Function : read_block";
  })) << gui::ControlText(browser_, IDC_FUNCTION_PANEL);
  EXPECT_EQ(gui::ListItems(browser_, IDC_FUNCTIONS), (Strings{"read_block", "load", "walk"}));
  EXPECT_EQ(gui::ListSelection(browser_, IDC_FUNCTIONS), 0);
  EXPECT_EQ(gui::ListItems(browser_, IDC_PARENTS), Strings{"load"});
  EXPECT_EQ(gui::ListCount(browser_, IDC_CHILDREN), 0);
  EXPECT_EQ(ReadPanels(browser_),
            (PanelTexts{"Function : read_block",
                        "read_block was called by 1 functions\r\n\r\nIt called 0 other functions",
                        "Parent/Child Info", "Choose a Parent or Child Function"}));

  gui::SelectListItem(browser_, IDC_FUNCTIONS, 1);
  gui::SelectListItem(browser_, IDC_CHILDREN, 0);
  EXPECT_EQ(gui::ControlText(browser_, IDC_ARC_TEXT),
            "read_block was called by load 4 times\r\nTotal calls to read_block =  4");

  // Back to the first report: names and totals are those of the report on
  // show, although both reports use the indices 1 to 4.
  ASSERT_NO_FATAL_FAILURE(OpenFile(GuiFixture("small.txt")));
  ASSERT_TRUE(gui::WaitUntil(
      [&] { return gui::ControlText(browser_, IDC_FUNCTION_PANEL) == "Function : lex"; }));
  gui::SelectListItem(browser_, IDC_FUNCTIONS, kParse);
  EXPECT_EQ(gui::ListItems(browser_, IDC_CHILDREN), (Strings{"lex", "helper"}));
  gui::SelectListItem(browser_, IDC_CHILDREN, 1);
  EXPECT_EQ(gui::ControlText(browser_, IDC_ARC_TEXT),
            "helper was called by parse 2 times\r\nTotal calls to helper =  4");

  // The replaced lists go silently.
  std::string output = Exit();
  for (const char* name : {"lex", "helper", "parse", "report", "read_block", "load", "walk"}) {
    EXPECT_EQ(output.find(std::string("Dropping ") + name + "\n"), std::string::npos) << output;
  }
}

TEST_F(FileCommands, CancelledOpenFileChangesNothing) {
  PanelTexts before = ReadPanels(browser_);
  ASSERT_NO_FATAL_FAILURE(OpenFile(""));
  // Let anything the program might have queued run before looking.
  Sleep(200);
  EXPECT_EQ(ReadPanels(browser_), before);
  EXPECT_EQ(gui::ListItems(browser_, IDC_FUNCTIONS), (Strings{"lex", "helper", "parse", "report"}));
  EXPECT_EQ(gui::ListItems(browser_, IDC_CHILDREN), (Strings{"lex", "helper"}));
  Exit();
}

TEST_F(FileCommands, OpenFileRefusesAMissingFile) {
  PanelTexts before = ReadPanels(browser_);
  gui::PostClick(browser_, IDC_OPEN_FILE);
  HWND open = gui::WaitForOpenDialog(started_.app);
  ASSERT_NE(open, nullptr);
  EXPECT_FALSE(gui::ChooseInOpenDialog(open, started_.directory + "\\missing.txt", 1000))
      << "the dialog took a file that does not exist";
  // The dialog says so in a box of its own and stays open.
  HWND refusal = nullptr;
  ASSERT_TRUE(gui::WaitUntil([&] {
    for (HWND dialog : gui::Dialogs(started_.app)) {
      if (gui::ControlText(dialog, 0xFFFF).find("does not exist") != std::string::npos) {
        refusal = dialog;
      }
    }
    return refusal != nullptr;
  }));
  ASSERT_TRUE(gui::CloseMessageBox(refusal));
  ASSERT_TRUE(gui::CancelOpenDialog(open));
  EXPECT_EQ(ReadPanels(browser_), before);
  EXPECT_EQ(gui::ListCount(browser_, IDC_FUNCTIONS), 4);
  Exit();
}

// Open File on a report that cannot be shown: an "Error" box says why, the
// program stays, and the report on show stays as it was.
TEST_F(FileCommands, OpenFileOfAReportThatCannotBeShownKeepsTheOneOnShow) {
  // Held open without sharing by this test: the program cannot read it.
  const std::string locked = started_.directory + "\\locked.txt";
  HANDLE lock = CreateFileA(locked.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  const struct {
    std::string path;
    std::string box;
  } cases[] = {
      {GuiFixture("not-a-report.txt"), "No call graph found in " + GuiFixture("not-a-report.txt")},
      {locked, "Can not open " + locked + ": it is in use by another program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const PanelTexts before = ReadPanels(browser_);
    ASSERT_NO_FATAL_FAILURE(OpenFile(c.path));
    gui::MessageBoxSeen box;
    ASSERT_TRUE(gui::WaitForMessageBox(started_.app, "Error", box)) << "no Error box";
    EXPECT_EQ(box.text, c.box);
    ASSERT_TRUE(gui::CloseMessageBox(box.window));
    Sleep(200);
    EXPECT_EQ(ReadPanels(browser_), before);
    EXPECT_EQ(gui::ListItems(browser_, IDC_FUNCTIONS),
              (Strings{"lex", "helper", "parse", "report"}));
    EXPECT_EQ(gui::ListItems(browser_, IDC_CHILDREN), (Strings{"lex", "helper"}));
  }
  CloseHandle(lock);
  Exit();
}

// A report named outside the ANSI code page opens through the open-file dialog.
TEST_F(FileCommands, OpenFileOfAReportWithAUnicodeName) {
  ASSERT_NO_FATAL_FAILURE(OpenFile(GuiFixture("\xE6\x8A\xA5\xE5\x91\x8A.log")));
  ASSERT_TRUE(gui::WaitUntil([&] {
    return gui::ControlText(browser_, IDC_FUNCTION_PANEL) == "Function : lex";
  })) << gui::ControlText(browser_, IDC_FUNCTION_PANEL);
  EXPECT_EQ(gui::Dialogs(started_.app).size(), 1u) << "no message box besides the browser";
  EXPECT_EQ(gui::ListItems(browser_, IDC_FUNCTIONS), (Strings{"lex", "helper", "parse", "report"}));
  Exit();
}

}  // namespace
