// The comparison with a base report in the browser: how it starts (--base,
// Ctrl+B) and ends (Ctrl+B, Close File), what Open File and Run do to it, the
// caption, and the texts of the changes and of the tooltips' before and
// after, over the in-memory dialog.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser.h"
#include "browser_state.h"
#include "browser_test_support.h"
#include "comparison_texts.h"
#include "control_ids.h"
#include "fake_run_command.h"
#include "file_commands.h"
#include "function_list.h"
#include "list_figures.h"
#include "list_order.h"
#include "load_events.h"
#include "load_job.h"
#include "memory_message_box.h"
#include "navigation.h"
#include "times_view.h"
#include "tooltips.h"

bool operator==(const FunctionChangeTexts& a, const FunctionChangeTexts& b) {
  return a.self == b.self && a.total == b.total;
}

void PrintTo(const FunctionChangeTexts& texts, std::ostream* out) {
  *out << "{" << texts.self << ", " << texts.total << "}";
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The head of a report up to its call graph's first entry, with a sample
// period of 0.01 s (a change of up to 0.02 s is within the noise).
const std::string kReportHead =
    "Flat profile:\n\nEach sample counts as 0.01 seconds.\n\n"
    "\f\n\t\t     Call graph (explanation follows)\n\n\n"
    "granularity: each sample hit covers 2 byte(s) for 1.00% of 1.00 seconds\n\n"
    "index % time    self  children    called     name\n";
const std::string kSeparator = "-----------------------------------------------\n";

// Before: helper takes 0.28 s in 400,000 calls; gone_fn is there; one dup.
const std::string kBase = kReportHead +
                          "                                                 <spontaneous>\n"
                          "[1]    100.0    0.01    0.92                 main [1]\n"
                          "                0.28    0.00  400000/400000      helper [2]\n"
                          "                0.60    0.00       1/1           gone_fn [3]\n"
                          "                0.01    0.00       5/5           tiny [4]\n"
                          "                0.02    0.00       2/2           steady [5]\n"
                          "                0.01    0.00       1/1           dup [6]\n" +
                          kSeparator +
                          "                0.28    0.00  400000/400000      main [1]\n"
                          "[2]     30.1    0.28    0.00  400000         helper [2]\n" +
                          kSeparator +
                          "                0.60    0.00       1/1           main [1]\n"
                          "[3]     64.5    0.60    0.00       1         gone_fn [3]\n" +
                          kSeparator +
                          "                0.01    0.00       5/5           main [1]\n"
                          "[4]      1.1    0.01    0.00       5         tiny [4]\n" +
                          kSeparator +
                          "                0.02    0.00       2/2           main [1]\n"
                          "[5]      2.2    0.02    0.00       2         steady [5]\n" +
                          kSeparator +
                          "                0.01    0.00       1/1           main [1]\n"
                          "[6]      1.1    0.01    0.00       1         dup [6]\n" +
                          kSeparator;

// After: helper's loop doubled, gone_fn replaced by fresh_fn, tiny within
// the noise, steady as it was, and two functions named dup that nothing
// tells apart.
const std::string kNew = kReportHead +
                         "                                                 <spontaneous>\n"
                         "[1]    100.0    0.01    1.27                 main [1]\n"
                         "                0.69    0.00  800000/800000      helper [2]\n"
                         "                0.52    0.00       1/1           fresh_fn [3]\n"
                         "                0.02    0.00       5/5           tiny [4]\n"
                         "                0.02    0.00       2/2           steady [5]\n"
                         "                0.01    0.00       1/1           dup [6]\n"
                         "                0.01    0.00       1/1           dup [7]\n" +
                         kSeparator +
                         "                0.69    0.00  800000/800000      main [1]\n"
                         "[2]     54.3    0.69    0.00  800000         helper [2]\n" +
                         kSeparator +
                         "                0.52    0.00       1/1           main [1]\n"
                         "[3]     40.9    0.52    0.00       1         fresh_fn [3]\n" +
                         kSeparator +
                         "                0.02    0.00       5/5           main [1]\n"
                         "[4]      1.6    0.02    0.00       5         tiny [4]\n" +
                         kSeparator +
                         "                0.02    0.00       2/2           main [1]\n"
                         "[5]      1.6    0.02    0.00       2         steady [5]\n" +
                         kSeparator +
                         "                0.01    0.00       1/1           main [1]\n"
                         "[6]      0.8    0.01    0.00       1         dup [6]\n" +
                         kSeparator +
                         "                0.01    0.00       1/1           main [1]\n"
                         "[7]      0.8    0.01    0.00       1         dup [7]\n" +
                         kSeparator;

const char* const kPlainCaption = "Function Call Tree";
// The caption with new.log on show, alone: it names the report.
const char* const kNewCaption = "Function Call Tree - new.log";
const char* const kComparedCaption = "Function Call Tree - new.log against base.log";

class ComparisonTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    base_path = WriteFile("base.log", kBase);
    new_path = WriteFile("new.log", kNew);
  }

  CallGraph Read(const std::string& path) {
    CallGraph graph;
    EXPECT_EQ(LoadReport(browser, path.c_str(), graph), ReadStatus::kRead) << path;
    return graph;
  }

  // The browser on new.log, its first function described.
  void ShowNew() {
    OpenMemoryDialog(dialog, Read(new_path), new_path);
    DeliverPosted(dialog);
  }

  // Ctrl+B in Functions, the open-file dialog answered with `path`, and the
  // read of that base to its end.
  void PressCtrlBChoosing(const std::string& path) {
    AnswerFileDialog(dialog, path);
    EXPECT_TRUE(PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBase));
    DeliverPosted(dialog);
  }

  // The entry of the report on show named `name` (the first of that name).
  const FunctionElement& Entry(const std::string& name) {
    for (const FunctionElement* e = browser.report.first; e; e = e->next) {
      if (e->name == name) return *e;
    }
    ADD_FAILURE() << "no entry " << name;
    return *browser.report.first;
  }

  std::string base_path;
  std::string new_path;
};

