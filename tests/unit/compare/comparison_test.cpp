// CompareGraphs over small reports written out here: which function of the
// base is which of the new report, what changed, and the order, noise and
// normalising rules the diff writers rely on.
#include "comparison.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "call_graph_reader.h"
#include "diff_writers.h"
#include "small_report.h"
#include "static_chain.h"

namespace {

// A record as "NAME STATUS BASE_INDEX NEW_INDEX", 0 for a missing side.
std::string Describe(const FunctionComparison& f) {
  // A side's index is read only when its entry pointer is set; otherwise 0 stands in for it. The
  // reports here number their entries from 1, so 0 cannot be mistaken for a real index: a function
  // in the base alone reads "compute gone 2 0".
  return std::string(f.name) + " " + StatusWord(f.status) + " " +
         std::to_string(f.base_entry != nullptr ? f.base.index : 0) + " " +
         std::to_string(f.new_entry != nullptr ? f.now.index : 0);
}

// Keeps the order of the records, so a test that compares the whole list checks the pairing, the
// statuses and the order at once, and fails on a record too many or too few as well.
std::vector<std::string> Described(const Comparison& comparison) {
  std::vector<std::string> lines;
  for (const FunctionComparison& f : comparison.functions) lines.push_back(Describe(f));
  return lines;
}

// Returns the first record of that name, so it suits names that have one record; of two statics
// sharing a name the second cannot be reached this way. The pointer leads into
// comparison.functions: it holds while that comparison lives and its vector is neither sorted nor
// changed.
const FunctionComparison* Find(const Comparison& comparison, const std::string& name) {
  for (const FunctionComparison& f : comparison.functions) {
    if (f.name == name) return &f;
  }
  // Null tells a test that the name has no record, which it can check with ASSERT_NE before it
  // reads through the pointer.
  return nullptr;
}

// main calls a cycle of two; the cycle and indices are numbered differently
// in each report.
constexpr const char* kCycleBase = R"(
                                                 <spontaneous>
[1]    100.0    0.00    0.10                 main [1]
                0.00    0.10       1/1           ping <cycle 1> [3]
-----------------------------------------------
[2]    100.0    0.10    0.00       1+20      <cycle 1 as a whole> [2]
                0.05    0.00      11             ping <cycle 1> [3]
                0.05    0.00      10             pong <cycle 1> [4]
-----------------------------------------------
                                  10             pong <cycle 1> [4]
                0.00    0.10       1/1           main [1]
[3]     50.0    0.05    0.00      11         ping <cycle 1> [3]
                                  10             pong <cycle 1> [4]
-----------------------------------------------
                                  10             ping <cycle 1> [3]
[4]     50.0    0.05    0.00      10         pong <cycle 1> [4]
                                  10             ping <cycle 1> [3]
-----------------------------------------------
)";
// The program of kCycleBase with equal times and counts but everything renumbered: main goes from
// 1 to 5, ping from 3 to 2, pong from 4 to 3, and the cycle from 1 to 7. A match that leaned on an
// index, or on the cycle number printed after a name, would fail here.
constexpr const char* kCycleNew = R"(
                                                 <spontaneous>
[5]    100.0    0.00    0.10                 main [5]
                0.00    0.10       1/1           ping <cycle 7> [2]
-----------------------------------------------
[1]    100.0    0.10    0.00       1+20      <cycle 7 as a whole> [1]
                0.05    0.00      11             ping <cycle 7> [2]
                0.05    0.00      10             pong <cycle 7> [3]
-----------------------------------------------
                                  10             pong <cycle 7> [3]
                0.00    0.10       1/1           main [5]
[2]     50.0    0.05    0.00      11         ping <cycle 7> [2]
                                  10             pong <cycle 7> [3]
-----------------------------------------------
                                  10             ping <cycle 7> [2]
[3]     50.0    0.05    0.00      10         pong <cycle 7> [3]
                                  10             ping <cycle 7> [2]
-----------------------------------------------
)";

// Two static functions named "helper": one called by part_a, one by part_b.
constexpr const char* kStaticsBase = R"(
                0.10    0.00       5/5           part_a [2]
[1]     50.0    0.10    0.00       5         helper [1]
-----------------------------------------------
[2]     50.0    0.00    0.10       1         part_a [2]
                0.10    0.00       5/5           helper [1]
-----------------------------------------------
                0.10    0.00       7/7           part_b [4]
[3]     50.0    0.10    0.00       7         helper [3]
-----------------------------------------------
[4]     50.0    0.00    0.10       1         part_b [4]
                0.10    0.00       7/7           helper [3]
-----------------------------------------------
)";
// The same program with its entries in another order and other numbers.
constexpr const char* kStaticsNew = R"(
                0.20    0.00       7/7           part_b [4]
[1]     50.0    0.20    0.00       7         helper [1]
-----------------------------------------------
[2]     50.0    0.00    0.10       1         part_a [2]
                0.10    0.00       5/5           helper [3]
-----------------------------------------------
                0.10    0.00       5/5           part_a [2]
