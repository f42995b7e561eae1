// The call tree view over the in-memory dialog: Ctrl+D's first level gives
// back the chosen function's arcs (the estimate's and, within gprof's
// rounding, the printed ones), Ctrl+U's shares its total by calls, "*"
// reaches a leaf by the hottest children, H and Shift+H keep the sums and
// come back to the same rows, Enter chooses in the browser, and a new report
// on show closes the view and drops the estimate, which is made only at the
// first tree asked for. On the sample report and a real one.
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser.h"
#include "browser_test_support.h"
#include "call_graph_reader.h"
#include "call_tree_view.h"
#include "control_ids.h"
#include "fake_run_command.h"
#include "list_keys.h"
#include "memory_message_box.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Strings = std::vector<std::string>;

const std::string kSample = CALLTREE_SAMPLE_REPORT;
const std::string kReal = std::string(CALLTREE_REAL_REPORTS) + "/lua.txt";

constexpr double kExact = 1e-9;
// A printed arc is rounded to 0.01 s on its own; a cycle's sums a few.
constexpr double kPrinted = 0.016;

class CallTreeViewTest : public BrowserTest {
 protected:
  // Shows `path` with its first function chosen, as after Open File.
  void ShowFile(const std::string& path) {
    CallGraph graph = ReadCallGraph(path.c_str());
    ASSERT_NE(graph.first, nullptr) << path;
    OpenMemoryDialog(dialog, std::move(graph), path);
    DeliverPosted(dialog);
  }
  // Chooses the function of gprof index `index` in Functions.
  void ChooseIndex(std::int32_t index) {
    const int position = PositionOfIndex(browser.navigation.position_of, index);
    ASSERT_GE(position, 0) << index;
    ChooseListedFunction(browser, position);
  }
  void PressTreeKey(ListKey key) {
    PressListKey(dialog, IDC_FUNCTIONS, key);
    ASSERT_TRUE(dialog.call_tree.open);
  }
  const CallTreeView& View() const { return dialog.call_tree.view; }
  const CallTreeRow& Row(int row) const { return View().rows[static_cast<std::size_t>(row)]; }
  // The rows just under `row`.
  std::vector<int> ChildRows(int row) const {
    std::vector<int> children;
    const std::int32_t depth = Row(row).node.depth;
    for (int i = row + 1; i < static_cast<int>(View().rows.size()) && Row(i).node.depth > depth;
         ++i) {
      if (Row(i).node.depth == depth + 1) children.push_back(i);
    }
    return children;
  }
  // Every cell of every row, for comparing two states of the view.
  Strings AllCells() {
    Strings cells;
    for (int c = 0; c < kCallTreeColumnCount; ++c) {
      for (std::string& text : CallTreeColumnTexts(dialog, static_cast<CallTreeColumn>(c)))
        cells.push_back(std::move(text));
    }
    return cells;
  }
  const Propagation& Estimate() const { return *browser.estimate; }
  // The functions of the report that have arcs to callees, the first
  // `most` (a cycle as a whole has none of its own).
  std::vector<std::int32_t> Callers(std::size_t most) {
    std::vector<std::int32_t> indices;
    const Propagation* p = EstimateOf(browser);
    for (const FunctionElement* f : browser.navigation.listed) {
      if (f->num_kids > 0 && indices.size() < most && FindFunction(*p, f->index))
        indices.push_back(f->index);
    }
    return indices;
  }
};