// calltree.exe --base base.log new.log: the base is read first, then the
// report, which shows compared.
TEST_F(ComparisonTest, StartedAtStartUpTheChangesOfEveryListedFunctionShow) {
  browser.when_shown.base = base_path;
  browser.when_shown.report = new_path;
  OpenMemoryDialog(dialog, CallGraph{}, "");
  DeliverPosted(dialog);

  EXPECT_THAT(ShownMessageBoxes(), IsEmpty());
  EXPECT_EQ(dialog.caption, kComparedCaption);
  // The report's own functions, then gone_fn, which only the base has.
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS),
              ElementsAre("main", "helper", "fresh_fn", "tiny", "steady", "dup", "dup", "gone_fn"));
  const struct {
    const char* name = nullptr;
    FunctionChangeTexts changes;
  } cases[] = {
      {"main", {"0.00", "+0.35"}},  {"helper", {"+0.41", "+0.41"}}, {"fresh_fn", {"new", "new"}},
      {"tiny", {"+0.01", "+0.01"}}, {"steady", {"0.00", "0.00"}},   {"dup", {"?", "?"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FunctionChanges(browser, Entry(c.name)), c.changes) << c.name;
  // Both dup entries are marked, each by its own record.
  EXPECT_EQ(FunctionChanges(browser, *browser.navigation.listed[6]),
            (FunctionChangeTexts{"?", "?"}));
}

// A base named at start-up that cannot be read is said so; the report is
// read and shown alone all the same.
TEST_F(ComparisonTest, AtStartUpABaseThatCannotBeReadLeavesTheReportAlone) {
  const std::string missing = (directory / "missing.log").string();
  browser.when_shown.base = missing;
  browser.when_shown.report = new_path;
  OpenMemoryDialog(dialog, CallGraph{}, "");
  DeliverPosted(dialog);

  EXPECT_THAT(ShownMessageBoxes(),
              ElementsAre(MemoryMessageBox{"Error", "Can not open " + missing + ": no such file"}));
  EXPECT_EQ(browser.comparison.get(), nullptr);
  EXPECT_EQ(dialog.caption, kNewCaption);
  EXPECT_EQ(browser.navigation.listed.size(), 7u);
}

TEST_F(ComparisonTest, WithoutABaseNothingIsCompared) {
  ShowNew();

  EXPECT_EQ(dialog.caption, kNewCaption);
  EXPECT_EQ(browser.comparison.get(), nullptr);
  EXPECT_EQ(FunctionChanges(browser, Entry("helper")), FunctionChangeTexts{});
  EXPECT_EQ(ArcChangeText(browser, Entry("main"), false, 0), "");
  EXPECT_EQ(ComparisonTipLines(browser, Entry("helper")), "");
}

TEST_F(ComparisonTest, CtrlBStartsTheComparisonAndCtrlBAgainEndsIt) {
  ShowNew();
  ChooseFunction("helper");
  ChooseItem(dialog, IDC_PARENTS, 0);
  const std::string arc_text = ControlText(dialog, IDC_ARC_TEXT);
  dialog.hold_loads = true;
  AnswerFileDialog(dialog, base_path);

  EXPECT_TRUE(PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBase));

  // The base is read on a worker, the report answering meanwhile.
  EXPECT_EQ(dialog.file_titles, std::vector<std::string>{"Choose the base report"});
  EXPECT_EQ(dialog.caption, "Function Call Tree - Loading base.log\u2026 - Escape cancels");
  EXPECT_EQ(FunctionChanges(browser, Entry("helper")), FunctionChangeTexts{});
  ASSERT_TRUE(EndHeldLoad(dialog));
  DeliverPosted(dialog);

  EXPECT_EQ(dialog.caption, kComparedCaption);
  EXPECT_EQ(dialog.figure_redraws, 1);
  EXPECT_EQ(FunctionChanges(browser, Entry("helper")), (FunctionChangeTexts{"+0.41", "+0.41"}));
  EXPECT_THAT(ShownMessageBoxes(), IsEmpty());
  // The lists, the chosen function and the arc described stay as they were.
  EXPECT_EQ(browser.current_function, &Entry("helper"));
  EXPECT_EQ(dialog.lists[IDC_PARENTS].selected, 0);
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT), arc_text);

  EXPECT_TRUE(PressListKey(dialog, IDC_CHILDREN, ListKey::kBase));

  EXPECT_EQ(dialog.file_dialogs_shown, 1);
  EXPECT_EQ(dialog.caption, kNewCaption);
  EXPECT_EQ(dialog.figure_redraws, 2);
  EXPECT_EQ(browser.comparison.get(), nullptr);
  EXPECT_EQ(FunctionChanges(browser, Entry("helper")), FunctionChangeTexts{});
  EXPECT_EQ(browser.current_function, &Entry("helper"));
}