[3]     50.0    0.10    0.00       5         helper [3]
-----------------------------------------------
[4]     50.0    0.00    0.20       1         part_b [4]
                0.20    0.00       7/7           helper [1]
-----------------------------------------------
)";

// Two functions "step" both called by main only; one calls fast, one slow.
constexpr const char* kCalleesBase = R"(
[1]    100.0    0.00    0.20       1         main [1]
                0.00    0.10       1/1           step [2]
                0.00    0.10       1/1           step [3]
-----------------------------------------------
                0.00    0.10       1/1           main [1]
[2]     50.0    0.00    0.10       1         step [2]
                0.10    0.00       1/1           fast [4]
-----------------------------------------------
                0.00    0.10       1/1           main [1]
[3]     50.0    0.00    0.10       1         step [3]
                0.10    0.00       1/1           slow [5]
-----------------------------------------------
                0.10    0.00       1/1           step [2]
[4]     50.0    0.10    0.00       1         fast [4]
-----------------------------------------------
                0.10    0.00       1/1           step [3]
[5]     50.0    0.10    0.00       1         slow [5]
-----------------------------------------------
)";
// The two steps have traded indices: the one calling fast is [2] in the base and [3] here. Their
// caller, times and counts are alike, so the names of their callees are all that tells them apart,
// and pairing them by index would cross them.
constexpr const char* kCalleesNew = R"(
[1]    100.0    0.00    0.20       1         main [1]
                0.00    0.10       1/1           step [3]
                0.00    0.10       1/1           step [2]
-----------------------------------------------
                0.00    0.10       1/1           main [1]
[2]     50.0    0.00    0.10       1         step [2]
                0.10    0.00       1/1           slow [5]
-----------------------------------------------
                0.00    0.10       1/1           main [1]
[3]     50.0    0.00    0.10       1         step [3]
                0.10    0.00       1/1           fast [4]
-----------------------------------------------
                0.10    0.00       1/1           step [3]
[4]     50.0    0.10    0.00       1         fast [4]
-----------------------------------------------
                0.10    0.00       1/1           step [2]
[5]     50.0    0.10    0.00       1         slow [5]
-----------------------------------------------
)";

// Two static "outer"s, one called by part_a and one by part_b, each calling
// a static "inner" of its own file: the inners' callers are both named
// outer, so they are told apart only once the outers are.
constexpr const char* kChainBase = R"(
[1]     50.0    0.00    0.10       1         part_a [1]
                0.00    0.10       1/1           outer [2]
-----------------------------------------------
                0.00    0.10       1/1           part_a [1]
[2]     50.0    0.00    0.10       1         outer [2]
                0.10    0.00       5/5           inner [3]
-----------------------------------------------
                0.10    0.00       5/5           outer [2]
[3]     50.0    0.10    0.00       5         inner [3]
-----------------------------------------------
[4]     50.0    0.00    0.10       1         part_b [4]
                0.00    0.10       1/1           outer [5]
-----------------------------------------------
                0.00    0.10       1/1           part_b [4]
[5]     50.0    0.00    0.10       1         outer [5]
                0.10    0.00       7/7           inner [6]
-----------------------------------------------
                0.10    0.00       7/7           outer [5]
[6]     50.0    0.10    0.00       7         inner [6]
-----------------------------------------------
)";
// The same program with part_b's functions first.
constexpr const char* kChainNew = R"(
[1]     50.0    0.00    0.10       1         part_b [1]
                0.00    0.10       1/1           outer [2]
-----------------------------------------------
                0.00    0.10       1/1           part_b [1]
[2]     50.0    0.00    0.10       1         outer [2]
                0.10    0.00       7/7           inner [3]
-----------------------------------------------
                0.10    0.00       7/7           outer [2]
[3]     50.0    0.10    0.00       7         inner [3]
-----------------------------------------------
[4]     50.0    0.00    0.10       1         part_a [4]
                0.00    0.10       1/1           outer [5]
-----------------------------------------------
                0.00    0.10       1/1           part_a [4]
[5]     50.0    0.00    0.10       1         outer [5]
                0.10    0.00       5/5           inner [6]
-----------------------------------------------
                0.10    0.00       5/5           outer [5]
[6]     50.0    0.10    0.00       5         inner [6]
-----------------------------------------------
)";

// Two functions "leaf" alike in everything but their times.
constexpr const char* kAlikeBase = R"(
[1]    100.0    0.00    0.30       1         main [1]
                0.10    0.00       1/1           leaf [2]
                0.20    0.00       1/1           leaf [3]
-----------------------------------------------
                0.10    0.00       1/1           main [1]
[2]     33.3    0.10    0.00       1         leaf [2]
-----------------------------------------------
                0.20    0.00       1/1           main [1]
[3]     66.7    0.20    0.00       1         leaf [3]
-----------------------------------------------
)";

// One function renamed: compute became calculate.
constexpr const char* kRenameBase = R"(
[1]    100.0    0.00    0.10       1         main [1]
                0.10    0.00       3/3           compute [2]
