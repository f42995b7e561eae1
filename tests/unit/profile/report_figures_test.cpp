// The figures of the examples' real reports hold together the way gprof
// computes them: a reader that takes a column for its neighbour, or loses a
// row, breaks one of these sums. Times in these reports are sampled, so the
// checks allow for the rounding of the printed values and nothing more.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "call_graph_reader.h"
#include "tree_dump.h"

namespace {

// Every real report with a call graph, in every layout we have.
const char* const kCallGraphReports[] = {
    "examples/c-tree/reports/full.txt",           "examples/c-tree/reports/brief.txt",
    "examples/c-tree/reports/traditional.txt",    "examples/c-tree/reports/graph-only.txt",
    "examples/c-tree/reports/mingw.txt",          "examples/c-tree/reports/mingw-crlf.txt",
    "examples/cpp-names/reports/full.txt",        "examples/cpp-names/reports/brief.txt",
    "examples/cpp-names/reports/traditional.txt", "examples/sample/prof.log",
};

// gprof prints times with two decimals: each printed time is within this of
// the true one.
constexpr double kHalfCent = 0.005 + 1e-9;

struct Read {
  explicit Read(const char* relative) : list(ReadQuietly(SourcePath(relative))) {}
  CallGraph list;
  const ReportFigures& figures = list.figures;
};

double FlatTotal(const ReportFigures& figures) {
  double total = 0;
  for (const FlatProfileRow& row : figures.flat_profile) total += row.self_seconds;
  return total;
}

TEST(ReportFigures, ParentArcsShareOutTheFunctionsTime) {
  for (const char* path : kCallGraphReports) {
    SCOPED_TRACE(path);
    Read report(path);
    ASSERT_NE(report.list.first, nullptr);
    int checked = 0;
    for (const FunctionElement* e = report.list.first; e; e = e->next) {
      if (e->cycle != 0) continue;  // a cycle's time is shared by the cycle as a whole
      double self = 0;
      double children = 0;
      int timed = 0;
      for (int i = 0; i < e->num_parents; ++i) {
        const ArcFigures& arc = ParentFigures(*e, i);
        if (IsAbsent(arc.self_seconds)) continue;  // a call to itself carries no time
        self += arc.self_seconds;
        children += arc.children_seconds;
        ++timed;
      }
      if (timed == 0) continue;  // spontaneous: no caller to share the time
      SCOPED_TRACE(e->name);
      EXPECT_NEAR(self, e->self_seconds, kHalfCent * (timed + 1));
      EXPECT_NEAR(children, e->children_seconds, kHalfCent * (timed + 1));
      ++checked;
    }
    EXPECT_GT(checked, 0);
  }
}

TEST(ReportFigures, FlatProfileAndCallGraphAgree) {
  for (const char* path : kCallGraphReports) {
    SCOPED_TRACE(path);
    Read report(path);
    if (report.figures.flat_profile.empty()) {
      // Only the -q report leaves it out.
      EXPECT_NE(std::string(path).find("graph-only"), std::string::npos);
      EXPECT_TRUE(IsAbsent(report.figures.sample_seconds));
      continue;
    }
    const double total = FlatTotal(report.figures);

    // Percentages add up to 100, or to 0 in a profile without time.
    double percents = 0;
    for (const FlatProfileRow& row : report.figures.flat_profile) {
      if (!IsAbsent(row.percent)) percents += row.percent;
    }
    const std::size_t rows = report.figures.flat_profile.size();
    EXPECT_NEAR(percents, total > 0 ? 100 : 0, 0.05 * static_cast<double>(rows) + 0.01);

    // A flat row names its function by index (-T) or by a name no other
    // function has.
    std::map<std::string, int> name_count;
    for (const FunctionElement* e = report.list.first; e; e = e->next) ++name_count[e->name];
    std::map<std::string, const FlatProfileRow*> by_name;
    std::map<int, const FlatProfileRow*> by_index;
    for (const FlatProfileRow& row : report.figures.flat_profile) {
      if (row.index != 0) by_index[row.index] = &row;
      by_name[std::string(row.name)] = &row;
    }
    int matched = 0;
    for (const FunctionElement* e = report.list.first; e; e = e->next) {
      SCOPED_TRACE(e->name);
      const FlatProfileRow* row = nullptr;
      if (by_index.count(e->index)) {
        row = by_index[e->index];
      } else if (by_index.empty() && name_count[e->name] == 1 && by_name.count(e->name)) {
        row = by_name[e->name];
      }
      if (row) {
        EXPECT_NEAR(row->self_seconds, e->self_seconds, kHalfCent);
        ++matched;
      }
      // Each entry's percent is its total time over the program's.
      if (total > 0 && !IsAbsent(e->percent)) {
        const double percent = 100 * (e->self_seconds + e->children_seconds) / total;
        EXPECT_NEAR(e->percent, percent, 0.05 + 100 * 2 * kHalfCent / total);
      }
    }
    EXPECT_GT(matched, 0);
  }
}

// What the reader takes from each kind of line, on one small report.
TEST(ReportFigures, EveryFigureOfALine) {
  constexpr const char* kReport = R"(Flat profile:

Each sample counts as 1e-05 seconds.
  %   cumulative   self              self     total
 time   seconds   seconds    calls   s/call   s/call  name
 nan        0.00     0.00       12     1.50     2.25  walk [2]

index % time    self  children    called     name
                                                 <spontaneous>
[1]     -nan    0.00    0.00                 main [1]
                12345.67 100000.01 123456789/123456789     walk [2]
-----------------------------------------------
                                   6             walk [2]
                12345.67 100000.01 123456789/123456789     main [1]
[2]      inf 12345.67 100000.01 123456789+6 walk [2]
                                   6             walk [2]
-----------------------------------------------
)";
  DiagnosticCapture capture;
  const CallGraph list = ReadCallGraphText(kReport);
  const ReportFigures& figures = list.figures;
  ASSERT_NE(list.first, nullptr);
  const FunctionElement& main_entry = *list.first;
  EXPECT_TRUE(main_entry.spontaneous);
  EXPECT_TRUE(IsAbsent(main_entry.percent));
  EXPECT_EQ(main_entry.calls, kNoCount);
  ASSERT_EQ(main_entry.arc_figures.size(), 1u);
  EXPECT_DOUBLE_EQ(KidFigures(main_entry, 0).self_seconds, 12345.67);
  EXPECT_DOUBLE_EQ(KidFigures(main_entry, 0).children_seconds, 100000.01);
  EXPECT_EQ(KidFigures(main_entry, 0).total, 123456789);