TEST_F(ComparisonTest, CloseFileEndsTheComparison) {
  ShowNew();
  PressCtrlBChoosing(base_path);

  EXPECT_TRUE(PressButton(dialog, IDC_CLOSE_FILE));

  EXPECT_EQ(browser.comparison.get(), nullptr);
  EXPECT_EQ(dialog.caption, kPlainCaption);
  // The next report opened is shown alone.
  AnswerFileDialog(dialog, new_path);
  PressButton(dialog, IDC_OPEN_FILE);
  DeliverPosted(dialog);
  EXPECT_EQ(dialog.caption, kNewCaption);
  EXPECT_EQ(FunctionChanges(browser, Entry("helper")), FunctionChangeTexts{});
}

// A user who iterates on a change opens each new report against one base.
TEST_F(ComparisonTest, OpenFileComparesTheNewReportAgainstTheSameBase) {
  ShowNew();
  PressCtrlBChoosing(base_path);
  const std::string again = WriteFile("again.log", kBase);

  AnswerFileDialog(dialog, again);
  PressButton(dialog, IDC_OPEN_FILE);
  DeliverPosted(dialog);

  EXPECT_EQ(dialog.caption, "Function Call Tree - again.log against base.log");
  // Open File's dialog keeps the system's title, "Open".
  EXPECT_EQ(dialog.file_titles, (std::vector<std::string>{"Choose the base report", ""}));
  EXPECT_EQ(FunctionChanges(browser, Entry("helper")), (FunctionChangeTexts{"0.00", "0.00"}));
  EXPECT_EQ(FunctionChanges(browser, Entry("gone_fn")), (FunctionChangeTexts{"0.00", "0.00"}));
}

