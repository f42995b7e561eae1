// The "Functions by time" view: its rows in each column's order both ways,
// ties, blank figures, the cell texts, choosing a row in the browser, and a
// view that follows Open File, Close File and Run.
#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser.h"
#include "browser_test_support.h"
#include "control_ids.h"
#include "fake_run_command.h"
#include "list_keys.h"
#include "memory_dialog.h"
#include "memory_message_box.h"
#include "navigation.h"
#include "times_view.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Strings = std::vector<std::string>;

// a and b tie on self time, and a and helper [5] on calls; two static
// helpers share a name; helper [5]'s % time is "nan"; main has no call
// count; the cycle's whole entry is in Functions, as it is in the view.
constexpr const char* kTimesReport =
    "\t\t     Call graph\n\n\n"
    "granularity: each sample hit covers 2 byte(s) for 3.00% of 0.33 seconds\n\n"
    "index % time    self  children    called     name\n"
    "                                                 <spontaneous>\n"
    "[1]     80.0    0.02    0.30                 main [1]\n"
    "                0.05    0.03       2/2           a [2]\n"
    "                0.05    0.00       4/4           b [3]\n"
    "-----------------------------------------------\n"
    "                0.05    0.03       2/2           main [1]\n"
    "[2]     25.0    0.05    0.03       2+1       a [2]\n"
    "                0.01    0.00       3/3           helper [5]\n"
    "-----------------------------------------------\n"
    "                0.05    0.00       4/4           main [1]\n"
    "[3]     15.0    0.05    0.00       4         b [3]\n"
    "                0.00    0.00       1/1           helper [6]\n"
    "-----------------------------------------------\n"
    "[4]     30.0    0.20    0.00       7+3     <cycle 1 as a whole> [4]\n"
    "                0.12    0.00       5             even <cycle 1> [7]\n"
    "-----------------------------------------------\n"
    "                0.01    0.00       3/3           a [2]\n"
    "[5]      nan    0.01    0.00       3         helper [5]\n"
    "-----------------------------------------------\n"
    "                0.00    0.00       1/1           b [3]\n"
    "[6]      0.0    0.00    0.00       1         helper [6]\n"
    "-----------------------------------------------\n";

const std::string kCycle = "<cycle 1 as a whole> [4]";

class TimesViewTest : public BrowserTest {
 protected:
  void OpenTimesReport() {
    CallGraph graph = ReadCallGraphText(kTimesReport);
    ASSERT_NE(graph.first, nullptr);
    OpenMemoryDialog(dialog, std::move(graph));
    DeliverPosted(dialog);
    PressListKey(dialog, IDC_FUNCTIONS, ListKey::kTimes);
    ASSERT_TRUE(dialog.times.open);
    // The cycle's whole entry takes part in the orders below.
    FilterTimesView(dialog, "", true);
  }

  Strings Names() const { return TimesColumnTexts(dialog, TimesColumn::kName); }
};

