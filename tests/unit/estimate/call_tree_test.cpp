// The estimated trees of a small report as golden text: a cycle entered
// from outside, a function calling itself, two roots with blank call
// columns (main and a "<spontaneous>" handler), a function shared by
// callers of both; then --root, bottom-up, pruning, the depth limit and
// hiding on the same report.
#include <gtest/gtest.h>

#include <string>

#include "call_tree.h"
#include "report_files.h"
#include "tree_text.h"

namespace {

// Self times: main 0.10, handler 0.05, work 0.30, leaf 0.60, parse 0.20 and
// term 0.10 (cycle 1). By the counts: work gives 6/10 of leaf's time to its
// callers' 2/3 and 1/3 of its own; the cycle (0.30 + term's 4/10 of leaf)
// goes all to main.
const char* const kReport = R"(                                                 <spontaneous>
[1]     80.0    0.10    0.98                 main [1]
                0.20    0.24       2/3           work [2]
                0.30    0.24       1/1           parse <cycle 1> [4]
-----------------------------------------------
                                                 <spontaneous>
[7]     20.0    0.05    0.22                 handler [7]
                0.10    0.12       1/3           work [2]
-----------------------------------------------
                                   2             work [2]
                0.20    0.24       2/3           main [1]
                0.10    0.12       1/3           handler [7]
[2]     48.9    0.30    0.36       3+2       work [2]
                0.36    0.00       6/10          leaf [8]
                                   2             work [2]
-----------------------------------------------
[3]     40.0    0.30    0.24       1+7   <cycle 1 as a whole> [3]
                0.20    0.00       3             parse <cycle 1> [4]
                0.10    0.24       5             term <cycle 1> [5]
-----------------------------------------------
                                   2             term <cycle 1> [5]
                0.30    0.24       1/1           main [1]
[4]     14.8    0.20    0.00       3         parse <cycle 1> [4]
                                   5             term <cycle 1> [5]
-----------------------------------------------
                                   5             parse <cycle 1> [4]
[5]     25.2    0.10    0.24       5         term <cycle 1> [5]
                0.24    0.00       4/10          leaf [8]
                                   2             parse <cycle 1> [4]
-----------------------------------------------
                0.36    0.00       6/10          work [2]
                0.24    0.00       4/10          term <cycle 1> [5]
[8]     44.4    0.60    0.00      10         leaf [8]
-----------------------------------------------
)";

class SmallReport : public testing::Test {
 protected:
  SmallReport() : graph_(ReportText(kReport)), p_(Propagate(graph_)) {}

  TreeNode Root(std::int32_t index, TreeDirection direction = TreeDirection::kCallees) const {
    return FunctionRoot(p_, FunctionPosition(p_, index), direction);
  }

  CallGraph graph_;
  Propagation p_;
};

TEST_F(SmallReport, PropagatesAsGprofDoes) {
  EXPECT_NEAR(FunctionChildren(p_, 8), 0, 1e-12);     // leaf
  EXPECT_NEAR(FunctionChildren(p_, 2), 0.36, 1e-12);  // work: 6/10 of leaf; not itself
  EXPECT_NEAR(FunctionChildren(p_, 4), 0, 1e-12);     // parse: only calls within its cycle
  EXPECT_NEAR(FunctionChildren(p_, 5), 0.24, 1e-12);  // term: 4/10 of leaf
  EXPECT_NEAR(FunctionChildren(p_, 1), 0.44 + 0.54, 1e-12);
  EXPECT_NEAR(FunctionTotal(p_, 7), 0.05 + 0.22, 1e-12);
  EXPECT_NEAR(ArcSecondsBetween(p_, 1, 2), 0.66 * 2 / 3, 1e-12);
  EXPECT_NEAR(ArcSecondsBetween(p_, 1, 4), 0.54, 1e-12);  // the whole cycle's, by 1/1
  EXPECT_EQ(ArcSecondsBetween(p_, 2, 2), 0);
  EXPECT_EQ(ArcSecondsBetween(p_, 4, 5), 0);
  const EstimatedCycle* cycle = FindCycle(p_, 1);
  ASSERT_NE(cycle, nullptr);
  EXPECT_EQ(cycle->index, 3);
  EXPECT_EQ(cycle->member_count, 2);
  EXPECT_EQ(cycle->calls_from_outside, 1);
  EXPECT_NEAR(TotalSeconds(*cycle), 0.54, 1e-12);
  EXPECT_NEAR(p_.total_seconds, 1.35, 1e-12);
  EXPECT_EQ(p_.loop_arcs, 0);
}

