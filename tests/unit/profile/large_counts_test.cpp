// Counts past 2^31, as the report of a long run holds them (a function called
// 2,897,839,619 times, an arc of 2,843,809,649 calls, a recursion past 2^32),
// and counts past 2^63, which are held at 2^63 - 1: the model keeps them
// whole (the writers' side is tests/unit/export/large_counts_test.cpp). Under Wine these run as a
// 32-bit program, where a count narrowed to a long or printed with the wrong conversion would show.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "call_graph_reader.h"
#include "call_tree_json.h"
#include "call_tree_text.h"
#include "name_table.h"
#include "tree_dump.h"

namespace {

constexpr std::int64_t kHeld = 9223372036854775807;  // where a longer count is held

// main calls hash_step 2843809649 times and walk once; walk calls itself
// 4294967296 times, hash_step 54029970 times and tick 2^64 - 1 times.
constexpr const char* kFixture = "tests/fixtures/cli/large-counts.txt";

struct Read {
  Read() : list(ReadQuietly(SourcePath(kFixture))) {
    for (const FunctionElement* e = list.first; e; e = e->next) elements.push_back(e);
  }
  CallGraph list;
  const ReportFigures& figures = list.figures;
  std::vector<const FunctionElement*> elements;
};

TEST(LargeCounts, TheModelKeepsThemWhole) {
  const Read read;
  ASSERT_EQ(read.elements.size(), 4u);
  const FunctionElement& main = *read.elements[0];
  const FunctionElement& hash_step = *read.elements[1];
  const FunctionElement& walk = *read.elements[2];
  const FunctionElement& tick = *read.elements[3];

  ASSERT_EQ(main.num_kids, 2);
  EXPECT_EQ(main.kid_calls[0], 2843809649);
  EXPECT_EQ(KidFigures(main, 0).total, 2897839619);

  EXPECT_EQ(hash_step.calls, 2897839619);
  EXPECT_EQ(hash_step.recursive_calls, kNoCount);
  ASSERT_EQ(hash_step.num_parents, 2);
  EXPECT_EQ(hash_step.parent_calls[0], 2843809649);
  EXPECT_EQ(hash_step.parent_calls[1], 54029970);
  EXPECT_EQ(ParentFigures(hash_step, 1).total, 2897839619);
  EXPECT_EQ(TotalCallsOf(read.list, 2), 2897839619);

  EXPECT_EQ(walk.calls, 1);
  EXPECT_EQ(walk.recursive_calls, 4294967296);
  ASSERT_EQ(walk.num_parents, 2);
  EXPECT_EQ(walk.parent_calls[0], 4294967296);
  EXPECT_EQ(ParentFigures(walk, 0).total, kNoCount) << "a call to itself has no total";
  ASSERT_EQ(walk.num_kids, 3);
  EXPECT_EQ(walk.kid_calls[1], kHeld);
  EXPECT_EQ(KidFigures(walk, 1).total, kHeld);
  EXPECT_EQ(walk.kid_calls[2], 4294967296);

  EXPECT_EQ(tick.calls, kHeld);
  EXPECT_EQ(TotalCallsOf(read.list, 4), kHeld);

  ASSERT_EQ(read.figures.flat_profile.size(), 4u);
  EXPECT_EQ(read.figures.flat_profile[0].calls, 2897839619);
  EXPECT_EQ(read.figures.flat_profile[1].calls, 1);
  EXPECT_EQ(read.figures.flat_profile[3].calls, kHeld);
}

// The members of a cycle as a whole carry "a+b" on their arcs.
TEST(LargeCounts, ACycleMembersArcKeepsBothCounts) {
  DiagnosticCapture capture;
  CallGraph list = ReadCallGraphText(
      "[5]      0.0    0.00    0.00 3000000000+5000000000 <cycle 1 as a whole> [5]\n"
      "                0.00    0.00 3000000000+5000000000     ping <cycle 1> [6]\n"
      "-----------------------------------------------\n");
  ASSERT_NE(list.first, nullptr);
  EXPECT_EQ(list.first->calls, 3000000000);
  EXPECT_EQ(list.first->recursive_calls, 5000000000);
  ASSERT_EQ(list.first->num_kids, 1);
  EXPECT_EQ(list.first->kid_calls[0], 3000000000);
  EXPECT_EQ(KidFigures(*list.first, 0).recursive_calls, 5000000000);
  EXPECT_NE(FormatCallTreeText(list).find("3000000000+5000000000 "), std::string::npos);
  EXPECT_NE(FormatCallTreeJson(list).find("\"total_calls\":3000000000,"), std::string::npos);
}

}  // namespace