TEST_F(TimesViewTest, OpensSortedBySelfTimeAndSortsByEachHeaderBothWays) {
  OpenTimesReport();
  EXPECT_THAT(Names(),
              ElementsAre(kCycle, "a [2]", "b [3]", "main [1]", "helper [5]", "helper [6]"));
  // Each header's first click, then its second; ties stay by name, then
  // index, in both directions, and blank figures stay last.
  struct Case {
    TimesColumn column;
    Strings first_click;
    Strings second_click;
  } cases[] = {
      {TimesColumn::kSelf,  // sorted by it already: the first click reverses
       {"helper [6]", "helper [5]", "main [1]", "a [2]", "b [3]", kCycle},
       {kCycle, "a [2]", "b [3]", "main [1]", "helper [5]", "helper [6]"}},
      {TimesColumn::kTotal,
       {"main [1]", kCycle, "a [2]", "b [3]", "helper [5]", "helper [6]"},
       {"helper [6]", "helper [5]", "b [3]", "a [2]", kCycle, "main [1]"}},
      {TimesColumn::kPercent,
       {"main [1]", kCycle, "a [2]", "b [3]", "helper [6]", "helper [5]"},
       {"helper [6]", "b [3]", "a [2]", kCycle, "main [1]", "helper [5]"}},
      {TimesColumn::kCalls,  // all calls: 7+3 is 10, 2+1 is 3
       {kCycle, "b [3]", "a [2]", "helper [5]", "helper [6]", "main [1]"},
       {"helper [6]", "a [2]", "helper [5]", "b [3]", kCycle, "main [1]"}},
      {TimesColumn::kName,  // names from A first
       {kCycle, "a [2]", "b [3]", "helper [5]", "helper [6]", "main [1]"},
       {"main [1]", "helper [6]", "helper [5]", "b [3]", "a [2]", kCycle}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(TimesColumnTitle(c.column));
    ClickTimesHeader(dialog, c.column);
    EXPECT_THAT(Names(), ElementsAreArray(c.first_click));
    ClickTimesHeader(dialog, c.column);
    EXPECT_THAT(Names(), ElementsAreArray(c.second_click));
  }
}

TEST_F(TimesViewTest, CellsShowTheFiguresAsGprofPrintsThemAndBlankForNone) {
  OpenTimesReport();
  ClickTimesHeader(dialog, TimesColumn::kName);
  EXPECT_THAT(TimesColumnTexts(dialog, TimesColumn::kSelf),
              ElementsAre("0.20", "0.05", "0.05", "0.01", "0.00", "0.02"));
  EXPECT_THAT(TimesColumnTexts(dialog, TimesColumn::kTotal),
              ElementsAre("0.20", "0.08", "0.05", "0.01", "0.00", "0.32"));
  EXPECT_THAT(TimesColumnTexts(dialog, TimesColumn::kPercent),
              ElementsAre("30.0", "25.0", "15.0", "", "0.0", "80.0"));
  EXPECT_THAT(TimesColumnTexts(dialog, TimesColumn::kCalls),
              ElementsAre("7+3", "2+1", "4", "3", "1", ""));
}

TEST_F(TimesViewTest, TypeAheadFindsTheNextRowWhoseNameStartsWithTheText) {
  OpenTimesReport();  // <cycle 1 as a whole>, a, b, main, helper [5], helper [6]
  struct Case {
    const char* text;
    int start;
    int row;
  } cases[] = {
      {"h", 0, 4},      {"HeLp", 5, 5}, {"helper", 6, 4},  // past the last: from the top
      {"m", 4, 3},                                         // round past the last
      {"<cycle", 1, 0}, {"x", 0, -1},   {"", 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FindTimesRow(browser, dialog.times.view, c.text, c.start), c.row);
  }
  CloseTimesView(dialog);
  EXPECT_EQ(FindTimesRow(browser, dialog.times.view, "a", 0), -1);
}

TEST_F(TimesViewTest, TheFilterKeepsNamesHoldingTheTextAndWholeCyclesOnRequest) {
  OpenTimesReport();
  dialog.times.selected = 4;  // helper [5]
  const struct {
    const char* filter;
    bool whole_cycles;
    Strings names;
    int selected;  // where helper [5] stands, -1 when filtered out
  } cases[] = {
      {"", false, {"a [2]", "b [3]", "main [1]", "helper [5]", "helper [6]"}, 3},
      {"ELP", false, {"helper [5]", "helper [6]"}, 0},
      {"", true, {kCycle, "a [2]", "b [3]", "main [1]", "helper [5]", "helper [6]"}, 4},
      {"cycle", true, {kCycle}, -1},
      {"cycle", false, {}, -1},
      {"a", false, {"a [2]", "main [1]"}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + (c.whole_cycles ? " with cycles" : ""));
    FilterTimesView(dialog, c.filter, c.whole_cycles);
    EXPECT_THAT(Names(), ElementsAreArray(c.names));
    EXPECT_EQ(dialog.times.selected, c.selected);
    FilterTimesView(dialog, "", true);
    dialog.times.selected = 4;  // helper [5] again
  }
  // The filter holds through a sort and through Open File.
  FilterTimesView(dialog, "helper", false);
  ClickTimesHeader(dialog, TimesColumn::kName);
  EXPECT_THAT(Names(), ElementsAre("helper [5]", "helper [6]"));
  AnswerFileDialog(dialog, WriteFile("worked.txt", GprofReport(WorkedCase())));
  PressButton(dialog, IDC_OPEN_FILE);
  DeliverPosted(dialog);
  EXPECT_THAT(Names(), IsEmpty());
  FilterTimesView(dialog, "O", false);
  EXPECT_THAT(Names(), ElementsAre("foo [2]"));
}

TEST_F(TimesViewTest, CopiesRowsAsTabSeparatedTextWithAHeaderLine) {
  OpenTimesReport();  // <cycle 1 as a whole>, a, b, main, helper [5], helper [6]
  EXPECT_EQ(TimesCopyText(browser, dialog.times.view, {3, 4, 0}),
            "Self (s)\tTotal (s)\t% time\tCalls\tName\r\n"
            "0.02\t0.32\t80.0\t\tmain [1]\r\n"
            "0.01\t0.01\t\t3\thelper [5]\r\n"
            "0.20\t0.20\t30.0\t7+3\t<cycle 1 as a whole> [4]\r\n");
  // No row: the header alone; a row the view does not have is left out.
  EXPECT_EQ(TimesCopyText(browser, dialog.times.view, {9}),
            "Self (s)\tTotal (s)\t% time\tCalls\tName\r\n");
}

TEST(TimesViewPlacement, OpensBesideTheBrowserWithinTheWorkArea) {
  const TimesRect work = {0, 0, 1024, 740};
  const struct {
    const char* where;
    TimesRect browser;
    int width, height;
    TimesRect placed;
  } cases[] = {
      {"room on the right", {10, 50, 400, 400}, 500, 300, {400, 50, 900, 350}},
      {"room on the left only", {520, 50, 1000, 400}, 500, 300, {20, 50, 520, 350}},
      {"no room beside: over its right part", {100, 20, 900, 700}, 500, 300, {400, 20, 900, 320}},
      {"too low: moved up", {100, 600, 300, 700}, 500, 300, {300, 440, 800, 740}},
      {"taller than the work area", {0, 0, 300, 100}, 600, 900, {300, 0, 900, 740}},
      {"browser off the left edge", {-300, 10, 200, 300}, 500, 300, {200, 10, 700, 310}},
      {"maximized", {0, 0, 1024, 740}, 760, 480, {264, 0, 1024, 480}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    const TimesRect placed = TimesViewPlacement(c.browser, work, c.width, c.height);
    EXPECT_EQ(placed.left, c.placed.left);
    EXPECT_EQ(placed.top, c.placed.top);
    EXPECT_EQ(placed.right, c.placed.right);
    EXPECT_EQ(placed.bottom, c.placed.bottom);
  }
}

TEST_F(TimesViewTest, TheSelectionStaysWithItsFunctionThroughASort) {
  OpenTimesReport();
  dialog.times.selected = 3;  // main
  ClickTimesHeader(dialog, TimesColumn::kTotal);
  EXPECT_EQ(dialog.times.selected, 0);
  ClickTimesHeader(dialog, TimesColumn::kTotal);
  EXPECT_EQ(dialog.times.selected, 5);
  dialog.times.selected = -1;
  ClickTimesHeader(dialog, TimesColumn::kName);
  EXPECT_EQ(dialog.times.selected, -1);
}

TEST_F(TimesViewTest, EnterChoosesTheRowsFunctionInTheBrowser) {
  OpenTimesReport();
  ChooseTimesViewRow(dialog, 2);  // b
  EXPECT_EQ(dialog.lists[IDC_FUNCTIONS].selected, 2);
  EXPECT_EQ(browser.current_function->name, "b");
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), "Function : b");
  EXPECT_THAT(ItemTexts(dialog, IDC_CHILDREN), ElementsAre("helper"));
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBack);  // the history has it too
  EXPECT_EQ(browser.current_function->name, "main");

  // A row the view does not have chooses nothing.
  ChooseTimesViewRow(dialog, 6);
  ChooseTimesViewRow(dialog, -1);
  EXPECT_EQ(browser.current_function->name, "main");
}