TEST_F(SmallReport, TopDownTree) {
  EXPECT_EQ(TreeText(p_, Roots(p_)),
            "1.0800 self 0.1000 main\n"
            "  0.4400 self 0.2000 x2 work\n"
            "    0.2400 self 0.2400 x6 leaf\n"
            "  0.5400 self 0.0000 x1 <cycle 1 as a whole>\n"
            "    0.2000 self 0.2000 parse <cycle 1>\n"
            "    0.3400 self 0.1000 term <cycle 1>\n"
            "      0.2400 self 0.2400 x4 leaf\n"
            "0.2700 self 0.0500 handler\n"
            "  0.2200 self 0.1000 x1 work\n"
            "    0.1200 self 0.1200 x6 leaf\n");
  // --root: the tree from one function, its total as its time; a member's
  // first level is its own calls out of the cycle.
  EXPECT_EQ(TreeText(p_, {Root(2)}),
            "0.6600 self 0.3000 work\n"
            "  0.3600 self 0.3600 x6 leaf\n");
  EXPECT_EQ(TreeText(p_, {Root(5)}),
            "0.3400 self 0.1000 term <cycle 1>\n"
            "  0.2400 self 0.2400 x4 leaf\n");
}

TEST_F(SmallReport, BottomUpTree) {
  EXPECT_EQ(TreeText(p_, {Root(8, TreeDirection::kCallers)}),
            "0.6000 self 0.0000 leaf\n"
            "  0.3600 self 0.0000 x6 work\n"
            "    0.2400 self 0.2400 x2 main\n"
            "    0.1200 self 0.1200 x1 handler\n"
            "  0.2400 self 0.0000 x4 <cycle 1 as a whole>\n"
            "    0.2400 self 0.2400 x1 main\n");
  // A member is called through its cycle, whichever member its callers call.
  EXPECT_EQ(TreeText(p_, {Root(4, TreeDirection::kCallers)}),
            "0.2000 self 0.0000 parse <cycle 1>\n"
            "  0.2000 self 0.0000 <cycle 1 as a whole>\n"
            "    0.2000 self 0.2000 x1 main\n");
  // A root has no callers: its time stays its own.
  EXPECT_EQ(TreeText(p_, {Root(1, TreeDirection::kCallers)}), "1.0800 self 1.0800 main\n");
}

