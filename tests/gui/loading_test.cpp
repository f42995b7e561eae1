// A report that takes seconds to read, with real keyboard input: the window
// is up and says "Loading" before the first function is shown; Escape and
// Close File stop the read and leave the report on show as it was; Exit and
// Alt+F4 end the program during the read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "control_ids.h"
#include "gui_test_support.h"

namespace {

using Strings = std::vector<std::string>;

constexpr const char* kCaption = "Function Call Tree";
constexpr const char* kLoadingSlow = "Function Call Tree - Loading slow.txt\xE2\x80\xA6";

// About 240 MB; a Debug build under Wine reads it in seconds, so the read is
// still under way whenever the test acts on it.
constexpr int kPaddingMegabytes = 240;

// Appends `text` (ASCII) as UTF-16 LE.
void AppendUtf16(std::string& out, const std::string& text) {
  for (const char c : text) {
    out += c;
    out += '\0';
  }
}

// small.txt's call graph, then lines shaped like arc lines that name no index,
// which the reader looks at and keeps nothing of; in UTF-16 (as PowerShell 5
// writes `gprof prog > prof.log`), which the reader decodes byte by byte, so
// the file is slow to read for its size. Read whole it shows small.txt.
::testing::AssertionResult WriteSlowReport(const std::string& path) {
  std::FILE* small = std::fopen(GuiFixture("small.txt").c_str(), "rb");
  if (!small) return ::testing::AssertionFailure() << "cannot read small.txt";
  std::string head;
  char buffer[4096];
  for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, small)) > 0;) {
    head.append(buffer, got);
  }
  std::fclose(small);
  std::string block;
  while (block.size() < (std::size_t{1} << 20)) AppendUtf16(block, "    0.00 0.00 x/y f [z]\n");

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return ::testing::AssertionFailure() << "cannot write " << path;
  std::string start = "\xFF\xFE";
  AppendUtf16(start, head);
  bool written = std::fwrite(start.data(), 1, start.size(), file) == start.size();
  for (int i = 0; written && i < kPaddingMegabytes; ++i) {
    written = std::fwrite(block.data(), 1, block.size(), file) == block.size();
  }
  written = std::fclose(file) == 0 && written;
  if (!written) return ::testing::AssertionFailure() << "cannot write " << path;
  return ::testing::AssertionSuccess();
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// The browser of `app` once it is up, whatever its caption says.
HWND WaitForAnyBrowser(const gui::App& app) {
  HWND found = nullptr;
  gui::WaitUntil([&] {
    for (HWND dialog : gui::Dialogs(app)) {
      if (StartsWith(gui::Text(dialog), kCaption)) found = dialog;
    }
    return found != nullptr;
  });
  return found;
}

bool WaitForCaption(HWND browser, const std::string& start, DWORD timeout_ms = 120000) {
  return gui::WaitUntil([&] { return StartsWith(gui::Text(browser), start); }, timeout_ms);
}

bool IsEnabled(HWND browser, int control_id) {
  return IsWindowEnabled(GetDlgItem(browser, control_id)) != FALSE;
}

// Everything of the report on show that a read could change.
struct Shown {
  Strings functions;
  int selected;
  Strings parents;
  Strings children;
  PanelTexts panels;
};

Shown ShownIn(HWND browser) {
  return {gui::ListItems(browser, IDC_FUNCTIONS), gui::ListSelection(browser, IDC_FUNCTIONS),
          gui::ListItems(browser, IDC_PARENTS), gui::ListItems(browser, IDC_CHILDREN),
          ReadPanels(browser)};
}

bool operator==(const Shown& a, const Shown& b) {
  return a.functions == b.functions && a.selected == b.selected && a.parents == b.parents &&
         a.children == b.children && a.panels == b.panels;
}

class Loading : public testing::Test {
 protected:
  void SetUp() override {
    slow_ = gui::MakeTempDirectory() + "\\slow.txt";
    ASSERT_TRUE(WriteSlowReport(slow_));
  }
  void TearDown() override { DeleteFileA(slow_.c_str()); }

  std::string slow_;
};

// Started on the slow report, the window is up at once: it says what it reads
// and lists nothing until the report has been read whole; then the first
// function is described.
TEST_F(Loading, AtStartUpTheWindowSaysLoadingBeforeTheFirstFunctionIsShown) {
  StartedCalltree started;
  ASSERT_TRUE(StartCalltree({slow_}, started));
  HWND browser = WaitForAnyBrowser(started.app);
  ASSERT_NE(browser, nullptr);
  const std::string first_caption = gui::Text(browser);
  EXPECT_TRUE(StartsWith(first_caption, kLoadingSlow)) << first_caption;
  EXPECT_EQ(gui::ListCount(browser, IDC_FUNCTIONS), 0);
  EXPECT_FALSE(IsEnabled(browser, IDC_OPEN_FILE));
  EXPECT_FALSE(IsEnabled(browser, IDC_RUN));

  ASSERT_TRUE(gui::WaitUntil(
      [&] { return gui::ControlText(browser, IDC_FUNCTION_PANEL) == "Function : lex"; }, 120000));
  // Read, the report is named in the caption.
  EXPECT_EQ(gui::Text(browser), std::string(kCaption) + " - slow.txt");
  EXPECT_EQ(gui::ListItems(browser, IDC_FUNCTIONS), (Strings{"lex", "helper", "parse", "report"}));
  EXPECT_TRUE(IsEnabled(browser, IDC_OPEN_FILE));
  EXPECT_TRUE(IsEnabled(browser, IDC_RUN));
  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app));
}