TEST_F(CallTreeViewTest, TheFirstLevelUnderAFunctionGivesBackItsArcs) {
  for (const std::string& path : {kSample, kReal}) {
    SCOPED_TRACE(path);
    ASSERT_NO_FATAL_FAILURE(ShowFile(path));
    for (const std::int32_t index : Callers(40)) {
      SCOPED_TRACE(NameOf(browser.report, index));
      ASSERT_NO_FATAL_FAILURE(ChooseIndex(index));
      ASSERT_NO_FATAL_FAILURE(PressTreeKey(ListKey::kTree));
      const Propagation& p = Estimate();
      const EstimatedFunction& f = *FindFunction(p, index);
      ASSERT_GE(View().rows.size(), 1u);
      EXPECT_NEAR(Row(0).node.seconds, TotalSeconds(f), kExact);
      EXPECT_TRUE(Row(0).open || Row(0).child_count == 0);
      // Each child: the estimate's arcs into it (into any member of its
      // cycle), and the report's printed ones.
      double children = 0;
      double previous = INFINITY;
      for (const int row : ChildRows(0)) {
        const TreeNode& node = Row(row).node;
        double expected = 0;
        for (std::int32_t a = f.first_arc; a < f.first_arc + f.arc_count; ++a) {
          const EstimatedArc& arc = p.arcs[static_cast<std::size_t>(a)];
          const EstimatedFunction& callee = p.functions[static_cast<std::size_t>(arc.callee)];
          const bool into = node.kind == TreeNodeKind::kCycle ? callee.cycle == node.position
                                                              : arc.callee == node.position;
          if (into && arc.kind == ArcKind::kTimed) expected += ArcSeconds(arc);
        }
        EXPECT_NEAR(node.seconds, expected, kExact);
        double printed = 0;
        const FunctionElement& entry = *EntryOf(browser.report, index);
        for (std::int32_t k = 0; k < entry.num_kids; ++k) {
          const EstimatedFunction* callee =
              FindFunction(p, entry.kids[static_cast<std::size_t>(k)]);
          const bool into =
              node.kind == TreeNodeKind::kCycle
                  ? callee && callee->cycle == node.position
                  : callee && callee == &p.functions[static_cast<std::size_t>(node.position)];
          const ArcFigures& figures = KidFigures(entry, k);
          if (into && !IsAbsent(figures.self_seconds))
            printed += figures.self_seconds + figures.children_seconds;
        }
        EXPECT_NEAR(node.seconds, printed, kPrinted);
        // Siblings by time, most first.
        EXPECT_LE(node.seconds, previous);
        previous = node.seconds;
        children += node.seconds;
      }
      EXPECT_NEAR(Row(0).own_seconds + children, Row(0).node.seconds, 1e-6);
    }
  }
}

TEST_F(CallTreeViewTest, CtrlDShowsTheSampleAsTheEstimateGivesIt) {
  ASSERT_NO_FATAL_FAILURE(ShowFile(kSample));
  ASSERT_NO_FATAL_FAILURE(ChooseIndex(2));  // evaluate
  ASSERT_NO_FATAL_FAILURE(PressTreeKey(ListKey::kTree));
  EXPECT_EQ(CallTreeCaption(View()), "Call tree from evaluate - estimated from call counts");
  EXPECT_THAT(
      CallTreeColumnTexts(dialog, CallTreeColumn::kName),
      ElementsAre("- evaluate [2]", "    + <cycle 1 as a whole> [3]", "       next_token [4]"));
  EXPECT_THAT(CallTreeColumnTexts(dialog, CallTreeColumn::kTotal),
              ElementsAre("0.11", "0.10", "0.01"));
  EXPECT_THAT(CallTreeColumnTexts(dialog, CallTreeColumn::kPercent),
              ElementsAre("100.0", "92.8", "7.2"));
  EXPECT_THAT(CallTreeColumnTexts(dialog, CallTreeColumn::kCalls),
              ElementsAre("", "600006", "600006"));
  // Under the cycle, its members by their shares; their calls out of it under each.
  PressCallTreeKey(dialog, CallTreeKey::kOpen, 1);
  EXPECT_THAT(
      CallTreeColumnTexts(dialog, CallTreeColumn::kName),
      ElementsAre("- evaluate [2]", "    - <cycle 1 as a whole> [3]",
                  "        + parse_factor <cycle 1> [5]", "        + parse_expr <cycle 1> [6]",
                  "        + parse_term <cycle 1> [7]", "       next_token [4]"));
}

