// The recomputed propagation against what gprof printed, on every report
// gprof wrote that the repository holds: each function's and each cycle's
// children time, and each arc's time, print as gprof printed them within its
// rounding. The worst differences of each report go to the test log, with
// how many of its children times round to the very figure gprof printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "function_list.h"
#include "propagation.h"
#include "report_files.h"

namespace {

// gprof prints each figure to 0.01 s on its own: an exact figure is within
// half of that of its print. The self times the recomputation starts from
// are rounded too (the flat profile pins only their running sums), so a
// function of many callees drifts a little further: cppcheck's worst is
// 0.0133 s.
constexpr double kPrintRounding = 0.005;
constexpr double kTolerance = 0.015;

struct Closeness {
  double children = 0;  // worst |recomputed - printed| of a function's children time
  double cycle = 0;     // the same over the "<cycle N as a whole>" entries
  double arcs = 0;      // the same over the arcs' self + children
  int entries = 0;      // functions with a printed children time
  int as_printed = 0;   // those whose recomputed one rounds to it
  std::string worst;    // the name of the function of the worst children figure
};

Closeness Measure(const CallGraph& graph, const Propagation& p) {
  Closeness c;
  for (const EstimatedFunction& f : p.functions) {
    if (!f.has_entry || f.whole_cycle || IsAbsent(f.printed_children)) continue;
    const double d = std::fabs(f.children_seconds - f.printed_children);
    ++c.entries;
    if (d <= kPrintRounding + 1e-9) ++c.as_printed;
    if (d > c.children) {
      c.children = d;
      c.worst = NameOf(graph, f.index);
    }
  }
  for (const EstimatedCycle& cycle : p.cycles) {
    if (IsAbsent(cycle.printed_children)) continue;
    c.cycle = std::max(c.cycle, std::fabs(cycle.children_seconds - cycle.printed_children));
  }
  for (const FunctionElement* e = graph.first; e; e = e->next) {
    if (!e->primary_read || e->cycle_whole || !IsFirstEntry(graph, *e)) continue;
    for (std::int32_t i = 0; i < e->num_kids; ++i) {
      const double printed =
          PrintedSum(KidFigures(*e, i).self_seconds, KidFigures(*e, i).children_seconds);
      if (IsAbsent(printed)) continue;
      const double d = std::fabs(ArcSecondsBetween(p, e->index, e->kids[i]) - printed);
      c.arcs = std::max(c.arcs, d);
    }
  }
  return c;
}

TEST(GprofFigures, RecomputedChildrenPrintAsGprofPrintedThem) {
  const std::vector<std::string> reports = GprofReports();
  ASSERT_GE(reports.size(), 20u);
  std::printf("%-48s %9s %9s %9s %13s  %s\n", "report", "children", "cycles", "arcs", "as printed",
              "worst function");
  for (const std::string& path : reports) {
    SCOPED_TRACE(path);
    const CallGraph graph = ReadReport(path);
    if (graph.first == nullptr) continue;  // no call graph (a flat profile, a README)
    const Propagation p = Propagate(graph);
    const Closeness c = Measure(graph, p);
    std::printf("%-48s %9.6f %9.6f %9.6f %6d/%-6d  %s\n",
                path.substr(path.size() > 48 ? path.size() - 48 : 0).c_str(), c.children, c.cycle,
                c.arcs, c.as_printed, c.entries, c.worst.substr(0, 32).c_str());
    EXPECT_LE(c.children, kTolerance) << c.worst;
    EXPECT_LE(c.cycle, kTolerance);
    EXPECT_LE(c.arcs, kTolerance);
    EXPECT_EQ(p.loop_arcs, 0);
  }
}

// The calls each function and cycle is shared out by, gathered from the
// arcs, are those its primary line printed: the arcs were all found, and
// only those from outside a cycle count.
TEST(GprofFigures, CallsFromOutsideAreThePrintedCalls) {
  for (const std::string& path : GprofReports()) {
    SCOPED_TRACE(path);
    const CallGraph graph = ReadReport(path);
    const Propagation p = Propagate(graph);
    for (const EstimatedFunction& f : p.functions) {
      const FunctionElement* e = EntryOf(graph, f.index);
      if (e == nullptr || f.cycle >= 0 || f.whole_cycle) continue;
      EXPECT_EQ(f.calls_from_outside, e->calls == kNoCount ? 0 : e->calls) << e->name;
    }
    for (const EstimatedCycle& cycle : p.cycles) {
      if (cycle.whole < 0) continue;
      const FunctionElement* e = EntryOf(graph, cycle.index);
      EXPECT_EQ(cycle.calls_from_outside, e->calls) << e->name;
      EXPECT_NEAR(cycle.self_seconds, e->self_seconds, kPrintRounding + 1e-9) << e->name;
    }
  }
}

}  // namespace
