// Close File, Open File and Run over the in-memory dialog, with a scripted
// RunCommand: what each writes, runs, queues and shows.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser.h"
#include "browser_test_support.h"
#include "control_ids.h"
#include "diagnostics.h"
#include "dropped_notes.h"
#include "fake_run_command.h"
#include "list_order.h"
#include "memory_message_box.h"
#include "name_table.h"
#include "refusing_allocator.h"

// How gtest prints the records in its failure messages.
void PrintTo(const RunCall& call, std::ostream* out) {
  *out << "{" << call.program << ",";
  for (const std::string& argument : call.arguments) *out << " [" << argument << "]";
  *out << ", " << call.output_path << ", " << call.capture_errors << "}";
}

void PrintTo(const MemoryMessageBox& box, std::ostream* out) {
  *out << "{" << box.caption << ", " << box.text << "}";
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FileCommandsTest : public BrowserTest {
 protected:
  // Whether the lists and panels are empty as Close File leaves them (text
  // IDC_ARC_TEXT is left out: a later refill changes it).
  void ExpectEmptied() {
    EXPECT_EQ(browser.current_function, nullptr);
    for (int list : {IDC_FUNCTIONS, IDC_CHILDREN, IDC_PARENTS}) {
      EXPECT_THAT(ItemTexts(dialog, list), IsEmpty()) << list;
    }
    EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), "Function Info");
    EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_TEXT), "Open a File and Choose a Function");
    EXPECT_EQ(ControlText(dialog, IDC_ARC_PANEL), "Parent/Child Info");
  }
};

using TextLog = std::vector<std::pair<int, std::string>>;

// Enough functions for the lines to be put together in pieces on threads:
// each line once, in report order, across the pieces' bounds, for a report
// shown by a refill and for one sorted since; also after the report is
// listed again in another order, where the pieces still follow the report.
TEST_F(FileCommandsTest, CloseFileDropsEveryFunctionOfALargeReportInOrder) {
  for (const bool sorted : {false, true}) {
    std::vector<ReportEntry> entries;
    std::string expected;
    const std::int32_t count = static_cast<std::int32_t>(2 * kWaypointStep + 3);
    entries.push_back({1, "main", "", {}, {{2, "f2", "1/1"}}});
    expected += "Dropping main\n";
    for (std::int32_t index = 2; index <= count; ++index) {
      // Short names and names past the string's own room, so some are read
      // through a pointer.
      const std::string name =
          (index % 3 == 0 ? "ns::Class<std::pair<int, double>>::method_" : "f") +
          std::to_string(index);
      ReportEntry entry{index, name, "1", {{index - 1, entries.back().name, "1/1"}}, {}};
      entries.back().children = {{index, name, "1/1"}};
      entries.push_back(entry);
      expected += "Dropping " + name + "\n";
    }
    OpenMemoryDialog(dialog, Load(entries));
    DeliverPosted(dialog);
    if (sorted) OnListHeaderClick(browser, IDC_FUNCTIONS, ListColumn::kName);
    CaptureDiagnostics();

    EXPECT_TRUE(PressButton(dialog, IDC_CLOSE_FILE));

    EXPECT_EQ(DiagnosticsSoFar(), expected) << (sorted ? "sorted" : "in report order");
  }
}

// Waypoints that are not of the list dropped are not followed: the lines
// are put together on one thread.
TEST(DroppedNotes, WaypointsOfAnotherListAreNotFollowed) {
  FunctionElement one;
  one.name = "one";
  FunctionElement two;
  two.name = "two";
  one.next = &two;
  FunctionElement stray;
  ReportWaypoints waypoints{{&stray, &two}};
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  SetDiagnosticStream(out);
  NoteDroppedReport(&one, waypoints);
  SetDiagnosticStream(nullptr);
  std::rewind(out);
  char text[64] = {};
  const std::size_t read = std::fread(text, 1, sizeof text - 1, out);
  std::fclose(out);
  EXPECT_EQ(std::string(text, read), "Dropping one\nDropping two\n");
}