-----------------------------------------------
                0.10    0.00       3/3           main [1]
[2]    100.0    0.10    0.00       3         compute [2]
-----------------------------------------------
)";
// Index, times, counts and caller of the second function are those of kRenameBase; its name alone
// differs. The expected gone and new records therefore show that likeness in everything else does
// not make two functions one.
constexpr const char* kRenameNew = R"(
[1]    100.0    0.00    0.10       1         main [1]
                0.10    0.00       3/3           calculate [2]
-----------------------------------------------
                0.10    0.00       3/3           main [1]
[2]    100.0    0.10    0.00       3         calculate [2]
-----------------------------------------------
)";

// One pair of reports and the records they must give. The texts hold entries without the column
// header, as Report takes them, and what is printed as the trace when the case fails.
struct MatchCase {
  const char* what;
  const char* base;
  const char* now;
  std::vector<std::string> expected;  // Describe of each record, in order
};

// Records come in the base's order, followed by those that have a new side alone. For the chains,
// outer [2] of the base is called by part_a and so is outer [5] of the new report, which pairs
// them; then inner [3], called by the first, pairs with inner [6], called by the second.
TEST(CompareGraphs, MatchesByNameAlone) {
  // The statics case shows how status follows pairing: helper [1] is called by part_a and meets
  // helper [3] with 0.10 s on both sides, so it is same; helper [3] is called by part_b and meets
  // helper [1], whose time went from 0.10 to 0.20 s, so it is changed. Its caller part_b changed
  // too, by its children's time.
  const MatchCase cases[] = {
      {"cycle numbers and indices differ; the whole cycle is no function",
       kCycleBase,
       kCycleNew,
       {"main same 1 5", "ping same 3 2", "pong same 4 3"}},
      {"a renamed function is gone under its old name and new under its new one",
       kRenameBase,
       kRenameNew,
       {"main same 1 1", "compute gone 2 0", "calculate new 0 2"}},
      {"two statics of one name told apart by their callers",
       kStaticsBase,
       kStaticsNew,
       {"helper same 1 3", "part_a same 2 2", "helper changed 3 1", "part_b changed 4 4"}},
      {"told apart by their callees when their callers are alike",
       kCalleesBase,
       kCalleesNew,
       {"main same 1 1", "step same 2 3", "step same 3 2", "fast same 4 4", "slow same 5 5"}},
      {"statics called by statics of one name: told apart by the pairs of their callers",
       kChainBase,
       kChainNew,
       {"part_a same 1 4", "outer same 2 5", "inner same 3 6", "part_b same 4 1", "outer same 5 2",
        "inner same 6 3"}},
      {"a report against itself, statics called by statics of one name too: all same",
       kChainBase,
       kChainBase,
       {"part_a same 1 1", "outer same 2 2", "inner same 3 3", "part_b same 4 4", "outer same 5 5",
        "inner same 6 6"}},
      {"still alike: listed as ambiguous on each side, not guessed",
       kAlikeBase,
       kAlikeBase,
       {"main same 1 1", "leaf ambiguous 2 0", "leaf ambiguous 3 0", "leaf ambiguous 0 2",
        "leaf ambiguous 0 3"}},
      {"one of two statics left out of the new report: the one left is its own",
       kStaticsBase,
       R"(
[2]     50.0    0.00    0.10       1         part_a [2]
                0.10    0.00       5/5           helper [3]
-----------------------------------------------
                0.10    0.00       5/5           part_a [2]
[3]     50.0    0.10    0.00       5         helper [3]
-----------------------------------------------
)",
       {"helper same 1 3", "part_a same 2 2", "helper gone 3 0", "part_b gone 4 0"}},
      {"a caller that changed leaves one of each side, which are each other's",
       kStaticsBase,
       R"(
                0.10    0.00       5/5           part_a [2]
[1]     50.0    0.10    0.00       5         helper [1]
-----------------------------------------------
[2]     50.0    0.00    0.10       1         part_a [2]
                0.10    0.00       5/5           helper [1]
-----------------------------------------------
                0.10    0.00       7/7           part_c [4]
[3]     50.0    0.10    0.00       7         helper [3]
-----------------------------------------------
[4]     50.0    0.00    0.10       1         part_c [4]
                0.10    0.00       7/7           helper [3]
-----------------------------------------------
)",
       {"helper same 1 1", "part_a same 2 2", "helper same 3 3", "part_b gone 4 0",
        "part_c new 0 4"}},
      {"entries named otherwise than the arcs first named their indices: by the entry's name",
       R"(
[1]    100.0    0.00    0.30       1         main [1]
                0.10    0.00       1/1           foo [2]
                0.20    0.00       1/1           bar [3]
-----------------------------------------------
                0.10    0.00       1/1           main [1]
[2]     33.3    0.10    0.00       1         bar [2]
-----------------------------------------------
                0.20    0.00       1/1           main [1]
[3]     66.7    0.20    0.00       1         baz [3]
-----------------------------------------------
)",
       R"(
[1]    100.0    0.00    0.30       1         main [1]
                0.20    0.00       1/1           baz [2]
                0.10    0.00       1/1           bar [3]