TEST_F(TimesViewTest, CtrlTAgainRaisesTheOpenViewAndKeepsItsOrder) {
  OpenTimesReport();
  ClickTimesHeader(dialog, TimesColumn::kName);
  PressListKey(dialog, IDC_CHILDREN, ListKey::kTimes);
  EXPECT_EQ(dialog.times.raised, 2);
  EXPECT_EQ(dialog.times.view.order.column, TimesColumn::kName);
  // Closed and opened again, it starts by self time, whole cycles left out.
  CloseTimesView(dialog);
  PressListKey(dialog, IDC_PARENTS, ListKey::kTimes);
  EXPECT_EQ(Names().front(), "a [2]");
}

TEST_F(TimesViewTest, FollowsOpenFileCloseFileAndRun) {
  OpenTimesReport();
  ClickTimesHeader(dialog, TimesColumn::kName);

  AnswerFileDialog(dialog, WriteFile("worked.txt", GprofReport(WorkedCase())));
  PressButton(dialog, IDC_OPEN_FILE);
  DeliverPosted(dialog);
  // Refilled with the new report, in the order the user chose.
  EXPECT_THAT(Names(), ElementsAre("bar [3]", "foo [2]", "main [1]"));

  PressButton(dialog, IDC_CLOSE_FILE);
  EXPECT_TRUE(dialog.times.open);
  EXPECT_THAT(Names(), IsEmpty());
  ChooseTimesViewRow(dialog, 0);  // nothing to choose
  EXPECT_EQ(browser.current_function, nullptr);

  AnswerFileDialog(dialog, WriteFile("prog", ""));
  ScriptRunCommand(1);
  ScriptRunCommand(1, kTimesReport);
  PressButton(dialog, IDC_RUN);
  DeliverPosted(dialog);
  EXPECT_THAT(ShownMessageBoxes(), IsEmpty());
  EXPECT_THAT(Names(),
              ElementsAre(kCycle, "a [2]", "b [3]", "helper [5]", "helper [6]", "main [1]"));
  ChooseTimesViewRow(dialog, 5);
  EXPECT_EQ(browser.current_function->name, "main");
}