TEST_F(FileCommandsTest, CloseFileDropsEachElementAndEmptiesTheBrowser) {
  ShowWorkedCaseInUse();
  CaptureDiagnostics();

  EXPECT_TRUE(PressButton(dialog, IDC_CLOSE_FILE));

  EXPECT_EQ(DiagnosticsSoFar(), "Dropping main\nDropping foo\nDropping bar\n");
  EXPECT_EQ(browser.report.first, nullptr);
  ExpectEmptied();
  // The refill's hint first, then the panels, in this order.
  EXPECT_EQ(dialog.text_log, (TextLog{
                                 {IDC_ARC_TEXT, "Choose a Parent or child function"},
                                 {IDC_FUNCTION_PANEL, "Function Info"},
                                 {IDC_ARC_PANEL, "Parent/Child Info"},
                                 {IDC_FUNCTION_TEXT, "Open a File and Choose a Function"},
                                 {IDC_ARC_TEXT, "Choose a Parent or Child Function"},
                             }));
  EXPECT_THAT(dialog.posted, IsEmpty());
}

// Open File reads on a worker; the report on show stays, untouched, until the
// read has ended. Then the panels stop describing a function of the report
// shown before, the lists are refilled, and the choice of the first function
// is queued.
TEST_F(FileCommandsTest, OpenFileRefillsOnceTheReadEndedThenQueuesTheChoiceOfTheFirstFunction) {
  ShowWorkedCaseInUse();
  AnswerFileDialog(dialog, WriteFile("other.txt", GprofReport(OtherCase())));

  EXPECT_FALSE(PressButton(dialog, IDC_OPEN_FILE));

  EXPECT_EQ(dialog.loads_started, 1);
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("main", "foo", "bar"));
  EXPECT_THAT(dialog.text_log, IsEmpty());
  EXPECT_THAT(dialog.posted, ElementsAre(MemoryEvent::kLoadEnded));

  ASSERT_TRUE(DeliverNextPosted(dialog));
  EXPECT_EQ(dialog.text_log, (TextLog{
                                 {IDC_FUNCTION_PANEL, "Function Info"},
                                 {IDC_ARC_PANEL, "Parent/Child Info"},
                                 {IDC_FUNCTION_TEXT, "Open a File and Choose a Function"},
                                 {IDC_ARC_TEXT, "Choose a Parent or Child Function"},
                                 {IDC_ARC_TEXT, "Choose a Parent or child function"},
                             }));
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("start", "parse"));
  EXPECT_THAT(ItemTexts(dialog, IDC_CHILDREN), IsEmpty());
  EXPECT_EQ(dialog.caption, "Function Call Tree - other.txt");
  EXPECT_THAT(dialog.posted, ElementsAre(MemoryEvent::kFunctionsSelectionChange));

  ASSERT_TRUE(DeliverNextPosted(dialog));
  EXPECT_EQ(browser.current_function->name, "start");
  EXPECT_THAT(ItemTexts(dialog, IDC_CHILDREN), ElementsAre("parse"));
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_TEXT),
            "start was called by 0 functions\r\n\r\nIt called 1 other functions");
  EXPECT_FALSE(DeliverNextPosted(dialog));
}

TEST_F(FileCommandsTest, OpenFileCancelledChangesNothing) {
  ShowWorkedCaseInUse();
  const FunctionElement* shown = browser.report.first;
  CancelFileDialog(dialog);

  EXPECT_FALSE(PressButton(dialog, IDC_OPEN_FILE));

  EXPECT_EQ(browser.report.first, shown);
  EXPECT_EQ(browser.current_function->name, "main");
  EXPECT_THAT(dialog.text_log, IsEmpty());
  EXPECT_THAT(dialog.posted, IsEmpty());
}

TEST_F(FileCommandsTest, ReplacedListsAreReleasedSilently) {
  ShowWorkedCaseInUse();
  const std::string other = WriteFile("other.txt", GprofReport(OtherCase()));
  const std::string worked = WriteFile("worked.txt", GprofReport(WorkedCase()));
  CaptureDiagnostics();

  for (const std::string& report : {other, worked, other}) {
    AnswerFileDialog(dialog, report);
    PressButton(dialog, IDC_OPEN_FILE);
    EXPECT_EQ(DeliverPosted(dialog), 2);
  }

  EXPECT_THAT(DroppedFunctions(DiagnosticsSoFar()), IsEmpty());
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("start", "parse"));
  // LeakSanitizer reports any list that the refills did not release.
}

