/*
 * Starts calltree.exe for the GUI tests, reads back what its browser displays and builds call
 * graph reports to feed it. StartCalltree fills the StartedCalltree that the waiting and exit
 * checks then work on, and OpenBrowser adds the wait for the window. The helpers return an
 * AssertionResult, so a test can assert on the call and still see the reason for a failure.
 * BrowserOnReport wraps the same steps as a fixture, with Open called by the test body and the
 * exit check left to TearDown.
 */
#include "gui_test_support.h"

#include <cstdio>
#include <ostream>

#include "control_ids.h"

std::string CalltreeExe() { return gui::WindowsPath(CALLTREE_EXE); }

std::string GuiFixture(const char* name) {
  return gui::WindowsPath(std::string(CALLTREE_GUI_FIXTURES) + "/" + name);
}

::testing::AssertionResult StartCalltree(const std::vector<std::string>& arguments,
                                         StartedCalltree& started, const std::string& program) {
  started.directory = gui::MakeTempDirectory();
  if (started.directory.empty()) return ::testing::AssertionFailure() << "no temporary folder";
  gui::StartRequest request;
  request.program = program;
  request.arguments = arguments;
  request.directory = started.directory;
  request.output_path = started.directory + "\\stdout.txt";
  std::string error;
  if (!gui::Start(request, started.app, error)) return ::testing::AssertionFailure() << error;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult OpenBrowser(const std::vector<std::string>& arguments,
                                       StartedCalltree& started, HWND& browser, DWORD timeout_ms) {
  ::testing::AssertionResult result = StartCalltree(arguments, started);
  if (!result) return result;
  browser = gui::WaitForBrowser(started.app, timeout_ms);
  if (browser == nullptr) {
    return ::testing::AssertionFailure() << "no \"Function Call Tree\" window appeared";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult EndsWithStatus0(const gui::App& app) {
  DWORD status = 0;
  if (!gui::WaitForExit(app, status)) {
    return ::testing::AssertionFailure() << "calltree.exe did not end";
  }
  if (status != 0) return ::testing::AssertionFailure() << "exit status " << status;
  return ::testing::AssertionSuccess();
}

void BrowserOnReport::Open(const std::string& report) {
  // A failed ASSERT leaves only this function, so callers wrap Open in ASSERT_NO_FATAL_FAILURE to
  // stop the test too.
  ASSERT_TRUE(OpenBrowser({report}, started_, browser_, 60000));
  ASSERT_TRUE(gui::WaitUntil([&] { return FunctionCaption(browser_) != "Function Info"; }, 60000));
}

void BrowserOnReport::TearDown() {
  // GoogleTest runs TearDown even after a fatal failure in the test body; with no window found
  // there is no Exit button to press.
  if (browser_ == nullptr) return;
  gui::Click(browser_, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started_.app));
}

std::string FunctionCaption(HWND browser) { return gui::ControlText(browser, IDC_FUNCTION_PANEL); }

PanelTexts ReadPanels(HWND browser) {
  return {gui::ControlText(browser, IDC_FUNCTION_PANEL),
          gui::ControlText(browser, IDC_FUNCTION_TEXT), gui::ControlText(browser, IDC_ARC_PANEL),
          gui::ControlText(browser, IDC_ARC_TEXT)};
}

bool operator==(const PanelTexts& a, const PanelTexts& b) {
  return a.function_caption == b.function_caption && a.function_text == b.function_text &&
         a.arc_caption == b.arc_caption && a.arc_text == b.arc_text;
}

// GoogleTest finds this overload by argument-dependent lookup and uses it to print both sides when
// a comparison of PanelTexts fails.
void PrintTo(const PanelTexts& texts, std::ostream* out) {
  *out << "{201 " << ::testing::PrintToString(texts.function_caption) << ", 301 "
       << ::testing::PrintToString(texts.function_text) << ", 202 "
       << ::testing::PrintToString(texts.arc_caption) << ", 302 "
       << ::testing::PrintToString(texts.arc_text) << "}";
}

std::string FunctionName(int i) {
  char text[16];
  // Five digits is a minimum width: 7 gives "f00007", 123456 gives "f123456".
  std::snprintf(text, sizeof text, "f%05d", i);
  return text;
}

std::string ChainReport(int functions) {
  std::vector<std::string> names;
  for (int i = 1; i <= functions; ++i) names.push_back(FunctionName(i));
  return ChainReport(names);
}

// Each function gets an entry of caller, itself and callee, ended by a dashed line. Two names give
// [1] with child [2], then parent [1] above [2]; an empty list gives the header alone.
std::string ChainReport(const std::vector<std::string>& names) {
  std::string report =
      "\t\t     Call graph\n\n\ngranularity: each sample hit covers 2 byte(s) no time "
      "propagated\n\nindex % time    self  children    called     name\n";
  const int functions = static_cast<int>(names.size());
  // Holds only the fixed-width figures; names are appended to the string directly, so a long one
  // is not cut.
  char line[160];
  // The figures of a line; its name and index follow.
  auto add_name = [&](int i) {
    report += line;
    report += names[static_cast<std::size_t>(i - 1)] + " [" + std::to_string(i) + "]\n";
  };
  for (int i = 1; i <= functions; ++i) {
    char index[16];
    std::snprintf(index, sizeof index, "[%d]", i);
    if (i > 1) {
      std::snprintf(line, sizeof line, "%6s %5s %7.2f %7.2f %7d/%-7d     ", "", "", 0.0, 0.0, 1, 1);
      add_name(i - 1);
      // The precision in %-6.6s cuts "[10000]" to "[10000", while "[12]" is padded to six
      // characters.
      std::snprintf(line, sizeof line, "%-6.6s %5.1f %7.2f %7.2f %7d%8s ", index, 0.0, 0.0, 0.0, 1,
                    "");
    } else {
      // The first function has no caller, so its call count is blank but keeps its seven columns.
      std::snprintf(line, sizeof line, "%-6.6s %5.1f %7.2f %7.2f %7s%8s ", index, 0.0, 0.0, 0.0, "",
                    "");
    }
    add_name(i);
    if (i < functions) {
      std::snprintf(line, sizeof line, "%6s %5s %7.2f %7.2f %7d/%-7d     ", "", "", 0.0, 0.0, 1, 1);
      add_name(i + 1);
    }
    report += "-----------------------------------------------\n";
  }
  return report;
}