-----------------------------------------------
                0.20    0.00       1/1           main [1]
[2]     66.7    0.20    0.00       1         baz [2]
-----------------------------------------------
                0.10    0.00       1/1           main [1]
[3]     33.3    0.10    0.00       1         bar [3]
-----------------------------------------------
)",
       {"main same 1 1", "bar same 2 3", "baz same 3 2"}},
  };
  // The names are numbered and the entries looked at on threads when asked
  // (0: by the cores, which these small reports keep to one): the same
  // matching on each.
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Both reports are read once per case, outside the loop over threads, so that every thread
    // count works on the same two graphs and a difference can come from the comparing alone.
    const CallGraph base = Report(c.base);
    const CallGraph now = Report(c.now);
    // 7 is more than the entries of any report above, the largest having six, so the work must
    // also divide correctly when there are more threads than entries to share out.
    for (const int threads : {0, 1, 2, 3, 7}) {
      // Made anew for each count, so that nothing but the number of threads departs from the
      // defaults.
      CompareOptions options;
      options.threads = threads;
      // EXPECT lets the other counts run after a failure; the printed count then shows whether the
      // matching itself is wrong or just its division among threads.
      EXPECT_EQ(Described(CompareGraphs(base, now, options)), c.expected) << threads << " threads";
    }
  }
}

// Chains of statics of one name per level, in two files, listed deepest
// first: each level is told apart only once the level above it is, so the
// matching goes level by level. Every static must end up with its own
// file's: file b's take twice the time, so a cross-file pair reads changed.
TEST(CompareGraphs, ChainsOfSameNameStaticsMatchEachToItsOwn) {
  // levels is the length of the chain in each of the two files, and the reports come to 2 * levels
  // + 2 functions: 4 for one level, 6002 for 3000.
  struct ChainCase {
    const char* what;
    std::int32_t levels;
    bool b_first;  // the new report lists file b's entries first
  };
  // From the shortest chain to one long enough to make the cost of a round felt. With b_first set,
  // the two files' entries change places, so pairing statics of one name in the order they are
  // listed would join file a's to file b's.
  const ChainCase cases[] = {
      {"one level", 1, false},
      {"against itself", 300, false},
      {"the new report in the other order", 300, true},
      {"long enough that a round per level over every name would show", 3000, true},
  };
  for (const ChainCase& c : cases) {
    SCOPED_TRACE(c.what);
    const CallGraph chain_base = ReadCallGraphText(StaticChainReport(c.levels));
    // The base keeps the default order in every case; the new report alone follows b_first.
    const CallGraph chain_new = ReadCallGraphText(StaticChainReport(c.levels, c.b_first));
    for (const int threads : {0, 1, 4}) {
      SCOPED_TRACE(threads);
      CompareOptions options;
      options.threads = threads;
      const Comparison comparison = CompareGraphs(chain_base, chain_new, options);
      // A static left ambiguous gives a record on each side instead of one for both: two statics
      // of one name left unpaired make four records where two are due. The count therefore catches
      // unmatched statics before the records are looked at one by one.
      ASSERT_EQ(comparison.functions.size(), 2 * static_cast<std::size_t>(c.levels) + 2);
      EXPECT_FALSE(comparison.cancelled);
      // Counted here and checked once after the loop, so that a wrong status shows as one failure
      // with the number reached, not as thousands of lines in the longest case.
      std::size_t same = 0;
      for (const FunctionComparison& f : comparison.functions) {
        // Both sides are read through below, so a missing one must end the test here. Describe can
        // still print such a record, since it puts 0 for the missing side.
        ASSERT_NE(f.base_entry, nullptr) << Describe(f);
        ASSERT_NE(f.new_entry, nullptr) << Describe(f);
        // The same file: equal self times; the same level: the name.
        EXPECT_EQ(f.base_entry->self_seconds, f.new_entry->self_seconds) << Describe(f);
        EXPECT_EQ(f.base_entry->name, f.new_entry->name);
        if (f.status == CompareStatus::kSame) ++same;
      }
      // Holds only if no pair crosses the files at any level. One crossed pair at the top would
      // carry down the chain, because each level is told apart by the one above it.
      EXPECT_EQ(same, comparison.functions.size());
    }
  }
}

// A comparison asked to stop returns at once, marked so and with nothing in
// it; one never asked runs to its end.
TEST(CompareGraphs, StopsWhenCancelled) {
  // The two reports list the files in opposite order, so the run that is not stopped has real
  // matching to do.
  const CallGraph base = ReadCallGraphText(StaticChainReport(200));
  const CallGraph now = ReadCallGraphText(StaticChainReport(200, true));
  // Set before the comparison starts, so the outcome does not depend on timing, as it would if
  // another thread set the flag midway.
  std::atomic<bool> cancel{true};
  CompareOptions options;
  // The options hold the address of the flag, not its value: the flag must outlive the comparisons
  // that use it, and clearing it later is seen through these same options.
  options.cancel = &cancel;
  const Comparison stopped = CompareGraphs(base, now, options);
  // An empty list by itself could also mean two reports without functions, so a caller has to look
  // at cancelled before it takes the result as an answer.
  EXPECT_TRUE(stopped.cancelled);
  EXPECT_TRUE(stopped.functions.empty());
  // The same options serve again with the flag down, which shows that a stopped comparison leaves
  // nothing behind that would stop or spoil the next one.
  cancel = false;
  const Comparison whole = CompareGraphs(base, now, options);
  EXPECT_FALSE(whole.cancelled);
  // 2 * 200 + 2 functions, each paired and so listed once.
  EXPECT_EQ(whole.functions.size(), 402U);
}