// Open File over a report in use, then Escape, or Close File, while the new
// one is read: the report on show stays exactly as it was, and the window
// is as before the read.
TEST_F(Loading, EscapeOrCloseFileDuringTheReadKeepsTheReportOnShow) {
  StartedCalltree started;
  HWND browser = nullptr;
  ASSERT_TRUE(OpenBrowser({GuiFixture("second.txt")}, started, browser));
  ASSERT_TRUE(gui::WaitUntil(
      [&] { return gui::ControlText(browser, IDC_FUNCTION_PANEL) == "Function : read_block"; }));
  gui::SelectListItem(browser, IDC_FUNCTIONS, 1);
  gui::SelectListItem(browser, IDC_CHILDREN, 0);
  const Shown before = ShownIn(browser);
  ASSERT_EQ(before.functions, (Strings{"read_block", "load", "walk"}));

  struct Case {
    const char* label;
    bool escape;  // Escape with real input; otherwise a click on Close File
  } cases[] = {{"escape", true}, {"close_file", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string shown_caption = gui::Text(browser);
    gui::PostClick(browser, IDC_OPEN_FILE);
    HWND open = gui::WaitForOpenDialog(started.app);
    ASSERT_NE(open, nullptr) << "no open-file dialog";
    ASSERT_TRUE(gui::ChooseInOpenDialog(open, slow_));
    ASSERT_TRUE(WaitForCaption(browser, kLoadingSlow, gui::kDefaultTimeoutMs))
        << gui::Text(browser);
    EXPECT_FALSE(IsEnabled(browser, IDC_OPEN_FILE));
    EXPECT_TRUE(IsEnabled(browser, IDC_CLOSE_FILE));

    if (c.escape) {
      gui::PressKey(browser, VK_ESCAPE);
    } else {
      gui::Click(browser, IDC_CLOSE_FILE);
    }
    ASSERT_TRUE(gui::WaitUntil([&] { return gui::Text(browser) == shown_caption; }))
        << gui::Text(browser);
    EXPECT_TRUE(IsEnabled(browser, IDC_OPEN_FILE));
    EXPECT_TRUE(IsEnabled(browser, IDC_RUN));
    EXPECT_EQ(ShownIn(browser), before);
    EXPECT_TRUE(gui::Dialogs(started.app).size() == 1) << "a box came up";
  }
  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app));
}

// Exit and Alt+F4 during the read end the program with status 0 at once:
// the read is stopped, not waited out.
TEST_F(Loading, ExitOrAltF4DuringTheReadEndsTheProgram) {
  struct Case {
    const char* label;
    bool alt_f4;  // Alt+F4 with real input; otherwise a click on Exit
  } cases[] = {{"exit", false}, {"alt_f4", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    StartedCalltree started;
    ASSERT_TRUE(StartCalltree({slow_}, started));
    HWND browser = WaitForAnyBrowser(started.app);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(WaitForCaption(browser, kLoadingSlow, gui::kDefaultTimeoutMs))
        << gui::Text(browser);
    if (c.alt_f4) {
      gui::PressKey(browser, VK_F4, {VK_MENU});
    } else {
      gui::PostClick(browser, IDC_EXIT);
    }
    DWORD status = 1;
    ASSERT_TRUE(gui::WaitForExit(started.app, status)) << gui::Text(browser);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(gui::ReadOutput(started.app), "") << "nothing was read whole, nothing dropped";
  }
}

// With a base report held, the report opened is read and compared on the
// worker: Escape during that load leaves the report on show, compared as
// before; Alt+F4 during it ends the program with status 0.
TEST_F(Loading, EscapeOrAltF4DuringALoadAgainstABase) {
  StartedCalltree started;
  ASSERT_TRUE(
      StartCalltree({"--base", GuiFixture("small.txt"), GuiFixture("second.txt")}, started));
  HWND browser = WaitForAnyBrowser(started.app);
  ASSERT_NE(browser, nullptr);
  const std::string compared = "Function Call Tree - second.txt against small.txt";
  ASSERT_TRUE(WaitForCaption(browser, compared, gui::kDefaultTimeoutMs)) << gui::Text(browser);
  ASSERT_TRUE(gui::WaitUntil(
      [&] { return gui::ControlText(browser, IDC_FUNCTION_PANEL) == "Function : read_block"; }));
  const Shown before = ShownIn(browser);

  for (const bool alt_f4 : {false, true}) {
    SCOPED_TRACE(alt_f4 ? "alt_f4" : "escape");
    gui::PostClick(browser, IDC_OPEN_FILE);
    HWND open = gui::WaitForOpenDialog(started.app);
    ASSERT_NE(open, nullptr) << "no open-file dialog";
    ASSERT_TRUE(gui::ChooseInOpenDialog(open, slow_));
    ASSERT_TRUE(WaitForCaption(browser, kLoadingSlow, gui::kDefaultTimeoutMs))
        << gui::Text(browser);
    if (!alt_f4) {
      gui::PressKey(browser, VK_ESCAPE);
      ASSERT_TRUE(gui::WaitUntil([&] { return gui::Text(browser) == compared; }))
          << gui::Text(browser);
      EXPECT_EQ(ShownIn(browser), before);
      EXPECT_TRUE(gui::Dialogs(started.app).size() == 1) << "a box came up";
    } else {
      gui::PressKey(browser, VK_F4, {VK_MENU});
      DWORD status = 1;
      ASSERT_TRUE(gui::WaitForExit(started.app, status)) << gui::Text(browser);
      EXPECT_EQ(status, 0u);
    }
  }
}

}  // namespace