TEST_F(FileCommandsTest, ChoicesBeforeTheQueuedRefillStillUseTheListOnShow) {
  ShowWorkedCaseInUse();
  AnswerFileDialog(dialog, WriteFile("other.txt", GprofReport(OtherCase())));
  PressButton(dialog, IDC_OPEN_FILE);

  // The items and the current function still point into the replaced list:
  // AddressSanitizer fails this test if that list is already released.
  ChooseItem(dialog, IDC_FUNCTIONS, 2);
  EXPECT_EQ(browser.current_function->name, "bar");
  ChooseItem(dialog, IDC_PARENTS, 0);
  EXPECT_EQ(ControlText(dialog, IDC_ARC_PANEL).rfind("Parent Function : ", 0), 0u);

  DeliverPosted(dialog);
  EXPECT_EQ(browser.current_function->name, "start");
}

TEST_F(FileCommandsTest, RunProfilesTheChosenProgramAndShowsItsReport) {
  ShowWorkedCaseInUse();
  const std::string program = WriteFile("my prog", "");  // a blank in the path
  AnswerFileDialog(dialog, program);
  ScriptRunCommand(1);
  ScriptRunCommand(1, GprofReport(OtherCase()));
  CaptureDiagnostics();

  EXPECT_TRUE(PressButton(dialog, IDC_RUN));

  // The browser is emptied first, dropping the list on show.
  EXPECT_THAT(DroppedFunctions(DiagnosticsSoFar()), ElementsAre("main", "foo", "bar"));
  ExpectEmptied();
  // The program by its path, then gprof as found, with the path as one
  // argument and its standard error collected.
  EXPECT_THAT(RunCalls(), ElementsAre(RunCall{program, {}, "", false},
                                      RunCall{"/usr/bin/gprof", {program}, "prof.log", true}));
  EXPECT_THAT(ShownMessageBoxes(), IsEmpty());
  EXPECT_THAT(dialog.posted,
              ElementsAre(MemoryEvent::kRefill, MemoryEvent::kFunctionsSelectionChange));

  DeliverPosted(dialog);
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("start", "parse"));
  EXPECT_EQ(browser.current_function->name, "start");
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), "Function : start");
}