TEST_F(ComparisonTest, RunComparesItsReportAgainstTheBase) {
  ShowNew();
  PressCtrlBChoosing(base_path);
  AnswerFileDialog(dialog, WriteFile("prog", ""));
  ScriptRunCommand(1);
  ScriptRunCommand(1, kNew);

  EXPECT_TRUE(PressButton(dialog, IDC_RUN));
  DeliverPosted(dialog);

  EXPECT_EQ(dialog.caption, "Function Call Tree - prof.log against base.log");
  EXPECT_EQ(FunctionChanges(browser, Entry("helper")), (FunctionChangeTexts{"+0.41", "+0.41"}));
}

// The bases that cannot be read, each on a browser of its own.
enum class UnreadableBase { kMissing, kNotAReport, kFolder };

class UnreadableBaseTest : public ComparisonTest,
                           public ::testing::WithParamInterface<UnreadableBase> {};

// A base that cannot be read is said so, and the browser stays as it was:
// the report alone, nothing redrawn, the same function chosen.
TEST_P(UnreadableBaseTest, ABaseThatCannotBeReadChangesNothing) {
  std::string path;
  std::string box;
  switch (GetParam()) {
    case UnreadableBase::kMissing:
      path = (directory / "missing.log").string();
      box = "Can not open " + path + ": no such file";
      break;
    case UnreadableBase::kNotAReport:
      path = WriteFile("notes.txt", "no call graph here\n");
      box = "No call graph found in " + path;
      break;
    case UnreadableBase::kFolder:
      path = directory.string();
      box = "Can not open " + path + ": it is a folder";
      break;
  }
  ShowNew();
  ChooseFunction("tiny");

  PressCtrlBChoosing(path);

  EXPECT_THAT(ShownMessageBoxes(), ElementsAre(MemoryMessageBox{"Error", box}));
  EXPECT_EQ(browser.comparison.get(), nullptr);
  EXPECT_EQ(dialog.caption, kNewCaption);
  EXPECT_EQ(dialog.figure_redraws, 0);
  EXPECT_EQ(browser.current_function, &Entry("tiny"));
}

INSTANTIATE_TEST_SUITE_P(Bases, UnreadableBaseTest,
                         ::testing::Values(UnreadableBase::kMissing, UnreadableBase::kNotAReport,
                                           UnreadableBase::kFolder));

// Escape while the base is read stops the read; nothing else changes.
TEST_F(ComparisonTest, ABaseReadCancelledChangesNothing) {
  ShowNew();
  dialog.hold_loads = true;
  AnswerFileDialog(dialog, base_path);
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBase);

  EXPECT_TRUE(HandleCommand(browser, IDC_EXIT, CommandKind::kEscapeKey));
  ASSERT_TRUE(EndHeldLoad(dialog));
  DeliverPosted(dialog);

  EXPECT_FALSE(dialog.ended);
  EXPECT_EQ(browser.comparison.get(), nullptr);
  EXPECT_EQ(dialog.caption, kNewCaption);
  EXPECT_THAT(ShownMessageBoxes(), IsEmpty());
  EXPECT_EQ(browser.navigation.listed.size(), 7u);
}

// The comparison is made on the worker with the read, for a base chosen by
// Ctrl+B (against the report on show) and for a report opened against a
// base held: the dialog's thread takes it as made, pointing into the
// reports where they are kept; Escape while it is made (the read held)
// leaves the report on show and its comparison as they were.
// Each way on a browser of its own: to the end of the read, or Escape.
class ComparisonOnTheWorkerTest : public ComparisonTest,
                                  public ::testing::WithParamInterface<bool> {};

