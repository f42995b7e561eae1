// Starting calltree.exe with and without a report, and the ways of ending it.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "control_ids.h"
#include "gui_test_support.h"

namespace {

using Strings = std::vector<std::string>;

const Strings kSmallFunctions = {"lex", "helper", "parse", "report"};

// The panels of a browser that has been (re)filled but where no function
// has been chosen yet.
const PanelTexts kUnchosenPanels = {"Function Info", "Open an input file first!",
                                    "Parent/Child Info", "Choose a Parent or child function"};

struct StartUpCase {
  const char* name;
  std::function<Strings()> arguments;  // built when the test runs: paths are Windows paths
  bool file_not_found;                 // a message box captioned with argument 1 comes first
  Strings functions;                   // the Functions list
  const char* error_box;  // the text of an "Error" box that comes first ("%s": argument 1)
};

// A file this test holds open without sharing, as a program writing it would:
// calltree.exe cannot open it.
struct LockedFile {
  LockedFile()
      : path(gui::MakeTempDirectory() + "\\locked.txt"),
        handle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr)) {}
  ~LockedFile() { CloseHandle(handle); }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;
  std::string path;
  HANDLE handle;
};

const StartUpCase kStartUpCases[] = {
    {"NoArgument", [] { return Strings{}; }, false, Strings{}, nullptr},
    {"Report", [] { return Strings{GuiFixture("small.txt")}; }, false, kSmallFunctions, nullptr},
    // The runtime expands wildcards before start-up sees the argument.
    {"Wildcard", [] { return Strings{GuiFixture("sm?ll.tx*")}; }, false, kSmallFunctions, nullptr},
    // A name outside the ANSI code page arrives whole and opens.
    {"UnicodeName", [] { return Strings{GuiFixture("\xE6\x8A\xA5\xE5\x91\x8A.log")}; }, false,
     kSmallFunctions, nullptr},
    {"MissingFile", [] { return Strings{GuiFixture("no such report.txt")}; }, true, Strings{},
     nullptr},
    // Something that is there but cannot be read is not "not found".
    {"Directory", [] { return Strings{GuiFixture("")}; }, false, Strings{},
     "Can not open %s: it is a folder"},
    {"LockedReport",
     [] {
       static const LockedFile locked;
       return Strings{locked.path};
     },
     false, Strings{}, "Can not open %s: it is in use by another program"},
    {"TextThatIsNoReport", [] { return Strings{GuiFixture("not-a-report.txt")}; }, false, Strings{},
     "No call graph found in %s"},
    {"BinaryFile", [] { return Strings{CalltreeExe()}; }, false, Strings{},
     "No call graph found in %s"},
};

void PrintTo(const StartUpCase& test, std::ostream* out) { *out << test.name; }

class StartUp : public testing::TestWithParam<StartUpCase> {};

TEST_P(StartUp, OpensTheBrowserOnWhatWasLoaded) {
  const StartUpCase& test = GetParam();
  Strings arguments = test.arguments();
  StartedCalltree started;
  ASSERT_TRUE(StartCalltree(arguments, started));

  if (test.error_box) {
    gui::MessageBoxSeen box;
    ASSERT_TRUE(gui::WaitForMessageBox(started.app, "Error", box)) << "no Error box";
    std::string expected = test.error_box;
    expected.replace(expected.find("%s"), 2, arguments[0]);
    EXPECT_EQ(box.text, expected);
    ASSERT_TRUE(gui::CloseMessageBox(box.window));
  }
  if (test.file_not_found) {
    gui::MessageBoxSeen box;
    ASSERT_TRUE(gui::WaitForMessageBox(started.app, arguments[0], box))
        << "no message box captioned " << arguments[0];
    EXPECT_EQ(box.text, "Given File is not found!");
    EXPECT_EQ(gui::FindDialog(started.app, "Function Call Tree"), nullptr)
        << "the browser opens only after the message";
    ASSERT_TRUE(gui::CloseMessageBox(box.window));
  }
  HWND browser = gui::WaitForBrowser(started.app);
  ASSERT_NE(browser, nullptr);
  if (!test.file_not_found && !test.error_box) {
    EXPECT_EQ(gui::Dialogs(started.app).size(), 1u) << "no message box besides the browser";
  }

  EXPECT_EQ(gui::ListItems(browser, IDC_FUNCTIONS), test.functions);
  EXPECT_EQ(gui::ListSelection(browser, IDC_FUNCTIONS), test.functions.empty() ? LB_ERR : 0)
      << "the first function is selected";
  if (test.functions.empty()) {
    EXPECT_EQ(gui::ListCount(browser, IDC_PARENTS), 0);
    EXPECT_EQ(gui::ListCount(browser, IDC_CHILDREN), 0);
    // After an error box the browser may still be setting its panels.
    gui::WaitUntil([&] { return ReadPanels(browser) == kUnchosenPanels; });
    EXPECT_EQ(ReadPanels(browser), kUnchosenPanels);
  } else {
    // Described as after Open File: lex, called by parse twice and by report.
    ASSERT_TRUE(gui::WaitUntil(
        [&] { return gui::ControlText(browser, IDC_FUNCTION_PANEL) == "Function : lex"; }));
    EXPECT_EQ(gui::ControlText(browser, IDC_FUNCTION_TEXT).rfind("lex was called by ", 0), 0u);
    EXPECT_GT(gui::ListCount(browser, IDC_PARENTS), 0);
  }

  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app));
}