// The report on show is closed only once a program has been chosen: a
// cancelled choice, a failed file dialog and a missing gprof leave it all.
TEST_F(FileCommandsTest, RunThatRunsNothingLeavesTheBrowserAsItWas) {
  struct Case {
    const char* label;
    void (*script)(MemoryDialog&);
    std::vector<MemoryMessageBox> boxes;
  };
  const Case cases[] = {
      {"cancelled", [](MemoryDialog& d) { CancelFileDialog(d); }, {}},
      {"dialog failed",
       [](MemoryDialog& d) { FailFileDialog(d, 0x3003); },
       {{"Error", "The open-file dialog failed (error 0x3003)."}}},
      {"no gprof",
       [](MemoryDialog& d) {
         AnswerFileDialog(d, "/home/me/prog");
         ScriptHelperProgram("");
       },
       {{"Error executing...", "gprof was not found on PATH"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ResetFakeRunCommand();
    ShowWorkedCaseInUse();
    const FunctionElement* shown = browser.report.first;
    const auto texts = dialog.texts;
    ForgetMessageBoxes();
    c.script(dialog);
    CaptureDiagnostics();

    EXPECT_TRUE(PressButton(dialog, IDC_RUN));

    EXPECT_EQ(DiagnosticsSoFar(), "");
    EXPECT_EQ(browser.report.first, shown);
    EXPECT_EQ(browser.current_function->name, "main");
    EXPECT_EQ(dialog.texts, texts);
    EXPECT_THAT(dialog.text_log, IsEmpty());
    EXPECT_THAT(ShownMessageBoxes(), ::testing::ElementsAreArray(c.boxes));
    EXPECT_THAT(RunCalls(), IsEmpty());
    EXPECT_THAT(dialog.posted, IsEmpty());
  }
}

// The file dialog of Open File failing is said too, and changes nothing.
TEST_F(FileCommandsTest, OpenFileWhoseDialogFailsSaysSo) {
  ShowWorkedCaseInUse();
  const FunctionElement* shown = browser.report.first;
  FailFileDialog(dialog, 0x3003);

  EXPECT_FALSE(PressButton(dialog, IDC_OPEN_FILE));

  EXPECT_THAT(ShownMessageBoxes(), ElementsAre(MemoryMessageBox{
                                       "Error", "The open-file dialog failed (error 0x3003)."}));
  EXPECT_EQ(browser.report.first, shown);
  EXPECT_THAT(dialog.posted, IsEmpty());
}

// While the program and then gprof run, the dialog keeps handling its
// events: its caption names what runs, the file buttons are disabled and do
// nothing, and Exit (Escape, the close box) asks whether to stop.
TEST_F(FileCommandsTest, WhileRunningTheCaptionNamesWhatRunsAndTheFileButtonsWait) {
  ShowWorkedCaseInUse();
  AnswerFileDialog(dialog, "/home/me/my prog");
  ScriptRunCommand(1);
  ScriptRunCommand(1, GprofReport(OtherCase()));
  std::vector<std::string> captions;
  std::vector<std::set<int>> disabled;
  auto look = [&](MemoryDialog& d) {
    captions.push_back(d.caption);
    disabled.push_back(d.disabled);
    EXPECT_EQ(d.focus, IDC_EXIT);
    // The user tries the other buttons meanwhile: nothing happens.
    AnswerFileDialog(d, "/elsewhere/report.txt");
    for (int button : {IDC_OPEN_FILE, IDC_RUN, IDC_CLOSE_FILE}) PressButton(d, button);
    EXPECT_EQ(d.file_dialogs_shown, 1);
    d.file_answers.clear();
  };
  dialog.while_waiting = {look, look};

  EXPECT_TRUE(PressButton(dialog, IDC_RUN));

  EXPECT_THAT(captions, ElementsAre("Function Call Tree - running my prog",
                                    "Function Call Tree - running gprof"));
  const std::set<int> file_buttons = {IDC_OPEN_FILE, IDC_RUN, IDC_CLOSE_FILE};
  EXPECT_THAT(disabled, ElementsAre(file_buttons, file_buttons));
  EXPECT_EQ(dialog.caption, "Function Call Tree");
  EXPECT_THAT(dialog.disabled, IsEmpty());
  EXPECT_THAT(ShownMessageBoxes(), IsEmpty());
  EXPECT_EQ(RunCalls().size(), 2u);
  DeliverPosted(dialog);
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("start", "parse"));
}

// A program that never ends: Exit asks whether to stop it; No goes on
// waiting, Yes ends it, runs no gprof, loads nothing, and gives the dialog
// its caption and buttons back. The same for a gprof that never ends.
TEST_F(FileCommandsTest, AProgramThatNeverEndsIsStoppedWhenTheUserSaysSo) {
  for (const bool in_gprof : {false, true}) {
    SCOPED_TRACE(in_gprof ? "gprof never ends" : "the program never ends");
    ResetFakeRunCommand();
    ForgetMessageBoxes();
    WriteFile("prof.log", GprofReport(OtherCase()));  // from an earlier run
    ShowWorkedCaseInUse();
    AnswerFileDialog(dialog, "/home/me/sleeper");
    if (in_gprof) ScriptRunCommand(1);
    ScriptProgramThatNeverEnds();
    ScriptAnswer(false);
    ScriptAnswer(true);
    auto press_exit = [](MemoryDialog& d) { PressButton(d, IDC_EXIT); };
    dialog.while_waiting = {press_exit, press_exit, press_exit};
    if (in_gprof) dialog.while_waiting.push_front([](MemoryDialog&) {});

    EXPECT_TRUE(PressButton(dialog, IDC_RUN));

    const std::string name = in_gprof ? "gprof" : "sleeper";
    const MemoryMessageBox question{"Run", name +
                                               " is still running.\r\nStop it? Nothing will be "
                                               "loaded."};
    EXPECT_THAT(ShownMessageBoxes(), ElementsAre(question, question));
    EXPECT_EQ(dialog.while_waiting.size(), 1u) << "stopped at the second Exit";
    EXPECT_FALSE(dialog.ended);
    EXPECT_EQ(RunCalls().size(), in_gprof ? 2u : 1u);
    EXPECT_EQ(dialog.caption, "Function Call Tree");
    EXPECT_THAT(dialog.disabled, IsEmpty());
    EXPECT_EQ(DeliverPosted(dialog), 0);
    EXPECT_EQ(browser.report.first, nullptr);
    ExpectEmptied();

    // Exit now ends the dialog, as before Run.
    PressButton(dialog, IDC_EXIT);
    EXPECT_TRUE(dialog.ended);
    dialog.ended = false;
  }
}

// gprof's own reason for failing is shown; a program that ended with a
// non-zero status is named with it, whether or not its profile is shown.
TEST_F(FileCommandsTest, RunSaysWhyGprofFailedAndHowTheProgramEnded) {
  struct Case {
    const char* label = "";
    std::uint32_t program_status = 0;
    bool writes_profile = true;
    std::uint32_t gprof_status = 0;
    const char* gprof_errors = "";
    MemoryMessageBox box;
    bool loaded = false;
  };
  const Case cases[] = {
      {"gprof fails",
       0,
       true,
       1,
       "gprof: gmon.out: file too short\r\nsecond line\n",
       {"Error executing...",
        "\"/usr/bin/gprof\" \"/bin/prog\" ended with exit status 1.\r\n\r\ngprof: gmon.out: "
        "file too short\r\nsecond line"},
       false},
      {"gprof fails silently",
       0,
       true,
       2,
       "",
       {"Error executing...", "\"/usr/bin/gprof\" \"/bin/prog\" ended with exit status 2."},
       false},
      {"program ends with 3", 3, true, 0, "", {"Run", "prog ended with exit status 3."}, true},
      {"program crashes",
       0xC0000005u,
       false,
       0,
       "",
       {"Error",
        "prog ended with exit status 0xC0000005.\r\nprog wrote no new gmon.out: was it built "
        "with -pg, and did it end normally?"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ResetFakeRunCommand();
    ForgetMessageBoxes();
    ShowWorkedCaseInUse();
    AnswerFileDialog(dialog, "/bin/prog");
    ScriptEndedRun(c.program_status, "", c.writes_profile);
    ScriptEndedRun(c.gprof_status, c.gprof_errors, true, GprofReport(OtherCase()));

    EXPECT_TRUE(PressButton(dialog, IDC_RUN));
    DeliverPosted(dialog);

    EXPECT_THAT(ShownMessageBoxes(), ElementsAre(c.box));
    if (c.loaded) {
      EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("start", "parse"));
    } else {
      EXPECT_EQ(browser.report.first, nullptr);
      ExpectEmptied();
    }
  }
}

TEST_F(FileCommandsTest, RunStopsWhenTheProgramDoesNotStart) {
  WriteFile("gmon.out", "an earlier run's profile");
  ShowWorkedCaseInUse();
  AnswerFileDialog(dialog, "/no/such/program");
  ScriptRunCommand(0);

  EXPECT_TRUE(PressButton(dialog, IDC_RUN));

  EXPECT_THAT(ShownMessageBoxes(),
              ElementsAre(MemoryMessageBox{"Error", "CreateProcess failed."},
                          MemoryMessageBox{"Error executing...", "/no/such/program"}));
  EXPECT_EQ(RunCalls().size(), 1u) << "gprof would read the earlier gmon.out";
  EXPECT_EQ(DeliverPosted(dialog), 0);
  EXPECT_EQ(browser.report.first, nullptr);
}

// A program that crashed or was not built with -pg leaves gmon.out as it was
// (here: from an earlier run, or none at all); gprof must not show that.
TEST_F(FileCommandsTest, RunLoadsNothingWhenTheProgramWroteNoNewProfile) {
  for (const bool earlier_profile : {true, false}) {
    SCOPED_TRACE(earlier_profile ? "gmon.out of an earlier run" : "no gmon.out");
    ResetFakeRunCommand();
    std::filesystem::remove(directory / "gmon.out");
    if (earlier_profile) WriteFile("gmon.out", "an earlier run's profile");
    ShowWorkedCaseInUse();
    AnswerFileDialog(dialog, "/home/me/bin/prog");
    ScriptProgramWithoutProfile();

    EXPECT_TRUE(PressButton(dialog, IDC_RUN));

    EXPECT_THAT(ShownMessageBoxes(),
                ElementsAre(MemoryMessageBox{"Error",
                                             "prog wrote no new gmon.out: was it built with -pg, "
                                             "and did it end normally?"}));
    EXPECT_EQ(RunCalls().size(), 1u) << "gprof is not run";
    EXPECT_EQ(DeliverPosted(dialog), 0);
    EXPECT_EQ(browser.report.first, nullptr);
    ExpectEmptied();
    ForgetMessageBoxes();
  }
}

TEST_F(FileCommandsTest, RunLoadsNothingWhenGprofDoesNotRun) {
  // A report from an earlier run that this run must not show.
  WriteFile("prof.log", GprofReport(OtherCase()));
  ShowWorkedCaseInUse();
  AnswerFileDialog(dialog, "/bin/prog");
  ScriptRunCommand(1);
  ScriptRunCommand(0);

  EXPECT_TRUE(PressButton(dialog, IDC_RUN));

  EXPECT_THAT(
      ShownMessageBoxes(),
      ElementsAre(MemoryMessageBox{"Error", "CreateProcess failed."},
                  MemoryMessageBox{"Error executing...", "\"/usr/bin/gprof\" \"/bin/prog\""}));
  DeliverPosted(dialog);
  EXPECT_EQ(browser.report.first, nullptr);
  EXPECT_FALSE(dialog.ended);
  ExpectEmptied();
}

TEST_F(FileCommandsTest, RunOfAReportWithNoCallGraphSaysSo) {
  ShowWorkedCaseInUse();
  AnswerFileDialog(dialog, "/bin/prog");
  ScriptRunCommand(1);
  ScriptRunCommand(1, "gprof: gmon.out: No such file or directory\n");

  PressButton(dialog, IDC_RUN);

  EXPECT_THAT(ShownMessageBoxes(),
              ElementsAre(MemoryMessageBox{"Error", "No call graph found in prof.log"}));
  EXPECT_EQ(DeliverPosted(dialog), 0);
  EXPECT_EQ(browser.report.first, nullptr);
  ExpectEmptied();
}

struct UnshownReport {
  const char* label;
  const char* file;      // written into the test's directory, "" for none; "NAME/" a folder
  const char* contents;  // what it holds
  const char* box;       // the text of the "Error" box; %s is the path
};

// The text calltree-print writes (`calltree-print prof.log > tree.txt`): its
// arc lines have the shape of a report's, and no line is a primary one.
constexpr const char* kCalltreePrintText =
    "main [1]  total calls 0\n"
    "  % time 100.0  self 0.01  children 0.11  called -\n"
    "  called by:\n"
    "                                          <spontaneous>\n"
    "  calls:\n"
    "      0.00      0.11    600006/600006     evaluate [2]\n"
    "\n"
    "evaluate [2]  total calls 600006\n"
    "  % time 91.7  self 0.00  children 0.11  called 600006\n"
    "  called by:\n"
    "      0.00      0.11    600006/600006     main [1]\n"
    "  calls: none\n";

// Open File on a report that cannot be shown says why in a box and leaves the
// report on show, its lists and texts, as they were.
TEST_F(FileCommandsTest, OpenFileOfAReportThatCannotBeShownKeepsTheOneOnShow) {
  const UnshownReport cases[] = {
      {"missing", "", "", "Can not open %s: no such file"},
      {"folder", "reports/", "", "Can not open %s: it is a folder"},
      {"readme", "README", "Build with make.\n", "No call graph found in %s"},
      {"readme_quoting_arcs", "README.md",
       "Its output:\n\n```\nevaluate [2]  total calls 600006\n"
       "      0.00      0.11    600006/600006     main [1]\n```\n",
       "No call graph found in %s"},
      {"calltree_print_text", "tree.txt", kCalltreePrintText, "No call graph found in %s"},
      {"flat_only", "flat.txt",
       "Flat profile:\n\n  %   cumulative   self              self     total\n"
       " time   seconds   seconds    calls  Ts/call  Ts/call  name\n"
       "  0.00      0.00     0.00        5     0.00     0.00  f(int) [clone .isra.0]\n",
       "No call graph found in %s"},
  };
  for (const UnshownReport& c : cases) {
    SCOPED_TRACE(c.label);
    ShowWorkedCaseInUse();
    const FunctionElement* shown = browser.report.first;
    const auto texts = dialog.texts;
    const std::string file = c.file;
    std::string path = (directory / "deleted-after-it-was-chosen.txt").string();
    if (!file.empty() && file.back() == '/') {
      path = (directory / file.substr(0, file.size() - 1)).string();
      std::filesystem::create_directories(path);
    } else if (!file.empty()) {
      path = WriteFile(file, c.contents);
    }
    AnswerFileDialog(dialog, path);
    ForgetMessageBoxes();

    EXPECT_FALSE(PressButton(dialog, IDC_OPEN_FILE));
    EXPECT_EQ(DeliverPosted(dialog), 1) << "the read's end, and nothing after it";

    std::string box = c.box;
    box.replace(box.find("%s"), 2, path);
    EXPECT_THAT(ShownMessageBoxes(), ElementsAre(MemoryMessageBox{"Error", box}));
    EXPECT_EQ(dialog.caption, "Function Call Tree - report.txt");
    EXPECT_THAT(dialog.disabled, IsEmpty());
    EXPECT_EQ(browser.report.first, shown);
    EXPECT_EQ(browser.current_function->name, "main");
    EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("main", "foo", "bar"));
    EXPECT_EQ(dialog.texts, texts);
    EXPECT_EQ(NameOf(browser.report, 2), "foo") << "the report on show still answers";
  }
}

// A call graph that is there but has no entries is a report like any other:
// no box, the browser shows it empty; the caption names it and the Function
// panel says it holds no function, so it does not look like no report at
// all. Close File then leaves the browser as it opens.
TEST_F(FileCommandsTest, OpenFileOfAnEmptyCallGraphShowsItEmptyAndSaysSo) {
  ShowWorkedCaseInUse();
  AnswerFileDialog(dialog, WriteFile("empty-graph.txt",
                                     "\t\t\tCall graph\n\n\n"
                                     "granularity: each sample hit covers 2 byte(s) no time "
                                     "propagated\n\n"
                                     "index % time    self  children    called     name\n"));

  EXPECT_FALSE(PressButton(dialog, IDC_OPEN_FILE));
  DeliverPosted(dialog);

  EXPECT_THAT(ShownMessageBoxes(), IsEmpty());
  EXPECT_EQ(browser.report.first, nullptr);
  EXPECT_EQ(browser.current_function, nullptr);
  for (int list : {IDC_FUNCTIONS, IDC_CHILDREN, IDC_PARENTS}) {
    EXPECT_THAT(ItemTexts(dialog, list), IsEmpty()) << list;
  }
  EXPECT_EQ(dialog.caption, "Function Call Tree - empty-graph.txt holds no function");
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), "Function Info");
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_TEXT),
            "The call graph of empty-graph.txt holds no function");
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT), "Choose a Parent or child function");

  PressButton(dialog, IDC_CLOSE_FILE);
  DeliverPosted(dialog);
  ExpectEmptied();
  EXPECT_EQ(dialog.caption, "Function Call Tree");
}