TEST_P(ComparisonOnTheWorkerTest, TheComparisonIsMadeWithTheReadAndStopsWithIt) {
  const bool escape = GetParam();
  ShowNew();
  dialog.hold_loads = true;
  AnswerFileDialog(dialog, base_path);
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBase);
  LoadJob* base_job = dialog.held_load;
  ASSERT_NE(base_job, nullptr);
  EXPECT_EQ(base_job->compare_new, &browser.report);
  EXPECT_EQ(base_job->compare_base, nullptr);
  ASSERT_TRUE(EndHeldLoad(dialog));
  EXPECT_TRUE(base_job->compared);
  EXPECT_FALSE(base_job->comparison.functions.empty());
  DeliverPosted(dialog);
  ASSERT_NE(browser.comparison.get(), nullptr);
  EXPECT_EQ(browser.comparison.get()->comparison.base_graph, &browser.comparison.get()->base);
  EXPECT_EQ(browser.comparison.get()->comparison.new_graph, &browser.report);
  EXPECT_EQ(FunctionChanges(browser, Entry("helper")), (FunctionChangeTexts{"+0.41", "+0.41"}));

  const std::string again = WriteFile("again.log", kBase);
  AnswerFileDialog(dialog, again);
  PressButton(dialog, IDC_OPEN_FILE);
  LoadJob* open_job = dialog.held_load;
  ASSERT_NE(open_job, nullptr);
  EXPECT_EQ(open_job->compare_base, &browser.comparison.get()->base);
  EXPECT_EQ(open_job->compare_new, nullptr);
  if (escape) {
    EXPECT_TRUE(HandleCommand(browser, IDC_EXIT, CommandKind::kEscapeKey));
  }
  ASSERT_TRUE(EndHeldLoad(dialog));
  DeliverPosted(dialog);
  EXPECT_FALSE(LoadIsInProgress(browser));
  EXPECT_THAT(ShownMessageBoxes(), IsEmpty());
  if (escape) {
    EXPECT_EQ(dialog.caption, kComparedCaption);
    EXPECT_EQ(FunctionChanges(browser, Entry("helper")), (FunctionChangeTexts{"+0.41", "+0.41"}));
  } else {
    EXPECT_EQ(dialog.caption, "Function Call Tree - again.log against base.log");
    EXPECT_EQ(browser.comparison.get()->comparison.new_graph, &browser.report);
    EXPECT_EQ(FunctionChanges(browser, Entry("helper")), (FunctionChangeTexts{"0.00", "0.00"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Ends, ComparisonOnTheWorkerTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Escape" : "ToItsEnd");
                         });

TEST_F(ComparisonTest, CtrlBWithNothingToCompareOnlyRings) {
  OpenMemoryDialog(dialog, CallGraph{}, "");

  EXPECT_TRUE(PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBase));

  EXPECT_EQ(dialog.bells, 1);
  EXPECT_EQ(dialog.file_dialogs_shown, 0);
  EXPECT_EQ(dialog.caption, kPlainCaption);

  // A cancelled choice starts nothing.
  ShowNew();
  CancelFileDialog(dialog);
  EXPECT_TRUE(PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBase));
  EXPECT_EQ(browser.comparison.get(), nullptr);
  EXPECT_EQ(dialog.caption, kNewCaption);
}

std::vector<std::string> Columns(const ListFigures& figures) {
  return {figures.columns, figures.columns + figures.count};
}