// Uses a whole example report from the source tree instead of a text written here. The path is
// built from a macro set at build time, so the test does not depend on the folder it is run from.
TEST(CompareGraphs, AReportAgainstItselfIsAllSameWithZeroDeltas) {
  const std::string path = std::string(CALLTREE_SOURCE_DIR) + "/examples/c-tree/reports/full.txt";
  const CallGraph base = ReadCallGraph(path.c_str());
  // Read a second time to get a separate graph, so the pairs must come from what the reports say
  // and not from both sides being one object.
  const CallGraph now = ReadCallGraph(path.c_str());
  const Comparison comparison = CompareGraphs(base, now);
  // With no records the loop below would check nothing and the test would pass, so emptiness has
  // to end it here.
  ASSERT_FALSE(comparison.functions.empty());
  EXPECT_EQ(comparison.base_total_seconds, comparison.new_total_seconds);
  // Keeps the equality above from being met by two totals of zero.
  EXPECT_GT(comparison.base_total_seconds, 0);
  for (const FunctionComparison& f : comparison.functions) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(f.status, CompareStatus::kSame);
    // Rules out both the entry for a cycle as a whole and the cycle mark that the report prints
    // after the names of its members, as in "ping <cycle 1>".
    EXPECT_EQ(f.name.find("<cycle"), std::string::npos);
    // Exact zeros are right here: the same digits read to the same double, and nothing is scaled
    // unless asked for, so the difference has no rounding in it.
    EXPECT_EQ(f.delta_self_seconds, 0);
    EXPECT_EQ(f.delta_children_seconds, 0);
    EXPECT_EQ(f.delta_calls, 0);
    // Goes through pointers so that the two vectors are not copied into the list being looped
    // over.
    for (const auto* arcs : {&f.parents, &f.children}) {
      for (const CompareArc& arc : *arcs) {
        EXPECT_EQ(arc.base_calls, arc.new_calls) << arc.name;
        // Arcs inside a cycle print a count and no times, as ping's line for pong does in
        // kCycleBase. Both sides are then absent, which counts as alike and is asked through
        // IsAbsent because == need not hold for it.
        EXPECT_TRUE(arc.base_seconds == arc.new_seconds ||
                    (IsAbsent(arc.base_seconds) && IsAbsent(arc.new_seconds)))
            << arc.name;
      }
    }
  }
}