TEST_F(CallTreeViewTest, KeysOpenCloseAndGoToTheParent) {
  ASSERT_NO_FATAL_FAILURE(ShowFile(kSample));
  ASSERT_NO_FATAL_FAILURE(ChooseIndex(2));
  ASSERT_NO_FATAL_FAILURE(PressTreeKey(ListKey::kTree));
  struct Step {
    CallTreeKey key;
    int row;           // selected before
    int selected;      // after
    std::size_t rows;  // rows after
    int bells;         // bells rung by it
  } steps[] = {
      {CallTreeKey::kOpen, 2, 2, 3, 1},   // next_token calls nothing
      {CallTreeKey::kClose, 2, 0, 3, 0},  // a closed row: to its parent
      {CallTreeKey::kClose, 0, 0, 1, 0},  // an open one closes
      {CallTreeKey::kClose, 0, 0, 1, 1},  // a closed root has no parent
      {CallTreeKey::kOpen, 0, 0, 3, 0},  {CallTreeKey::kOpen, 1, 1, 6, 0},
      {CallTreeKey::kOpen, 1, 1, 6, 1},   // open already
      {CallTreeKey::kClose, 0, 0, 1, 0},  // closes everything under it
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "row " << step.row << " key " << static_cast<int>(step.key));
    const int bells = dialog.bells;
    PressCallTreeKey(dialog, step.key, step.row);
    EXPECT_EQ(dialog.call_tree.selected, step.selected);
    EXPECT_EQ(View().rows.size(), step.rows);
    EXPECT_EQ(dialog.bells - bells, step.bells);
  }
}

TEST_F(CallTreeViewTest, StarOpensTheHottestPathToALeaf) {
  for (const std::string& path : {kSample, kReal}) {
    SCOPED_TRACE(path);
    ASSERT_NO_FATAL_FAILURE(ShowFile(path));
    // main, the function of the largest total.
    std::int32_t main_index = 0;
    for (const FunctionElement* f : browser.navigation.listed) {
      if (f->name == "main") main_index = f->index;
    }
    ASSERT_NO_FATAL_FAILURE(ChooseIndex(main_index));
    ASSERT_NO_FATAL_FAILURE(PressTreeKey(ListKey::kTree));
    PressCallTreeKey(dialog, CallTreeKey::kHottestPath, 0);
    int row = dialog.call_tree.selected;
    ASSERT_GT(row, 0);
    EXPECT_EQ(Row(row).child_count, 0);
    EXPECT_GT(Row(row).node.depth, 1);
    // Every row on the way is the hottest of its siblings.
    for (int parent = CallTreeParentRow(View(), row); parent >= 0;
         row = parent, parent = CallTreeParentRow(View(), row)) {
      for (const int sibling : ChildRows(parent)) {
        EXPECT_LE(Row(sibling).node.seconds, Row(row).node.seconds);
      }
    }
    EXPECT_EQ(row, 0);
  }
}

TEST_F(CallTreeViewTest, HidingKeepsTheSumsAndShiftHShowsTheSameRowsAgain) {
  for (const std::string& path : {kSample, kReal}) {
    SCOPED_TRACE(path);
    ASSERT_NO_FATAL_FAILURE(ShowFile(path));
    // From the roots: nothing chosen.
    browser.current_function = nullptr;
    ASSERT_NO_FATAL_FAILURE(PressTreeKey(ListKey::kTree));
    EXPECT_EQ(CallTreeCaption(View()), "Call tree from the roots - estimated from call counts");
    EXPECT_NEAR(View().root_seconds, Estimate().total_seconds, 1e-6);
    // The hottest path opened, then its second function hidden: it has
    // rows under it, which come up into its parent.
    PressCallTreeKey(dialog, CallTreeKey::kHottestPath, 0);
    const int hot = ChildRows(ChildRows(0).front()).front();
    ASSERT_GT(Row(hot).child_count, 0);
    const std::int32_t hidden_index = NodeIndex(Estimate(), Row(hot).node);
    const std::string hidden_name = NameOf(browser.report, hidden_index);
    const int parent = CallTreeParentRow(View(), hot);
    const double parent_seconds = Row(parent).node.seconds;
    const Strings before = AllCells();

    PressCallTreeKey(dialog, CallTreeKey::kHide, hot);
    EXPECT_EQ(CallTreeHiddenText(browser, View()),
              "Hidden: " + hidden_name + " - Shift+H shows them again");
    // The selection has gone to the parent, still open, its time the same
    // and its own time and children's adding up to it.
    const int now = dialog.call_tree.selected;
    ASSERT_GE(now, 0);
    EXPECT_TRUE(Row(now).open);
    EXPECT_NEAR(Row(now).node.seconds, parent_seconds, kExact);
    double sum = Row(now).own_seconds;
    for (const int child : ChildRows(now)) sum += Row(child).node.seconds;
    EXPECT_NEAR(sum, parent_seconds, 1e-6);
    // So are the roots' times, over every row shown.
    double roots = 0;
    for (const CallTreeRow& row : View().rows) {
      if (row.node.depth == 0) roots += row.node.seconds;
      EXPECT_NE(NodeIndex(Estimate(), row.node), hidden_index);
    }
    EXPECT_NEAR(roots, View().root_seconds, 1e-6);

    PressCallTreeKey(dialog, CallTreeKey::kShowHidden);
    EXPECT_EQ(CallTreeHiddenText(browser, View()),
              "H hides the selected function (its time stays with its callers)");
    // The rows open stay open; what was under the hidden one is closed again.
    PressCallTreeKey(dialog, CallTreeKey::kHottestPath, 0);
    EXPECT_EQ(AllCells(), before);
  }
}