// While a base is held the lists' figures start with the changes, which a
// narrow list then still shows.
TEST_F(ComparisonTest, TheListsFiguresGainTheChangesWhileCompared) {
  ShowNew();
  PressCtrlBChoosing(base_path);
  ChooseFunction("main");
  const std::vector<ItemValue> functions = ItemValues(dialog, IDC_FUNCTIONS);
  const std::vector<ItemValue> children = ItemValues(dialog, IDC_CHILDREN);
  using Texts = std::vector<std::string>;

  EXPECT_EQ(Columns(ListItemFigures(browser, IDC_FUNCTIONS, 1, functions[1])),
            (Texts{"+0.41", "+0.41", "54.3%", "0.69", "0.69", "800000"}));
  EXPECT_EQ(Columns(ListItemFigures(browser, IDC_FUNCTIONS, 2, functions[2])),
            (Texts{"new", "new", "40.9%", "0.52", "0.52", "1"}));
  EXPECT_EQ(Columns(ListItemFigures(browser, IDC_CHILDREN, 0, children[0])),
            (Texts{"+0.41", "0.69", "800000/800000"}));
  EXPECT_EQ(Columns(ListItemFigures(browser, IDC_CHILDREN, 1, children[1])),
            (Texts{"new", "0.52", "1/1"}));
  EXPECT_EQ(FigureColumnSamples(browser, IDC_FUNCTIONS).count, 6);
  EXPECT_EQ(FigureColumnSamples(browser, IDC_CHILDREN).count, 3);

  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBase);

  EXPECT_EQ(Columns(ListItemFigures(browser, IDC_FUNCTIONS, 1, functions[1])),
            (Texts{"54.3%", "0.69", "0.69", "800000"}));
  EXPECT_EQ(Columns(ListItemFigures(browser, IDC_CHILDREN, 0, children[0])),
            (Texts{"0.69", "800000/800000"}));
  EXPECT_EQ(FigureColumnSamples(browser, IDC_FUNCTIONS).count, 4);
  EXPECT_EQ(FigureColumnSamples(browser, IDC_PARENTS).count, 2);
}

// "Functions by time" gains the two change columns while compared; the
// first click sorts by the size of the change, largest first, a function
// without a match by its own time; the second reverses.
TEST_F(ComparisonTest, TheTimesViewShowsAndSortsTheChanges) {
  using Texts = std::vector<std::string>;
  ShowNew();
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kTimes);
  EXPECT_THAT(TimesColumnsShown(browser),
              ElementsAre(TimesColumn::kSelf, TimesColumn::kTotal, TimesColumn::kPercent,
                          TimesColumn::kCalls, TimesColumn::kName));
  const int refills = dialog.times.refills;

  PressCtrlBChoosing(base_path);

  EXPECT_EQ(dialog.times.refills, refills + 1);
  EXPECT_THAT(TimesColumnsShown(browser),
              ElementsAre(TimesColumn::kSelf, TimesColumn::kSelfChange, TimesColumn::kTotal,
                          TimesColumn::kTotalChange, TimesColumn::kPercent, TimesColumn::kCalls,
                          TimesColumn::kName));
  EXPECT_STREQ(TimesColumnTitle(TimesColumn::kSelfChange), "\u00b1 Self (s)");
  EXPECT_STREQ(TimesColumnTitle(TimesColumn::kTotalChange), "\u00b1 Total (s)");

  ClickTimesHeader(dialog, TimesColumn::kSelfChange);
  EXPECT_EQ(TimesColumnTexts(dialog, TimesColumn::kName),
            (Texts{"fresh_fn [3]", "helper [2]", "dup [6]", "dup [7]", "tiny [4]", "main [1]",
                   "steady [5]"}));
  EXPECT_EQ(TimesColumnTexts(dialog, TimesColumn::kSelfChange),
            (Texts{"new", "+0.41", "?", "?", "+0.01", "0.00", "0.00"}));

  ClickTimesHeader(dialog, TimesColumn::kTotalChange);
  EXPECT_EQ(TimesColumnTexts(dialog, TimesColumn::kTotalChange),
            (Texts{"new", "+0.41", "+0.35", "?", "?", "+0.01", "0.00"}));
  ClickTimesHeader(dialog, TimesColumn::kTotalChange);
  EXPECT_EQ(TimesColumnTexts(dialog, TimesColumn::kName),
            (Texts{"steady [5]", "dup [6]", "dup [7]", "tiny [4]", "main [1]", "helper [2]",
                   "fresh_fn [3]"}));

  // Once the comparison ends, the view is sorted by self time again.
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBase);
  EXPECT_EQ(dialog.times.view.order.column, TimesColumn::kSelf);
  EXPECT_EQ(TimesColumnTexts(dialog, TimesColumn::kSelfChange), Texts(7, ""));
}