  ASSERT_NE(main_entry.next, nullptr);
  const FunctionElement& walk = *main_entry.next;
  EXPECT_FALSE(walk.spontaneous);
  EXPECT_TRUE(IsAbsent(walk.percent));
  EXPECT_DOUBLE_EQ(walk.self_seconds, 12345.67);
  EXPECT_EQ(walk.calls, 123456789);
  EXPECT_EQ(walk.recursive_calls, 6);
  ASSERT_EQ(walk.arc_figures.size(), 3u);
  EXPECT_TRUE(IsAbsent(ParentFigures(walk, 0).self_seconds));
  EXPECT_TRUE(IsAbsent(ParentFigures(walk, 0).children_seconds));
  EXPECT_EQ(ParentFigures(walk, 0).total, kNoCount);
  EXPECT_EQ(ParentFigures(walk, 1).total, 123456789);
  EXPECT_EQ(KidFigures(walk, 0).total, kNoCount);

  EXPECT_DOUBLE_EQ(figures.sample_seconds, 1e-05);
  ASSERT_EQ(figures.flat_profile.size(), 1u);
  const FlatProfileRow& row = figures.flat_profile[0];
  EXPECT_EQ(row.name, "walk");
  EXPECT_EQ(row.index, 2);
  EXPECT_TRUE(IsAbsent(row.percent));
  EXPECT_EQ(row.calls, 12);
  EXPECT_DOUBLE_EQ(row.self_ms_per_call, 1500);
  EXPECT_DOUBLE_EQ(row.total_ms_per_call, 2250);
}

TEST(ReportFigures, CyclesAreMarkedByNumber) {
  Read report("examples/c-tree/reports/brief.txt");
  int whole = 0;
  int members = 0;
  for (const FunctionElement* e = report.list.first; e; e = e->next) {
    if (e->cycle_whole) {
      ++whole;
      EXPECT_EQ(e->cycle, 1);
      EXPECT_EQ(e->calls, 300);
      EXPECT_EQ(e->recursive_calls, 44850);
      // Its member lines stay its children, without totals.
      ASSERT_EQ(e->num_kids, 2);
      for (int i = 0; i < e->num_kids; ++i) EXPECT_EQ(KidFigures(*e, i).total, kNoCount);
    } else if (e->cycle != 0) {
      ++members;
      EXPECT_NE(e->name.find(" <cycle 1>"), std::string::npos);
    } else {
      EXPECT_EQ(e->name.find("<cycle"), std::string::npos);
    }
  }
  EXPECT_EQ(whole, 1);
  EXPECT_EQ(members, 2);
}

}  // namespace