// Memory running out while a report is read leaves the report on show as it
// was, shown and answering: the read built a graph of its own and let it go.
TEST_F(FileCommandsTest, OpenFileThatRunsOutOfMemoryKeepsTheReportOnShow) {
  constexpr std::size_t kRefused = std::size_t{1} << 20;
  ShowWorkedCaseInUse();
  const FunctionElement* shown = browser.report.first;
  const std::string path =
      WriteFile("huge-name.txt", "[1] 100.0 0.00 0.01 main [1]\n    0.00 0.00 1/1 " +
                                     std::string(2 * kRefused, 'n') + " [2]\n");
  AnswerFileDialog(dialog, path);
  ForgetMessageBoxes();
  RefuseAllocationsFrom(kRefused);
  EXPECT_FALSE(PressButton(dialog, IDC_OPEN_FILE));
  RefuseAllocationsFrom(0);
  EXPECT_EQ(DeliverPosted(dialog), 1);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].caption, "Error");
  EXPECT_EQ(browser.report.first, shown);
  EXPECT_EQ(browser.current_function->name, "main");
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("main", "foo", "bar"));
  EXPECT_EQ(NameOf(browser.report, 2), "foo");
  EXPECT_EQ(TotalCallsOf(browser.report, 3), 2);
}

}  // namespace
