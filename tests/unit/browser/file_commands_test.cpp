// Close File, Open File and Run over the in-memory dialog, with a scripted
// RunCommand: what each writes, runs, queues and shows.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser.h"
#include "browser_test_support.h"
#include "control_ids.h"
#include "fake_run_command.h"
#include "memory_message_box.h"
#include "name_table.h"

// How gtest prints the records in its failure messages.
void PrintTo(const RunCall& call, std::ostream* out) {
  *out << "{" << call.command_line << ", " << call.output_path << "}";
}

void PrintTo(const MemoryMessageBox& box, std::ostream* out) {
  *out << "{" << box.caption << ", " << box.text << "}";
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A second report, told apart from the worked case by its names.
std::vector<ReportEntry> OtherCase() {
  return {
      {1, "start", "", {}, {{2, "parse", "3/3"}}},
      {2, "parse", "3", {{1, "start", "3/3"}}, {}},
  };
}

class FileCommandsTest : public BrowserTest {
 protected:
  // The browser after start-up on the worked case, with main chosen and its
  // first child described, so that every list and text has something in it.
  void ShowWorkedCaseInUse() {
    OpenMemoryDialog(dialog, Load(WorkedCase()));
    DeliverPosted(dialog);
    ChooseFunction("main");
    ChooseItem(dialog, IDC_CHILDREN, 0);
    dialog.text_log.clear();
  }

  // Whether the lists and panels are empty as Close File leaves them (text
  // 302 is left out: a later refill changes it).
  void ExpectEmptied() {
    EXPECT_EQ(CurrentFunction(), nullptr);
    for (int list : {IDC_FUNCTIONS, IDC_CHILDREN, IDC_PARENTS}) {
      EXPECT_THAT(ItemTexts(dialog, list), IsEmpty()) << list;
    }
    EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), "Function Info");
    EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_TEXT), "Open a File and Choose a Function");
    EXPECT_EQ(ControlText(dialog, IDC_ARC_PANEL), "Parent/Child Info");
  }
};

using TextLog = std::vector<std::pair<int, std::string>>;

TEST_F(FileCommandsTest, CloseFileDropsEachElementAndEmptiesTheBrowser) {
  ShowWorkedCaseInUse();
  CaptureDiagnostics();

  EXPECT_TRUE(PressButton(dialog, IDC_CLOSE_FILE));

  EXPECT_EQ(DiagnosticsSoFar(), "Dropping main\nDropping foo\nDropping bar\n");
  EXPECT_EQ(LoadedList(), nullptr);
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

TEST_F(FileCommandsTest, OpenFileQueuesARefillThenTheChoiceOfTheFirstFunction) {
  ShowWorkedCaseInUse();
  AnswerFileDialog(dialog, WriteFile("other.txt", GprofReport(OtherCase())));

  EXPECT_FALSE(PressButton(dialog, IDC_OPEN_FILE));

  // The lists change when the queued work runs; the panels at once stop
  // describing a function of the report shown before.
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("main", "foo", "bar"));
  EXPECT_EQ(dialog.text_log, (TextLog{
                                 {IDC_FUNCTION_PANEL, "Function Info"},
                                 {IDC_ARC_PANEL, "Parent/Child Info"},
                                 {IDC_FUNCTION_TEXT, "Open a File and Choose a Function"},
                                 {IDC_ARC_TEXT, "Choose a Parent or Child Function"},
                             }));
  EXPECT_THAT(dialog.posted,
              ElementsAre(MemoryEvent::kRefill, MemoryEvent::kFunctionsSelectionChange));

  ASSERT_TRUE(DeliverNextPosted(dialog));
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("start", "parse"));
  EXPECT_THAT(ItemTexts(dialog, IDC_CHILDREN), IsEmpty());
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT), "Choose a Parent or child function");

  ASSERT_TRUE(DeliverNextPosted(dialog));
  EXPECT_EQ(CurrentFunction()->name, "start");
  EXPECT_THAT(ItemTexts(dialog, IDC_CHILDREN), ElementsAre("parse"));
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_TEXT),
            "start was called by 0 functions\r\n\r\nIt called 1 other functions");
  EXPECT_FALSE(DeliverNextPosted(dialog));
}

TEST_F(FileCommandsTest, OpenFileCancelledChangesNothing) {
  ShowWorkedCaseInUse();
  const FunctionElement* shown = LoadedList();
  CancelFileDialog(dialog);

  EXPECT_FALSE(PressButton(dialog, IDC_OPEN_FILE));

  EXPECT_EQ(LoadedList(), shown);
  EXPECT_EQ(CurrentFunction()->name, "main");
  EXPECT_THAT(dialog.text_log, IsEmpty());
  EXPECT_THAT(dialog.posted, IsEmpty());
}

TEST_F(FileCommandsTest, ReplacedListsAreReleasedSilently) {
  ShowWorkedCaseInUse();
  const std::string other = WriteFile("other.txt", GprofReport(OtherCase()));
  const std::string worked = WriteFile("worked.txt", GprofReport(WorkedCase()));
  CaptureDiagnostics();

  // Two opens before their refills run, then one after.
  AnswerFileDialog(dialog, other);
  PressButton(dialog, IDC_OPEN_FILE);
  AnswerFileDialog(dialog, worked);
  PressButton(dialog, IDC_OPEN_FILE);
  EXPECT_EQ(DeliverPosted(dialog), 4);
  AnswerFileDialog(dialog, other);
  PressButton(dialog, IDC_OPEN_FILE);
  DeliverPosted(dialog);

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
  EXPECT_EQ(CurrentFunction()->name, "bar");
  ChooseItem(dialog, IDC_PARENTS, 0);
  EXPECT_EQ(ControlText(dialog, IDC_ARC_PANEL).rfind("Parent Function : ", 0), 0u);

  DeliverPosted(dialog);
  EXPECT_EQ(CurrentFunction()->name, "start");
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
  // The path is quoted in both command lines, so it stays one word.
  EXPECT_THAT(RunCalls(), ElementsAre(RunCall{"\"" + program + "\"", ""},
                                      RunCall{"gprof \"" + program + "\" ", "prof.log"}));
  EXPECT_THAT(ShownMessageBoxes(), IsEmpty());
  EXPECT_THAT(dialog.posted,
              ElementsAre(MemoryEvent::kRefill, MemoryEvent::kFunctionsSelectionChange));

  DeliverPosted(dialog);
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("start", "parse"));
  EXPECT_EQ(CurrentFunction()->name, "start");
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), "Function : start");
}