TEST_F(CallTreeViewTest, ARootOrSomethingNotShownCannotBeHidden) {
  ASSERT_NO_FATAL_FAILURE(ShowFile(kSample));
  ASSERT_NO_FATAL_FAILURE(ChooseIndex(2));
  ASSERT_NO_FATAL_FAILURE(PressTreeKey(ListKey::kTree));
  const Strings before = AllCells();
  PressCallTreeKey(dialog, CallTreeKey::kHide, 0);
  PressCallTreeKey(dialog, CallTreeKey::kShowHidden, 0);
  EXPECT_EQ(dialog.bells, 2);
  EXPECT_EQ(AllCells(), before);
}

TEST_F(CallTreeViewTest, CtrlUSharesTheTotalAmongTheCallersByCalls) {
  ASSERT_NO_FATAL_FAILURE(ShowFile(kSample));
  ASSERT_NO_FATAL_FAILURE(ChooseIndex(4));  // next_token
  ASSERT_NO_FATAL_FAILURE(PressTreeKey(ListKey::kCallers));
  EXPECT_EQ(CallTreeCaption(View()), "Callers of next_token - estimated from call counts");
  // evaluate calls it 600006 times of 7600076, the cycle the rest.
  EXPECT_THAT(
      CallTreeColumnTexts(dialog, CallTreeColumn::kName),
      ElementsAre("- next_token [4]", "    + <cycle 1 as a whole> [3]", "    + evaluate [2]"));
  EXPECT_THAT(CallTreeColumnTexts(dialog, CallTreeColumn::kCalls),
              ElementsAre("", "7000070", "600006"));
  const double total = Row(0).node.seconds;
  EXPECT_NEAR(Row(1).node.seconds, total * 7000070 / 7600076, kExact);
  EXPECT_NEAR(Row(2).node.seconds, total * 600006 / 7600076, kExact);

  // On the real report, every caller's share by its calls.
  ASSERT_NO_FATAL_FAILURE(ShowFile(kReal));
  for (const FunctionElement* f : browser.navigation.listed) {
    if (f->num_parents < 3 || f->name.find("<cycle") != std::string::npos) continue;
    const EstimatedFunction* estimated = nullptr;
    ASSERT_NO_FATAL_FAILURE(ChooseIndex(f->index));
    ASSERT_NO_FATAL_FAILURE(PressTreeKey(ListKey::kCallers));
    estimated = FindFunction(Estimate(), f->index);
    if (estimated->cycle >= 0 || estimated->calls_from_outside == 0) continue;
    double sum = 0;
    for (const int row : ChildRows(0)) {
      const TreeNode& node = Row(row).node;
      EXPECT_NEAR(node.seconds,
                  TotalSeconds(*estimated) * static_cast<double>(node.calls) /
                      static_cast<double>(estimated->calls_from_outside),
                  kExact);
      sum += node.seconds;
    }
    EXPECT_NEAR(sum, TotalSeconds(*estimated), 1e-6) << f->name;
    break;
  }
}