TEST(CompareGraphs, GivesDeltasArcsAndTotals) {
  // One caller with two callees, of which gone_soon is missing from the new report. The self times
  // 0.00, 0.28 and 0.00 make up the base total of 0.28 s.
  const CallGraph base = Report(R"(
[1]    100.0    0.00    0.28       1         part_a [1]
                0.28    0.00  400000/400000      helper [2]
                0.00    0.00       1/1           gone_soon [3]
-----------------------------------------------
                0.28    0.00  400000/400000      part_a [1]
[2]    100.0    0.28    0.00  400000         helper [2]
-----------------------------------------------
                0.00    0.00       1/1           part_a [1]
[3]      0.0    0.00    0.00       1         gone_soon [3]
-----------------------------------------------
)");
  // part_a moves from index 1 to 3 while helper stays at 2, so its arcs have to be paired by name.
  // The second argument is the sample period, which differs from the base's on purpose so that a
  // mix-up of the two sides would show.
  const CallGraph now = Report(R"(
                0.69    0.00  800000/800000      part_a [3]
[2]    100.0    0.69    0.00  800000         helper [2]
-----------------------------------------------
[3]    100.0    0.01    0.69       1         part_a [3]
                0.69    0.00  800000/800000      helper [2]
-----------------------------------------------
)",
                               "0.02");
  const Comparison comparison = CompareGraphs(base, now);
  // A total is the sum of the self times alone: 0.69 + 0.01 = 0.70 s for the new report. Adding
  // children's times as well would count helper's time again under part_a.
  EXPECT_DOUBLE_EQ(comparison.base_total_seconds, 0.28);
  EXPECT_DOUBLE_EQ(comparison.new_total_seconds, 0.70);
  // Without normalizing, the base times stand as read, which is a scale of exactly 1.
  EXPECT_EQ(comparison.base_scale, 1);
  EXPECT_DOUBLE_EQ(comparison.base_sample_seconds, 0.01);
  EXPECT_DOUBLE_EQ(comparison.new_sample_seconds, 0.02);

  const FunctionComparison* helper = Find(comparison, "helper");
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->status, CompareStatus::kChanged);
  EXPECT_EQ(helper->base.index, 2);
  EXPECT_EQ(helper->now.index, 2);
  // Deltas are new minus base, so growth is positive: 0.69 - 0.28 = 0.41 s here, and 800000 -
  // 400000 calls below.
  EXPECT_DOUBLE_EQ(helper->delta_self_seconds, 0.41);
  EXPECT_DOUBLE_EQ(helper->delta_children_seconds, 0.0);
  EXPECT_EQ(helper->delta_calls, 400000);
  // The caller is [1] in one report and [3] in the other, yet gives one arc holding both sides.
  // Pairing arcs by index would give two half-filled ones.
  ASSERT_EQ(helper->parents.size(), 1u);
  const CompareArc& caller = helper->parents[0];
  EXPECT_EQ(caller.name, "part_a");
  EXPECT_EQ(caller.base_calls, 400000);
  EXPECT_EQ(caller.new_calls, 800000);
  EXPECT_DOUBLE_EQ(caller.base_seconds, 0.28);
  EXPECT_DOUBLE_EQ(caller.new_seconds, 0.69);
  EXPECT_TRUE(helper->children.empty());

  // part_a's callees: its base order, the one the new report lacks kept with
  // no new side.
  const FunctionComparison* part_a = Find(comparison, "part_a");
  ASSERT_NE(part_a, nullptr);
  ASSERT_EQ(part_a->children.size(), 2u);
  EXPECT_EQ(part_a->children[0].name, "helper");
  EXPECT_EQ(part_a->children[1].name, "gone_soon");
  EXPECT_EQ(part_a->children[1].base_calls, 1);
  // The missing side is marked as absent and not as 0, so that a call no longer made is not taken
  // for one that was made and cost nothing.
  EXPECT_EQ(part_a->children[1].new_calls, kNoCount);
  EXPECT_TRUE(IsAbsent(part_a->children[1].new_seconds));

  const FunctionComparison* gone = Find(comparison, "gone_soon");
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->status, CompareStatus::kGone);
  EXPECT_EQ(gone->new_entry, nullptr);
  // With no new side there is nothing to subtract from, so the deltas are absent too. A reader
  // must test for that before doing sums or showing a figure; the total of self and children
  // follows the same rule.
  EXPECT_TRUE(IsAbsent(gone->delta_self_seconds));
  EXPECT_EQ(gone->delta_calls, kNoCount);
  EXPECT_TRUE(IsAbsent(DeltaTotalSeconds(*gone)));
}

TEST(CompareGraphs, ArcsToStaticsOfOneNameAddUp) {
  const CallGraph base = Report(kStaticsBase);
  // Here both helpers are called by one function, main, which the base does not have. Its record
  // is therefore new, and its arcs have figures on the new side alone.
  const CallGraph now = Report(R"(
[1]    100.0    0.00    0.30       1         main [1]
                0.10    0.00       5/5           helper [2]
                0.20    0.00       7/7           helper [3]
-----------------------------------------------
                0.10    0.00       5/5           main [1]
[2]     33.3    0.10    0.00       5         helper [2]
-----------------------------------------------
                0.20    0.00       7/7           main [1]
[3]     66.7    0.20    0.00       7         helper [3]
-----------------------------------------------
)");
  const Comparison comparison = CompareGraphs(base, now);
  const FunctionComparison* f = Find(comparison, "main");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->status, CompareStatus::kNew);
  // Arcs are gathered by the name at their other end, whatever its index: the lines for helper [2]
  // and [3] become one with 5 + 7 = 12 calls and 0.10 + 0.20 = 0.30 s.
  ASSERT_EQ(f->children.size(), 1u);
  EXPECT_EQ(f->children[0].new_calls, 12);
  EXPECT_DOUBLE_EQ(f->children[0].new_seconds, 0.30);
  EXPECT_EQ(f->children[0].base_calls, kNoCount);
}

// Signed overflow is undefined in C++, so the limit has to be looked for before adding; a check on
// the sum afterwards would come too late.
TEST(CompareGraphs, ArcsOfOneNameAddUpToTheLargestCountAtMost) {
  // Two lines for one caller, one count near 2^63: the sum stops at the
  // largest count rather than wrapping around to a negative one.
  const CallGraph graph = Report(R"(
                0.00    0.00  9223372036854775807/9223372036854775807     main [1]
                0.00    0.00       5/5           main [1]
[2]    100.0    0.00    0.00       5         walk [2]
-----------------------------------------------
)");
  // The same graph on both sides makes each reach the limit: 9223372036854775807, which is
  // INT64_MAX, plus 5.
  const Comparison comparison = CompareGraphs(graph, graph);
  const FunctionComparison* walk = Find(comparison, "walk");
  ASSERT_NE(walk, nullptr);
  ASSERT_EQ(walk->parents.size(), 1u);
  EXPECT_EQ(walk->parents[0].base_calls, INT64_MAX);
  EXPECT_EQ(walk->parents[0].new_calls, INT64_MAX);
  // Both sums stop at the same value, so the function still counts as unchanged.
  EXPECT_EQ(walk->status, CompareStatus::kSame);
}