TEST_F(SmallReport, WalkPrunesLimitsAndHides) {
  const auto name_is = [this](const char* name) {
    return [this, name](const EstimatedFunction& f) { return NameOf(graph_, f.index) == name; };
  };
  struct Case {
    const char* what = "";
    WalkOptions options;
    const char* expected = "";
  };
  const Case cases[] = {
      {"under 20% of 1.35 s (0.27 s) folds into the parent",
       {20, -1, {}},
       "1.0800 self 0.1000 main\n"
       "  0.4400 self 0.4400 x2 work\n"
       "  0.5400 self 0.2000 x1 <cycle 1 as a whole>\n"
       "    0.3400 self 0.3400 term <cycle 1>\n"
       "0.2700 self 0.2700 handler\n"},
      {"depth 1 folds the levels below",
       {0, 1, {}},
       "1.0800 self 0.1000 main\n"
       "  0.4400 self 0.4400 x2 work\n"
       "  0.5400 self 0.5400 x1 <cycle 1 as a whole>\n"
       "0.2700 self 0.0500 handler\n"
       "  0.2200 self 0.2200 x1 work\n"},
      {"a hidden function's own time stays, its children move up",
       {0, -1, name_is("work")},
       "1.0800 self 0.3000 main\n"
       "  0.2400 self 0.2400 x6 leaf\n"
       "  0.5400 self 0.0000 x1 <cycle 1 as a whole>\n"
       "    0.2000 self 0.2000 parse <cycle 1>\n"
       "    0.3400 self 0.1000 term <cycle 1>\n"
       "      0.2400 self 0.2400 x4 leaf\n"
       "0.2700 self 0.1500 handler\n"
       "  0.1200 self 0.1200 x6 leaf\n"},
      {"a hidden cycle's members become its caller's children",
       {0, -1, name_is("<cycle 1 as a whole>")},
       "1.0800 self 0.1000 main\n"
       "  0.4400 self 0.2000 x2 work\n"
       "    0.2400 self 0.2400 x6 leaf\n"
       "  0.2000 self 0.2000 parse <cycle 1>\n"
       "  0.3400 self 0.1000 term <cycle 1>\n"
       "    0.2400 self 0.2400 x4 leaf\n"
       "0.2700 self 0.0500 handler\n"
       "  0.2200 self 0.1000 x1 work\n"
       "    0.1200 self 0.1200 x6 leaf\n"},
      {"moved up beside one of its kind, they are one node",
       {0, -1, name_is("term <cycle 1>")},
       "1.0800 self 0.1000 main\n"
       "  0.4400 self 0.2000 x2 work\n"
       "    0.2400 self 0.2400 x6 leaf\n"
       "  0.5400 self 0.1000 x1 <cycle 1 as a whole>\n"
       "    0.2000 self 0.2000 parse <cycle 1>\n"
       "    0.2400 self 0.2400 x4 leaf\n"
       "0.2700 self 0.0500 handler\n"
       "  0.2200 self 0.1000 x1 work\n"
       "    0.1200 self 0.1200 x6 leaf\n"},
      {"a root stays though hidden",
       {0, 0, name_is("main")},
       "1.0800 self 1.0800 main\n"
       "0.2700 self 0.2700 handler\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WalkText(p_, Roots(p_), c.options), c.expected);
  }
}

TEST_F(SmallReport, VisitorStopsTheWalk) {
  int visited = 0;
  Walk(p_, Roots(p_), WalkOptions{0, -1, {}}, [&](const std::vector<WalkStep>& path) {
    EXPECT_EQ(path.size(), static_cast<std::size_t>(path.back().node.depth) + 1);
    return ++visited < 3;
  });
  EXPECT_EQ(visited, 3);
}

// A loop among functions the report does not tag as a cycle (only a report
// made by hand has one): the arc that closes it carries nothing, so the
// trees stay finite and the time is not counted twice.
TEST(UntaggedLoop, ClosingArcCarriesNothing) {
  const CallGraph graph =
      ReportText(R"(                                                 <spontaneous>
[1]    100.0    0.10    0.20                 a [1]
                0.10    0.10       1/2           b [2]
-----------------------------------------------
                0.10    0.10       1/2           a [1]
                0.10    0.10       1/2           c [3]
[2]     66.7    0.10    0.10       2         b [2]
                0.10    0.00       1/1           c [3]
-----------------------------------------------
                0.10    0.00       1/1           b [2]
[3]     33.3    0.10    0.00       1         c [3]
                0.10    0.10       1/2           b [2]
-----------------------------------------------
)");
  const Propagation p = Propagate(graph);
  EXPECT_EQ(p.loop_arcs, 1);
  EXPECT_NEAR(FunctionTotal(p, 1), 0.30, 1e-12);
  EXPECT_EQ(TreeText(p, Roots(p)),
            "0.3000 self 0.1000 a\n"
            "  0.2000 self 0.1000 x1 b\n"
            "    0.1000 self 0.1000 x1 c\n");
}

}  // namespace
