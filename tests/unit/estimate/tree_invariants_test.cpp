// The trees' sums on every report gprof wrote that the repository holds:
// a node's own time and its children's make its time, the first level
// under a function gives back its arcs either way, the roots' times add up
// to the run's, and a pruned walk, a depth-limited one and one with hidden
// functions keep that total, while each function of 2% or more of the run
// gets back its total within 3% of the run + 0.02 s from the own times of
// the nodes whose path holds it (a folded output's lines through it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "call_tree.h"
#include "report_files.h"

namespace {

// Sums of up to a few thousand figures, in another order.
double Slack(double seconds) { return 1e-9 + 1e-9 * std::fabs(seconds); }

double SumOf(const std::vector<TreeNode>& nodes) {
  double sum = 0;
  for (const TreeNode& node : nodes) sum += node.seconds;
  return sum;
}

// Each function's first level, down and up, against its arcs.
void ExpectFirstLevelsAreArcs(const Propagation& p) {
  for (std::size_t i = 0; i < p.functions.size(); ++i) {
    const EstimatedFunction& f = p.functions[i];
    if (f.whole_cycle) continue;
    const auto position = static_cast<std::int32_t>(i);
    const TreeNode down = FunctionRoot(p, position);
    const std::vector<TreeNode> callees = Children(p, down);
    ASSERT_NEAR(down.self_seconds + SumOf(callees), down.seconds, Slack(down.seconds)) << f.index;
    for (const TreeNode& callee : callees) {
      if (callee.kind != TreeNodeKind::kFunction) continue;
      ASSERT_NEAR(callee.seconds, ArcSecondsBetween(p, f.index, NodeIndex(p, callee)),
                  Slack(callee.seconds));
    }
    if (f.cycle >= 0) continue;  // called through its cycle as a whole
    const TreeNode up = FunctionRoot(p, position, TreeDirection::kCallers);
    const std::vector<TreeNode> callers = Children(p, up);
    ASSERT_NEAR(up.self_seconds + SumOf(callers), up.seconds, Slack(up.seconds)) << f.index;
    for (const TreeNode& caller : callers) {
      if (caller.kind != TreeNodeKind::kFunction) continue;
      ASSERT_NEAR(caller.seconds, ArcSecondsBetween(p, NodeIndex(p, caller), f.index),
                  Slack(caller.seconds));
    }
  }
}

struct WalkSums {
  double own = 0;                 // the own times of every node walked
  std::vector<double> functions;  // the times of each function's nodes, by position
  std::vector<double> through;    // the own times of the nodes whose path holds it
};

WalkSums WalkAndSum(const Propagation& p, const std::vector<TreeNode>& roots,
                    const WalkOptions& options) {
  WalkSums sums;
  sums.functions.assign(p.functions.size(), 0);
  sums.through.assign(p.functions.size(), 0);
  std::vector<std::size_t> seen(p.functions.size(), 0);
  std::size_t visit = 0;
  Walk(p, roots, options, [&](const std::vector<WalkStep>& path) {
    const WalkStep& step = path.back();
    EXPECT_GE(step.own_seconds, -Slack(step.node.seconds));
    sums.own += step.own_seconds;
    if (step.node.kind == TreeNodeKind::kFunction) {
      sums.functions[static_cast<std::size_t>(step.node.position)] += step.node.seconds;
    }
    ++visit;
    for (const WalkStep& on : path) {
      const auto at = static_cast<std::size_t>(on.node.position);
      if (on.node.kind != TreeNodeKind::kFunction || seen[at] == visit) continue;
      seen[at] = visit;
      sums.through[at] += step.own_seconds;
    }
    return true;
  });
  return sums;
}

TEST(TreeInvariants, HoldOnEveryReport) {
  for (const std::string& path : GprofReports()) {
    SCOPED_TRACE(path);
    const CallGraph graph = ReadReport(path);
    if (graph.first == nullptr) continue;
    const Propagation p = Propagate(graph);
    ExpectFirstLevelsAreArcs(p);

    const std::vector<TreeNode> roots = Roots(p);
    const double run = p.total_seconds;
    EXPECT_NEAR(SumOf(roots), run, Slack(run));

    // The default pruning keeps the total.
    EXPECT_NEAR(WalkAndSum(p, roots, WalkOptions{}).own, run, 1e-6);

    // Each function of 2% or more of the run gets back its total within 3%
    // of the run + 0.02 s. Not at the default 0.05%: a function called from
    // hundreds of paths, each under it, loses them to its callers (1.07 s
    // of cppcheck's 11.18 s); at 0.002% the worst there is 0.28 s.
    WalkOptions fine;
    fine.min_percent = 0.002;
    const WalkSums pruned = WalkAndSum(p, roots, fine);
    EXPECT_NEAR(pruned.own, run, 1e-6);
    double worst = 0;
    for (std::size_t i = 0; i < p.functions.size(); ++i) {
      const double total = TotalSeconds(p.functions[i]);
      EXPECT_LE(pruned.functions[i], total + 1e-6) << p.functions[i].index;
      if (total >= 0.02 * run) worst = std::max(worst, std::fabs(total - pruned.through[i]));
    }
    EXPECT_LE(worst, 0.03 * run + 0.02);

    WalkOptions shallow;
    shallow.max_depth = 3;
    EXPECT_NEAR(WalkAndSum(p, roots, shallow).own, run, 1e-6);

    // Hiding every third function keeps the sum.
    WalkOptions hiding;
    hiding.hide = [](const EstimatedFunction& f) { return f.index % 3 == 0; };
    EXPECT_NEAR(WalkAndSum(p, roots, hiding).own, run, 1e-6);
  }
}

// Bottom-up from each function of 2% or more of the run, the walk gives its
// whole total back to the roots its time came from. (The trees of the
// smaller ones of cppcheck's report reach millions of nodes: the pruning is
// by their own totals.)
TEST(TreeInvariants, CallersGiveBackEachTotal) {
  for (const std::string& path : GprofReports()) {
    SCOPED_TRACE(path);
    const CallGraph graph = ReadReport(path);
    const Propagation p = Propagate(graph);
    for (std::size_t i = 0; i < p.functions.size(); ++i) {
      if (p.functions[i].whole_cycle || TotalSeconds(p.functions[i]) < 0.02 * p.total_seconds)
        continue;
      const TreeNode up = FunctionRoot(p, static_cast<std::int32_t>(i), TreeDirection::kCallers);
      const WalkSums sums = WalkAndSum(p, {up}, WalkOptions{});
      EXPECT_NEAR(sums.own, up.seconds, 1e-6);
    }
  }
}

}  // namespace