INSTANTIATE_TEST_SUITE_P(Cases, StartUp, testing::ValuesIn(kStartUpCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Arguments that fit neither `calltree.exe [REPORT]` nor `calltree.exe --base
// BASE REPORT` get the usage, and the browser opens empty: nothing is read,
// not even the first report.
struct UsageCase {
  const char* name;
  std::function<Strings()> arguments;
  const char* first_line;  // the line before the usage ("%s": the argument too many), or ""
};

const UsageCase kUsageCases[] = {
    {"SecondReport",
     [] {
       return Strings{GuiFixture("small.txt"), GuiFixture("second.txt")};
     },
     "One argument too many: %s\r\n"},
    {"BaseWithoutReport",
     [] {
       return Strings{"--base", GuiFixture("small.txt")};
     },
     ""},
    {"ReportAfterTheComparison",
     [] {
       return Strings{"--base", GuiFixture("small.txt"), GuiFixture("second.txt"),
                      GuiFixture("small.txt")};
     },
     "One argument too many: %s\r\n"},
};

void PrintTo(const UsageCase& test, std::ostream* out) { *out << test.name; }

class Usage : public testing::TestWithParam<UsageCase> {};

TEST_P(Usage, ShowsTheUsageAndReadsNothing) {
  const UsageCase& test = GetParam();
  const Strings arguments = test.arguments();
  StartedCalltree started;
  ASSERT_TRUE(StartCalltree(arguments, started));
  gui::MessageBoxSeen box;
  ASSERT_TRUE(gui::WaitForMessageBox(started.app, "Function Call Tree", box)) << "no usage box";
  std::string first = test.first_line;
  if (first.find("%s") != std::string::npos) first.replace(first.find("%s"), 2, arguments.back());
  EXPECT_EQ(box.text, first +
                          "Usage: calltree.exe [REPORT]\r\n   or: calltree.exe --base BASE REPORT "
                          "(REPORT compared against BASE)");
  ASSERT_TRUE(gui::CloseMessageBox(box.window));
  HWND browser = gui::WaitForBrowser(started.app);
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(gui::ListCount(browser, IDC_FUNCTIONS), 0);
  EXPECT_EQ(gui::Dialogs(started.app).size(), 1u) << "no box besides the browser";
  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app));
}

INSTANTIATE_TEST_SUITE_P(Cases, Usage, testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct EndingCase {
  const char* name;
  std::function<void(HWND browser)> end;
};

const EndingCase kEndingCases[] = {
    {"ExitButton", [](HWND browser) { gui::Click(browser, IDC_EXIT); }},
    {"EscapeKey", [](HWND browser) { gui::PressEscape(browser); }},
    {"CancelCommand",
     [](HWND browser) { PostMessageA(browser, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }},
    {"CloseBox", [](HWND browser) { PostMessageA(browser, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    {"CloseMessage", [](HWND browser) { PostMessageA(browser, WM_CLOSE, 0, 0); }},
};

void PrintTo(const EndingCase& test, std::ostream* out) { *out << test.name; }

class Ending : public testing::TestWithParam<EndingCase> {};

TEST_P(Ending, EndsTheProgramWithStatus0) {
  StartedCalltree started;
  HWND browser = nullptr;
  ASSERT_TRUE(OpenBrowser({GuiFixture("small.txt")}, started, browser));
  gui::SelectListItem(browser, IDC_FUNCTIONS, 2);
  GetParam().end(browser);
  EXPECT_TRUE(EndsWithStatus0(started.app));
}

INSTANTIATE_TEST_SUITE_P(Ways, Ending, testing::ValuesIn(kEndingCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