TEST_F(CallTreeViewTest, EnterChoosesTheFunctionInTheBrowser) {
  ASSERT_NO_FATAL_FAILURE(ShowFile(kSample));
  ASSERT_NO_FATAL_FAILURE(ChooseIndex(2));
  ASSERT_NO_FATAL_FAILURE(PressTreeKey(ListKey::kTree));
  PressCallTreeKey(dialog, CallTreeKey::kChoose, 2);  // next_token
  ASSERT_NE(browser.current_function, nullptr);
  EXPECT_EQ(browser.current_function->name, "next_token");
  EXPECT_EQ(dialog.lists[IDC_FUNCTIONS].selected,
            PositionOfIndex(browser.navigation.position_of, 4));
  // The view stays as it was.
  EXPECT_TRUE(dialog.call_tree.open);
  EXPECT_EQ(View().rows.size(), 3u);
}

TEST_F(CallTreeViewTest, AHeaderClickSortsEveryLevelKeepingTheRowsOpen) {
  ASSERT_NO_FATAL_FAILURE(ShowFile(kSample));
  ASSERT_NO_FATAL_FAILURE(ChooseIndex(2));
  ASSERT_NO_FATAL_FAILURE(PressTreeKey(ListKey::kTree));
  PressCallTreeKey(dialog, CallTreeKey::kOpen, 1);
  dialog.call_tree.selected = 3;  // parse_expr
  ClickCallTreeHeader(dialog, CallTreeColumn::kName);
  EXPECT_THAT(
      CallTreeColumnTexts(dialog, CallTreeColumn::kName),
      ElementsAre("- evaluate [2]", "    - <cycle 1 as a whole> [3]",
                  "        + parse_expr <cycle 1> [6]", "        + parse_factor <cycle 1> [5]",
                  "        + parse_term <cycle 1> [7]", "       next_token [4]"));
  EXPECT_EQ(dialog.call_tree.selected, 2);
  ClickCallTreeHeader(dialog, CallTreeColumn::kTotal);
  ClickCallTreeHeader(dialog, CallTreeColumn::kTotal);  // least first
  EXPECT_THAT(
      CallTreeColumnTexts(dialog, CallTreeColumn::kName),
      ElementsAre("- evaluate [2]", "       next_token [4]", "    - <cycle 1 as a whole> [3]",
                  "        + parse_term <cycle 1> [7]", "        + parse_expr <cycle 1> [6]",
                  "        + parse_factor <cycle 1> [5]"));
}

TEST_F(CallTreeViewTest, TheEstimateIsMadeAtTheFirstTreeAndGoesWithTheReport) {
  struct Case {
    const char* what;
    bool open_file;  // Open File, else Close File
  } cases[] = {{"Open File", true}, {"Close File", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(ShowFile(kSample));
    EXPECT_EQ(browser.estimate, nullptr);
    ASSERT_NO_FATAL_FAILURE(PressTreeKey(ListKey::kTree));
    const Propagation* made = browser.estimate.get();
    ASSERT_NE(made, nullptr);
    // A second Ctrl+D roots the same view anew, on the same estimate.
    PressListKey(dialog, IDC_FUNCTIONS, ListKey::kCallers);
    EXPECT_EQ(dialog.call_tree.shown, 2);
    EXPECT_EQ(browser.estimate.get(), made);
    if (c.open_file) {
      AnswerFileDialog(dialog, WriteFile("worked.txt", GprofReport(WorkedCase())));
      PressButton(dialog, IDC_OPEN_FILE);
      DeliverPosted(dialog);
    } else {
      PressButton(dialog, IDC_CLOSE_FILE);
    }
    EXPECT_FALSE(dialog.call_tree.open);
    EXPECT_THAT(View().rows, IsEmpty());
    EXPECT_EQ(browser.estimate, nullptr);
    dialog.call_tree = MemoryCallTreeView{};
  }
  // With no report there is no tree; Ctrl+U wants a function.
  const int bells = dialog.bells;
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kTree);
  EXPECT_FALSE(dialog.call_tree.open);
  ASSERT_NO_FATAL_FAILURE(ShowFile(kSample));
  browser.current_function = nullptr;
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kCallers);
  EXPECT_FALSE(dialog.call_tree.open);
  EXPECT_EQ(dialog.bells - bells, 2);
}

}  // namespace