TEST_F(TimesViewTest, ListsWhatFunctionsCouldHoldWhenItRanOutOfRoom) {
  OpenTimesReport();
  dialog.lists[IDC_FUNCTIONS].room = 2;
  ForgetMessageBoxes();
  AnswerFileDialog(dialog, WriteFile("again.txt", kTimesReport));
  PressButton(dialog, IDC_OPEN_FILE);
  DeliverPosted(dialog);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_THAT(Names(), ElementsAre("a [2]", "main [1]"));
}

TEST_F(TimesViewTest, AClosedViewIsNotFilled) {
  CallGraph graph = ReadCallGraphText(kTimesReport);
  OpenMemoryDialog(dialog, std::move(graph));
  DeliverPosted(dialog);
  EXPECT_FALSE(dialog.times.open);
  EXPECT_EQ(dialog.times.refills, 0);
  EXPECT_THAT(dialog.times.view.rows, IsEmpty());
}

// The order of names compares them as std::string does, byte by byte and
// unsigned, a name before the longer ones it begins, whatever they share:
// long common beginnings (C++ names), a byte 0 inside a name, bytes above
// 0x7F, and one name twice, told apart by gprof index.
TEST(TimesViewNames, SortAsWholeStringsWhateverTheyShare) {
  const std::string shared = "json::Allocator<std::pair<int const, double>>::";
  const std::vector<std::pair<std::string, std::int32_t>> named = {
      {shared + "update(int)", 1},
      {shared + "update", 2},
      {shared + "update(int)", 3},
      {shared, 4},
      {"json::Al", 5},
      {"json::A", 6},
      {std::string("ab\0c", 4), 7},
      {std::string("ab\0", 3), 8},
      {"ab", 9},
      {"\xC3\xA9t\xC3\xA9", 10},
      {"zeta", 11},
      {"", 12},
      {shared + "update(int)", 0},
      {"12345678", 13},
      {"1234567", 14},
      {"123456789", 15},
  };
  std::vector<FunctionElement> functions(named.size());
  std::vector<const FunctionElement*> listed;
  for (std::size_t i = 0; i < named.size(); ++i) {
    functions[i].name = named[i].first;
    functions[i].index = named[i].second;
    listed.push_back(&functions[i]);
  }
  std::vector<int> expected(listed.size());
  std::iota(expected.begin(), expected.end(), 0);
  std::sort(expected.begin(), expected.end(), [&listed](int a, int b) {
    const FunctionElement& fa = *listed[static_cast<std::size_t>(a)];
    const FunctionElement& fb = *listed[static_cast<std::size_t>(b)];
    if (fa.name != fb.name) return fa.name < fb.name;
    return fa.index < fb.index;
  });

  MemoryBrowser shown{ProgramRunner{}};
  shown.browser.navigation.listed = listed;
  TimesView view;
  FillTimesView(shown.browser, view);
  SortTimesView(shown.browser, view, {TimesColumn::kName, false});
  EXPECT_THAT(view.rows, ElementsAreArray(expected));
  SortTimesView(shown.browser, view, {TimesColumn::kName, true});
  std::reverse(expected.begin(), expected.end());
  EXPECT_THAT(view.rows, ElementsAreArray(expected));
}

