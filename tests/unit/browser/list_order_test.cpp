// The lists' header clicks over the in-memory dialog: the order of each
// list, the selection, the history, type-ahead and the tooltips following
// the functions to their new positions, and the order holding from
// function to function.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser_state.h"
#include "browser_test_support.h"
#include "control_ids.h"
#include "file_commands.h"
#include "list_figures.h"
#include "list_keys.h"
#include "list_menu.h"
#include "list_order.h"
#include "tooltips.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

const std::string kReportHead =
    "Flat profile:\n\nEach sample counts as 0.01 seconds.\n\n"
    "\f\n\t\t     Call graph (explanation follows)\n\n\n"
    "granularity: each sample hit covers 2 byte(s) for 1.00% of 1.00 seconds\n\n"
    "index % time    self  children    called     name\n";
const std::string kSeparator = "-----------------------------------------------\n";

// Self: a 0.50, c 0.30, b 0.10, main 0.01. Total: main 1.00, a 0.50, c 0.30,
// b 0.20. Calls: b 10, a 4, c 3, main none. a and c have two callers each,
// main the bigger one, listed first.
const std::string kReport = kReportHead +
                            "                                                 <spontaneous>\n"
                            "[1]    100.0    0.01    0.99                 main [1]\n"
                            "                0.45    0.00       3/4           a [2]\n"
                            "                0.10    0.10      10/10          b [3]\n"
                            "                0.20    0.00       1/3           c [4]\n" +
                            kSeparator +
                            "                0.45    0.00       3/4           main [1]\n"
                            "                0.05    0.00       1/4           b [3]\n"
                            "[2]     50.0    0.50    0.00       4         a [2]\n" +
                            kSeparator +
                            "                0.10    0.10      10/10          main [1]\n"
                            "[3]     20.0    0.10    0.10      10         b [3]\n"
                            "                0.05    0.00       1/4           a [2]\n"
                            "                0.10    0.00       2/3           c [4]\n" +
                            kSeparator +
                            "                0.20    0.00       1/3           main [1]\n"
                            "                0.10    0.00       2/3           b [3]\n"
                            "[4]     30.0    0.30    0.00       3         c [4]\n" +
                            kSeparator;

class ListOrderTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    const std::string path = WriteFile("report.log", kReport);
    CallGraph graph;
    ASSERT_EQ(LoadReport(browser, path.c_str(), graph), ReadStatus::kRead);
    OpenMemoryDialog(dialog, std::move(graph), path);
    DeliverPosted(dialog);
  }

  std::string SelectedText(int list_id) {
    const MemoryList& list = dialog.lists[list_id];
    if (list.selected < 0) return "";
    return list.items[static_cast<std::size_t>(list.selected)].text;
  }
};

// Each list's header names the figure columns as they stand, then the name.
TEST_F(ListOrderTest, TheHeadersNameTheColumnsAsTheFiguresStand) {
  std::vector<std::string> functions;
  for (const ListColumn column : ListColumnsOf(browser, IDC_FUNCTIONS))
    functions.push_back(ListColumnTitle(column));
  EXPECT_THAT(functions, ElementsAre("% time", "Self (s)", "Total (s)", "Calls", "Name"));
  std::vector<std::string> parents;
  for (const ListColumn column : ListColumnsOf(browser, IDC_PARENTS))
    parents.push_back(ListColumnTitle(column));
  EXPECT_THAT(parents, ElementsAre("Time (s)", "Calls", "Name"));
  // One title per figure column, the name's last.
  ChooseFunction("c");
  EXPECT_EQ(ListColumnsOf(browser, IDC_FUNCTIONS).size(),
            static_cast<std::size_t>(FigureColumnSamples(browser, IDC_FUNCTIONS).count) + 1);
  EXPECT_EQ(ListColumnsOf(browser, IDC_CHILDREN).size(),
            static_cast<std::size_t>(FigureColumnSamples(browser, IDC_CHILDREN).count) + 1);
}

// A table of clicks on Functions' header, each with the order it leaves:
// figures most first, names from A, a second click the other way round;
// ties by name; a blank figure last either way.
TEST_F(ListOrderTest, HeaderClicksSortFunctions) {
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("main", "a", "b", "c"));
  const struct {
    ListColumn column;
    std::vector<std::string> order;
  } clicks[] = {
      {ListColumn::kSelf, {"a", "c", "b", "main"}},
      {ListColumn::kSelf, {"main", "b", "c", "a"}},
      {ListColumn::kTotal, {"main", "a", "c", "b"}},
      {ListColumn::kPercent, {"main", "a", "c", "b"}},
      {ListColumn::kCalls, {"b", "a", "c", "main"}},
      {ListColumn::kCalls, {"c", "a", "b", "main"}},
      {ListColumn::kName, {"a", "b", "c", "main"}},
      {ListColumn::kName, {"main", "c", "b", "a"}},
  };
  for (const auto& click : clicks) {
    OnListHeaderClick(browser, IDC_FUNCTIONS, click.column);
    EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAreArray(click.order))
        << ListColumnTitle(click.column);
    EXPECT_EQ(SortOf(browser, IDC_FUNCTIONS).column, click.column);
    // The logic's idea of the list is the list's.
    for (std::size_t i = 0; i < click.order.size(); ++i)
      EXPECT_EQ(browser.navigation.listed[i]->name, click.order[i]);
  }
}