TEST_F(ComparisonTest, ChangeTextsRoundToTheHundredth) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0.69 - 0.28, "+0.41"}, {-0.12, "-0.12"},     {0.004, "0.00"}, {-0.004, "0.00"},
      {0.005, "+0.01"},       {1234.5, "+1234.50"}, {kAbsent, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangeText(c.seconds), c.text) << c.seconds;
}

TEST_F(ComparisonTest, ArcChangesAreThoseOfTheTimeAlongEachArc) {
  SetBaseReport(browser, Read(base_path), base_path);
  ShowNew();
  const FunctionElement& main = Entry("main");

  std::vector<std::string> children;
  children.reserve(static_cast<std::size_t>(main.num_kids));
  for (std::int32_t i = 0; i < main.num_kids; ++i)
    children.push_back(ArcChangeText(browser, main, false, i));
  // The two dup arcs count as one, 0.02 s against 0.01 s.
  EXPECT_THAT(children, ElementsAre("+0.41", "new", "+0.01", "0.00", "+0.01", "+0.01"));
  EXPECT_EQ(ArcChangeText(browser, Entry("helper"), true, 0), "+0.41");
  EXPECT_EQ(ArcChangeText(browser, Entry("fresh_fn"), true, 0), "new");
  // No arcs of an ambiguous function, and none past the last.
  EXPECT_EQ(ArcChangeText(browser, Entry("dup"), true, 0), "");
  EXPECT_EQ(ArcChangeText(browser, main, false, main.num_kids), "");
}

// Sorted by the change of time, an arc list puts the largest change first
// (a new arc by its own time, a gone one by its base time), the arcs to
// functions of one name each with the change of their name, and the arcs
// with no change to tell last.
TEST_F(ComparisonTest, ArcListsSortByTheChangeOfTimeAlongEachArc) {
  ShowNew();
  PressCtrlBChoosing(base_path);
  OnListHeaderClick(browser, IDC_CHILDREN, ListColumn::kTimeChange);
  EXPECT_THAT(ItemTexts(dialog, IDC_CHILDREN),
              ElementsAre("gone_fn", "fresh_fn", "helper", "dup", "dup", "tiny", "steady"));
}

TEST_F(ComparisonTest, TooltipLinesSayTheBeforeAndTheChange) {
  SetBaseReport(browser, Read(base_path), base_path);
  ShowNew();

  const struct {
    const char* name;
    const char* lines;
  } cases[] = {
      {"helper",
       "Before: calls 400000, self 0.28 s, total 0.28 s\r\n"
       "Change: self +0.41 s, total +0.41 s, calls +400000\r\n"},
      {"tiny",
       "Before: calls 5, self 0.01 s, total 0.01 s\r\n"
       "Change: self +0.01 s, total +0.01 s, calls 0 (within the noise)\r\n"},
      {"steady", "Before: calls 2, self 0.02 s, total 0.02 s\r\nChange: none\r\n"},
      {"main",
       "Before: calls not counted, self 0.01 s, total 0.93 s\r\n"
       "Change: self 0.00 s, total +0.35 s, calls 0\r\n"},
      {"fresh_fn", "Before: not in base.log\r\n"},
      {"dup", "Before: not matched, as functions of this name cannot be told apart\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ComparisonTipLines(browser, Entry(c.name)), c.lines) << c.name;
}

}  // namespace

namespace {

// While compared, Functions lists the gone function after the report's own
// with its figures before, and its arcs, all gone, in Parents; a live
// function's gone arc is listed among its own and leads to that function.
TEST_F(ComparisonTest, GoneFunctionsAndArcsAreListedMarkedGone) {
  ShowNew();
  PressCtrlBChoosing(base_path);

  ASSERT_THAT(ItemTexts(dialog, IDC_FUNCTIONS),
              ElementsAre("main", "helper", "fresh_fn", "tiny", "steady", "dup", "dup", "gone_fn"));
  const MemoryListItem& gone = dialog.lists[IDC_FUNCTIONS].items[7];
  const ListFigures figures = ListItemFigures(browser, IDC_FUNCTIONS, 7, gone.value);
  EXPECT_THAT(std::vector<std::string>(figures.columns, figures.columns + figures.count),
              ElementsAre("gone", "gone", "64.5%", "0.60", "0.60", "1"));
  EXPECT_THAT(ListItemTip(browser, IDC_FUNCTIONS, 7), ::testing::HasSubstr("gone: not in new.log"));

  // main's children: its own, then the arc to gone_fn.
  EXPECT_THAT(ItemTexts(dialog, IDC_CHILDREN),
              ElementsAre("helper", "fresh_fn", "tiny", "steady", "dup", "dup", "gone_fn"));
  const MemoryListItem& gone_arc = dialog.lists[IDC_CHILDREN].items[6];
  const ListFigures arc = ListItemFigures(browser, IDC_CHILDREN, 6, gone_arc.value);
  EXPECT_THAT(std::vector<std::string>(arc.columns, arc.columns + arc.count),
              ElementsAre("gone", "0.60", "1"));
  EXPECT_TRUE(ChooseItem(dialog, IDC_CHILDREN, 6));
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT),
            "main called gone_fn 1 times in the base report only");

  // Followed, it chooses the gone function, whose callers are gone too.
  EXPECT_TRUE(DoubleClickItem(dialog, IDC_CHILDREN, 6));
  EXPECT_EQ(dialog.lists[IDC_FUNCTIONS].selected, 7);
  EXPECT_EQ(browser.current_function, nullptr);
  EXPECT_THAT(ControlText(dialog, IDC_FUNCTION_TEXT), ::testing::HasSubstr("gone_fn is gone"));
  EXPECT_THAT(ItemTexts(dialog, IDC_PARENTS), ElementsAre("main"));
  EXPECT_THAT(ItemTexts(dialog, IDC_CHILDREN), IsEmpty());
  // Its caller is the report's main again.
  EXPECT_TRUE(DoubleClickItem(dialog, IDC_PARENTS, 0));
  EXPECT_EQ(browser.current_function, &Entry("main"));
  EXPECT_TRUE(PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBack));
  EXPECT_EQ(dialog.lists[IDC_FUNCTIONS].selected, 7);
}