TEST(CompareGraphs, NoiseIsTwiceTheLargerSamplePeriod) {
  // The same entries on both sides, so the sample periods are the one difference. The larger is on
  // the new side: 2 * 0.02 = 0.04 s, where taking the base's period would give 0.02.
  const CallGraph base = Report(kRenameBase, "0.01");
  const CallGraph now = Report(kRenameBase, "0.02");
  const Comparison comparison = CompareGraphs(base, now);
  EXPECT_DOUBLE_EQ(comparison.noise_seconds, 0.04);
  // The limit itself still counts as noise and the sign does not matter: 0.04 and -0.04 are within
  // it, 0.041 is not. An absent change is never noise, so a function that came or went is not
  // hidden as a small change.
  const struct {
    double change;
    bool noise;
  } cases[] = {{0, true},      {0.04, true},  {-0.04, true},
               {0.041, false}, {-0.5, false}, {kAbsent, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    EXPECT_EQ(WithinNoise(comparison, c.change), c.noise);
  }
  // Without a sample period only no change at all is within the noise.
  const CallGraph unsampled = ReadCallGraphText(
      std::string("index % time    self  children    called     name\n") + kRenameBase);
  // The text has the column header but no line giving a sample period. The limit is then 0, and
  // because the limit is included, a change of exactly 0 still passes.
  const Comparison exact = CompareGraphs(unsampled, unsampled);
  EXPECT_EQ(exact.noise_seconds, 0);
  EXPECT_TRUE(WithinNoise(exact, 0));
  EXPECT_FALSE(WithinNoise(exact, 0.01));
}

TEST(CompareGraphs, NormalizeScalesTheBaseTimesToTheNewTotal) {
  // The new run is twice as long and spent its time alike.
  const CallGraph base = Report(R"(
[1]    100.0    0.10    0.30       1         main [1]
                0.30    0.00       3/3           compute [2]
-----------------------------------------------
                0.30    0.00       3/3           main [1]
[2]     75.0    0.30    0.00       3         compute [2]
-----------------------------------------------
)");
  const CallGraph now = Report(R"(
[1]    100.0    0.20    0.60       1         main [1]
                0.60    0.00       3/3           compute [2]
-----------------------------------------------
                0.60    0.00       3/3           main [1]
[2]     75.0    0.60    0.00       3         compute [2]
-----------------------------------------------
)");
  const Comparison plain = CompareGraphs(base, now);
  EXPECT_EQ(plain.base_scale, 1);
  // The contrast for what follows: unscaled, compute seems slower by 0.60 - 0.30 = 0.30 s though
  // its share of the run is the same.
  EXPECT_DOUBLE_EQ(Find(plain, "compute")->delta_self_seconds, 0.30);

  // The lone true asks for normalizing. It is given by position, so these calls rely on that
  // option staying first in CompareOptions.
  const Comparison normalized = CompareGraphs(base, now, CompareOptions{true});
  EXPECT_DOUBLE_EQ(normalized.base_scale, 2);
  EXPECT_DOUBLE_EQ(normalized.base_total_seconds, 0.40);  // as read
  for (const char* name : {"main", "compute"}) {
    SCOPED_TRACE(name);
    const FunctionComparison* f = Find(normalized, name);
    ASSERT_NE(f, nullptr);
    // A small tolerance is needed because EXPECT_DOUBLE_EQ allows a few units in the last place,
    // which near zero is next to nothing.
    EXPECT_NEAR(f->delta_self_seconds, 0, 1e-12);
    EXPECT_NEAR(f->delta_children_seconds, 0, 1e-12);
  }
  const FunctionComparison* compute = Find(normalized, "compute");
  // The record's base figures are already scaled, 0.30 * 2, and so are those of its arcs. A writer
  // that multiplied them by base_scale again would print 1.20.
  EXPECT_DOUBLE_EQ(compute->base.self_seconds, 0.60);
  EXPECT_DOUBLE_EQ(compute->parents[0].base_seconds, 0.60);

  // A base of no time cannot be scaled: it is left as read.
  const CallGraph idle = Report(R"(
[1]    100.0    0.00    0.00       1         main [1]
-----------------------------------------------
)");
  // Dividing 0.80 by a total of 0 would give no usable factor, so the scale stays 1 even though
  // normalizing was asked for.
  EXPECT_EQ(CompareGraphs(idle, now, CompareOptions{true}).base_scale, 1);
}

TEST(CompareGraphs, SumsAndScaledTimesReadAsTheHundredthsPrinted) {
  // Each figure added in binary would leave its last bit off: 0.54 + 0.40 +
  // 0.37 + 0.35 is 1.6600000000000001, an arc's 0.06 + 0.01 is
  // 0.06999999999999999, two arcs of one name 0.10 + 0.20 0.30000000000000004.
  const CallGraph base = Report(R"(
[1]    100.0    0.00    1.66       1         main [1]
                0.54    0.00       1/1           a [2]
                0.40    0.00       1/1           b [3]
                0.37    0.00       1/1           c [4]
                0.06    0.01       1/1           d [5]
                0.10    0.00       1/2           e [6]
                0.20    0.00       1/2           e [7]
-----------------------------------------------
[2]     32.5    0.54    0.00       1         a [2]
-----------------------------------------------
[3]     24.1    0.40    0.00       1         b [3]
-----------------------------------------------
[4]     22.3    0.37    0.00       1         c [4]
-----------------------------------------------
[5]     21.1    0.35    0.00       1         d [5]
-----------------------------------------------
)");
  const Comparison comparison = CompareGraphs(base, base);
  // EXPECT_EQ and not EXPECT_DOUBLE_EQ, here and below: the latter lets the last bits differ, and
  // the last bit is what this test is about.
  EXPECT_EQ(comparison.base_total_seconds, 1.66);
  const FunctionComparison* main = Find(comparison, "main");
  ASSERT_NE(main, nullptr);
  // Six lines give five arcs, as the two for e become one.
  ASSERT_EQ(main->children.size(), 5u);
  // An arc's time is its self and children columns together: d's 0.06 + 0.01 must read as 0.07.
  EXPECT_EQ(main->children[3].base_seconds, 0.07);
  EXPECT_EQ(main->children[4].base_seconds, 0.3);

  // Scaled by --normalize: 0.54 s times 4.98 / 1.66 is 1.62 s, and a time
  // that scales to the new one is no change.
  const CallGraph now = Report(R"(
[1]    100.0    0.00    4.98       1         main [1]
                1.62    0.00       1/1           a [2]
-----------------------------------------------
[2]     32.5    1.62    0.00       1         a [2]
-----------------------------------------------
[3]     67.5    3.36    0.00       1         z [3]
-----------------------------------------------
)");
  // The new self times add up to 1.62 + 3.36 = 4.98 s, so the base is scaled by 3.
  const Comparison normalized = CompareGraphs(base, now, CompareOptions{true});
  const FunctionComparison* a = Find(normalized, "a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->base.self_seconds, 1.62);
  // A last bit left over from scaling would make the times differ and turn this into a change.
  EXPECT_EQ(a->status, CompareStatus::kSame);
  // base_total_seconds keeps the total as read, 1.66 s; this function gives the total to set
  // beside the scaled times, 1.66 * 3 = 4.98 s, equal to the new one to the last bit.
  EXPECT_EQ(ComparedBaseTotal(normalized), normalized.new_total_seconds);
}

// A function found on one side alone has no delta, so its whole figure is its size: gone c ranks
// with 0.3 s and 7 calls, new d with 0.05 s and 4 calls. The sign does not count, except for
// kFaster, where falls come first and growth last.
TEST(SortFunctions, OrdersByTheSizeOfTheChosenChange) {
  // a: self -0.5, children +0.6 (total +0.1), calls +1
  // b: self +0.2, children 0, calls -100
  // c: gone, self 0.3, calls 7
  // d: new, self 0.05, calls 4
  const CallGraph base = Report(R"(
[1]     50.0    0.50    0.00       1         a [1]
-----------------------------------------------
[2]     10.0    0.10    0.00     200         b [2]
-----------------------------------------------
[3]     30.0    0.30    0.00       7         c [3]
-----------------------------------------------
)");
  const CallGraph now = Report(R"(
[1]     50.0    0.00    0.60       2         a [1]
-----------------------------------------------
[2]     10.0    0.30    0.00     100         b [2]
-----------------------------------------------
[3]      5.0    0.05    0.00       4         d [3]
-----------------------------------------------
)");
  // The five expected orders all differ, so two sorts taken for each other would fail. By total
  // time a drops to third, since its 0.5 s less of self and 0.6 s more in children leave just 0.1
  // s.
  const struct {
    CompareSort sort;
    std::vector<std::string> names;
  } cases[] = {
      {CompareSort::kSelf, {"a", "c", "b", "d"}},
      {CompareSort::kTime, {"c", "b", "a", "d"}},
      {CompareSort::kCalls, {"b", "c", "d", "a"}},
      {CompareSort::kName, {"a", "b", "c", "d"}},
      // The fall of self time: a's 0.5, gone c's 0.3; new d grew by 0.05, b by 0.2.
      {CompareSort::kFaster, {"a", "c", "d", "b"}},
  };
  for (const auto& c : cases) {
    // SortFunctions works in place, so each sort gets a fresh comparison and starts from the same
    // order instead of from what the sort before it left.
    Comparison comparison = CompareGraphs(base, now);
    SortFunctions(comparison.functions, c.sort);
    std::vector<std::string> names;
    for (const FunctionComparison& f : comparison.functions) names.emplace_back(f.name);
    // The sort is cast to a number because a scoped enum cannot be streamed into the message as it
    // is.
    EXPECT_EQ(names, c.names) << static_cast<int>(c.sort);
  }
}

}  // namespace