// After a sort the selection, the history, following an arc, type-ahead,
// the figures and the tooltips all find each function where it now stands.
TEST_F(ListOrderTest, PositionsFollowTheFunctionsIntoTheNewOrder) {
  ChooseFunction("b");
  ChooseFunction("c");
  OnListHeaderClick(browser, IDC_FUNCTIONS, ListColumn::kSelf);  // a, c, b, main

  EXPECT_EQ(SelectedText(IDC_FUNCTIONS), "c");
  EXPECT_EQ(browser.current_function->name, "c");
  // The Functions item's figures and tip are of the function it names.
  const MemoryListItem& first = dialog.lists[IDC_FUNCTIONS].items[0];
  EXPECT_EQ(ListItemFigures(browser, IDC_FUNCTIONS, 0, first.value).columns[1], "0.50");
  EXPECT_THAT(ListItemTip(browser, IDC_FUNCTIONS, 0), HasSubstr("[2]"));

  EXPECT_TRUE(PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBack));
  EXPECT_EQ(SelectedText(IDC_FUNCTIONS), "b");
  EXPECT_EQ(browser.current_function->name, "b");
  EXPECT_TRUE(PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBack));
  EXPECT_EQ(SelectedText(IDC_FUNCTIONS), "main");
  EXPECT_TRUE(PressListKey(dialog, IDC_FUNCTIONS, ListKey::kForward));
  EXPECT_EQ(SelectedText(IDC_FUNCTIONS), "b");

  // b's child c, followed, is selected where it now stands.
  ASSERT_THAT(ItemTexts(dialog, IDC_CHILDREN), ElementsAre("a", "c"));
  EXPECT_TRUE(DoubleClickItem(dialog, IDC_CHILDREN, 1));
  EXPECT_EQ(SelectedText(IDC_FUNCTIONS), "c");
  EXPECT_EQ(dialog.lists[IDC_FUNCTIONS].selected, 1);

  TypeInList(dialog, IDC_FUNCTIONS, "m", 10000);
  EXPECT_EQ(SelectedText(IDC_FUNCTIONS), "main");
  EXPECT_EQ(browser.current_function->name, "main");
}

// Parents and Children keep the report's order until a click; the order
// chosen then holds as the user moves to another function, and the arc
// selected stays selected through a click.
TEST_F(ListOrderTest, ArcListsKeepTheReportsOrderUntilAClickThenTheOneChosen) {
  ChooseFunction("c");
  EXPECT_THAT(ItemTexts(dialog, IDC_PARENTS), ElementsAre("main", "b"));
  EXPECT_TRUE(ChooseItem(dialog, IDC_PARENTS, 0));
  const std::string arc_text = ControlText(dialog, IDC_ARC_TEXT);

  OnListHeaderClick(browser, IDC_PARENTS, ListColumn::kTime);  // main 0.20, b 0.10
  OnListHeaderClick(browser, IDC_PARENTS, ListColumn::kTime);  // the other way
  EXPECT_THAT(ItemTexts(dialog, IDC_PARENTS), ElementsAre("b", "main"));
  EXPECT_EQ(SelectedText(IDC_PARENTS), "main");
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT), arc_text);
  // Figures, tooltips and following go by the row, not the arc's place in
  // the report.
  const MemoryListItem& first = dialog.lists[IDC_PARENTS].items[0];
  EXPECT_EQ(ListItemFigures(browser, IDC_PARENTS, 0, first.value).columns[0], "0.10");
  EXPECT_THAT(ListItemTip(browser, IDC_PARENTS, 0), HasSubstr("[3]"));
  EXPECT_TRUE(ChooseItem(dialog, IDC_PARENTS, 0));
  EXPECT_THAT(ControlText(dialog, IDC_ARC_TEXT), HasSubstr("b called c 2 times"));

  // The menu's Follow goes by the row as well.
  EXPECT_TRUE(OnListMenuCommand(browser, IDC_PARENTS, IDM_FOLLOW));
  EXPECT_EQ(browser.current_function->name, "b");

  ChooseFunction("a");
  EXPECT_THAT(ItemTexts(dialog, IDC_PARENTS), ElementsAre("b", "main"));
  // Children was not clicked: main's stay in the report's order.
  ChooseFunction("main");
  EXPECT_THAT(ItemTexts(dialog, IDC_CHILDREN), ElementsAre("a", "b", "c"));
  OnListHeaderClick(browser, IDC_CHILDREN, ListColumn::kCalls);
  EXPECT_THAT(ItemTexts(dialog, IDC_CHILDREN), ElementsAre("b", "a", "c"));
  TypeInList(dialog, IDC_CHILDREN, "c", 20000);
  EXPECT_EQ(SelectedText(IDC_CHILDREN), "c");
  EXPECT_THAT(ControlText(dialog, IDC_ARC_TEXT), HasSubstr("c was called by main 1 times"));
}

// A table of histories through a reordering: an entry follows its item, an
// item no longer listed drops out, the current one falling back on the one
// before it.
TEST(MoveHistoryTest, EntriesFollowTheirItems) {
  const struct {
    std::vector<int> history;
    std::size_t current;
    std::vector<int> moved;
    std::vector<int> expected;
    std::size_t expected_current;
  } cases[] = {
      {{0, 2, 1}, 1, {2, 0, 1}, {2, 1, 0}, 1},
      {{0, 3, 1}, 1, {0, 1, 2, -1}, {0, 1}, 0},
      {{3, 0}, 0, {0, 1, 2, -1}, {0}, 0},
      {{}, 0, {0}, {}, 0},
  };
  for (const auto& c : cases) {
    std::vector<int> history = c.history;
    std::size_t current = c.current;
    MoveHistory(history, current, c.moved);
    EXPECT_EQ(history, c.expected);
    EXPECT_EQ(current, c.expected_current);
  }
}

}  // namespace