// Enough names for the ranking to share them among threads, where the
// machine has several cores: runs of one group can fall on either side of a
// thread's slice, names share long beginnings, repeat whole and repeat with
// their index.
TEST(TimesViewNames, ManyNamesRankAsOneThreadRanksThem) {
  const std::vector<std::string> beginnings = {
      "json::Allocator<std::pair<int const, double>>::",
      "json::Al",
      "",
      std::string("ab\0c", 4),
      "zeta",
      "12345678",
      "json::Allocator<std::pair<int const, double>>::update("};
  std::mt19937 random(30);
  std::vector<FunctionElement> functions(200000);
  std::vector<const FunctionElement*> listed;
  for (FunctionElement& function : functions) {
    function.name = beginnings[random() % beginnings.size()];
    const unsigned ending = random() % 4;
    if (ending > 0) function.name += std::to_string(random() % (ending == 1 ? 10 : 100000));
    function.index = static_cast<std::int32_t>(random() % 50);
    listed.push_back(&function);
  }
  std::vector<int> expected(listed.size());
  std::iota(expected.begin(), expected.end(), 0);
  std::sort(expected.begin(), expected.end(), [&listed](int a, int b) {
    const FunctionElement& fa = *listed[static_cast<std::size_t>(a)];
    const FunctionElement& fb = *listed[static_cast<std::size_t>(b)];
    if (fa.name != fb.name) return fa.name < fb.name;
    if (fa.index != fb.index) return fa.index < fb.index;
    return a < b;
  });

  MemoryBrowser shown{ProgramRunner{}};
  shown.browser.navigation.listed = listed;
  TimesView view;
  FillTimesView(shown.browser, view);
  SortTimesView(shown.browser, view, {TimesColumn::kName, false});
  EXPECT_EQ(view.rows, expected);
}

}  // namespace