TEST_F(FileCommandsTest, RunCancelledStillEmptiesTheBrowser) {
  ShowWorkedCaseInUse();
  CancelFileDialog(dialog);
  CaptureDiagnostics();

  EXPECT_TRUE(PressButton(dialog, IDC_RUN));

  EXPECT_EQ(DiagnosticsSoFar(), "Dropping main\nDropping foo\nDropping bar\n");
  EXPECT_EQ(LoadedList(), nullptr);
  ExpectEmptied();
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT), "Choose a Parent or Child Function");
  EXPECT_THAT(RunCalls(), IsEmpty());
  EXPECT_THAT(dialog.posted, IsEmpty());
}

TEST_F(FileCommandsTest, RunStopsWhenTheProgramDoesNotStart) {
  WriteFile("gmon.out", "an earlier run's profile");
  ShowWorkedCaseInUse();
  AnswerFileDialog(dialog, "/no/such/program");
  ScriptRunCommand(0);

  EXPECT_TRUE(PressButton(dialog, IDC_RUN));

  EXPECT_THAT(ShownMessageBoxes(),
              ElementsAre(MemoryMessageBox{"Error executing...", "/no/such/program"}));
  EXPECT_EQ(RunCalls().size(), 1u) << "gprof would read the earlier gmon.out";
  EXPECT_EQ(DeliverPosted(dialog), 0);
  EXPECT_EQ(LoadedList(), nullptr);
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
    EXPECT_EQ(LoadedList(), nullptr);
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

  EXPECT_THAT(ShownMessageBoxes(),
              ElementsAre(MemoryMessageBox{"Error executing...", "gprof \"/bin/prog\" "}));
  DeliverPosted(dialog);
  EXPECT_EQ(LoadedList(), nullptr);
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
  EXPECT_EQ(LoadedList(), nullptr);
  ExpectEmptied();
}

struct UnshownReport {
  const char* label;
  const char* file;      // written into the test's directory, "" for none
  const char* contents;  // what it holds
  const char* box;       // the text of the "Error" box; %s is the path
};

// Open File on a report that cannot be shown says why in a box and leaves the
// report on show, its lists and texts, as they were.
TEST_F(FileCommandsTest, OpenFileOfAReportThatCannotBeShownKeepsTheOneOnShow) {
  const UnshownReport cases[] = {
      {"missing", "", "", "Sorry.., I have to quit becasue I can not open %s"},
      {"readme", "README", "Build with make.\n", "No call graph found in %s"},
      {"flat_only", "flat.txt",
       "Flat profile:\n\n  %   cumulative   self              self     total\n"
       " time   seconds   seconds    calls  Ts/call  Ts/call  name\n"
       "  0.00      0.00     0.00        5     0.00     0.00  f(int) [clone .isra.0]\n",
       "No call graph found in %s"},
  };
  for (const UnshownReport& c : cases) {
    SCOPED_TRACE(c.label);
    ShowWorkedCaseInUse();
    const FunctionElement* shown = LoadedList();
    const auto texts = dialog.texts;
    const std::string path = *c.file ? WriteFile(c.file, c.contents)
                                     : (directory / "deleted-after-it-was-chosen.txt").string();
    AnswerFileDialog(dialog, path);
    ForgetMessageBoxes();

    EXPECT_FALSE(PressButton(dialog, IDC_OPEN_FILE));

    std::string box = c.box;
    box.replace(box.find("%s"), 2, path);
    EXPECT_THAT(ShownMessageBoxes(), ElementsAre(MemoryMessageBox{"Error", box}));
    EXPECT_EQ(DeliverPosted(dialog), 0);
    EXPECT_EQ(LoadedList(), shown);
    EXPECT_EQ(CurrentFunction()->name, "main");
    EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("main", "foo", "bar"));
    EXPECT_EQ(dialog.texts, texts);
    EXPECT_EQ(NameOf(2), "foo") << "the name table still describes the report on show";
  }
}

// A call graph that is there but has no entries is a report like any other:
// no box, the browser shows it empty and the panels say nothing is chosen.
TEST_F(FileCommandsTest, OpenFileOfAnEmptyCallGraphShowsItEmpty) {
  ShowWorkedCaseInUse();
  AnswerFileDialog(dialog, WriteFile("empty-graph.txt",
                                     "\t\t\tCall graph\n\n\n"
                                     "granularity: each sample hit covers 2 byte(s) no time "
                                     "propagated\n\n"
                                     "index % time    self  children    called     name\n"));

  EXPECT_FALSE(PressButton(dialog, IDC_OPEN_FILE));
  DeliverPosted(dialog);

  EXPECT_THAT(ShownMessageBoxes(), IsEmpty());
  EXPECT_EQ(LoadedList(), nullptr);
  ExpectEmptied();
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT), "Choose a Parent or child function");
}

}  // namespace