// Sorted, the gone functions stay after the report's own, in the same
// order among themselves; the comparison's end takes them and their arcs
// away, and a gone function chosen leaves the first function chosen.
TEST_F(ComparisonTest, GoneFunctionsStayLastAndGoWithTheComparison) {
  ShowNew();
  PressCtrlBChoosing(base_path);
  OnListHeaderClick(browser, IDC_FUNCTIONS, ListColumn::kName);
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS),
              ElementsAre("dup", "dup", "fresh_fn", "helper", "main", "steady", "tiny", "gone_fn"));
  ChooseFunction("gone_fn");

  EXPECT_TRUE(PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBase));

  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS),
              ElementsAre("dup", "dup", "fresh_fn", "helper", "main", "steady", "tiny"));
  EXPECT_EQ(dialog.lists[IDC_FUNCTIONS].selected, 0);
  EXPECT_EQ(browser.current_function, browser.navigation.listed[0]);
  EXPECT_EQ(browser.orders.chosen_gone, nullptr);
  ChooseFunction("main");
  EXPECT_THAT(ItemTexts(dialog, IDC_CHILDREN),
              ElementsAre("helper", "fresh_fn", "tiny", "steady", "dup", "dup"));
}

// A sort by a change column ends with the comparison: the report's order
// comes back rather than a column no longer shown.
TEST_F(ComparisonTest, ASortByAChangeEndsWithTheComparison) {
  ShowNew();
  PressCtrlBChoosing(base_path);
  OnListHeaderClick(browser, IDC_FUNCTIONS, ListColumn::kSelfChange);
  EXPECT_EQ(ItemTexts(dialog, IDC_FUNCTIONS)[0], "fresh_fn");  // 0.52 s, new
  EXPECT_EQ(ItemTexts(dialog, IDC_FUNCTIONS).back(), "gone_fn");

  EXPECT_TRUE(PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBase));

  EXPECT_EQ(SortOf(browser, IDC_FUNCTIONS).column, ListColumn::kReport);
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS),
              ElementsAre("main", "helper", "fresh_fn", "tiny", "steady", "dup", "dup"));
}

}  // namespace
