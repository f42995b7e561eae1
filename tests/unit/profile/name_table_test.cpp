#include "name_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "call_graph_reader.h"
#include "tree_dump.h"

namespace {

class NameTable : public testing::Test {
 protected:
  void SetUp() override { ClearNameTable(); }
  void TearDown() override { ClearNameTable(); }
};

TEST_F(NameTable, FirstRegistrationWins) {
  const NameElement* first = AddName("foo", 5, 3);
  EXPECT_EQ(AddName("bar", 5, 9), first);
  ASSERT_NE(FindName(5), nullptr);
  EXPECT_EQ(NameOf(5), "foo");
  EXPECT_EQ(TotalCallsOf(5), 3);
  EXPECT_EQ(FirstName()->next, nullptr);
}

TEST_F(NameTable, SameNameUnderTwoIndicesIsTwoEntries) {
  AddName("mix", 10, 16);
  AddName("mix", 11, 13);
  const NameElement* first = FirstName();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->next, nullptr);
  EXPECT_EQ(first->index, 10);
  EXPECT_EQ(first->next->index, 11);
  EXPECT_EQ(first->next->next, nullptr);
  EXPECT_EQ(TotalCallsOf(10), 16);
  EXPECT_EQ(TotalCallsOf(11), 13);
  EXPECT_EQ(NameOf(11), "mix");
}

TEST_F(NameTable, UnknownIndex) {
  AddName("main", 1, 0);
  EXPECT_EQ(FindName(2), nullptr);
  EXPECT_EQ(NameOf(2), "");
  EXPECT_EQ(TotalCallsOf(2), 0);
}

TEST_F(NameTable, ChainKeepsRegistrationOrderAsItGrows) {
  // Registered from the highest index down, as reports often name callers
  // before their entries; the chain follows registration, lookups the index.
  constexpr int kCount = 5000;
  for (int i = kCount; i >= 1; --i) AddName("f" + std::to_string(i), i, std::int64_t{i} * 2);
  int expected = kCount;
  for (const NameElement* e = FirstName(); e; e = e->next, --expected) {
    ASSERT_EQ(e->index, expected);
    ASSERT_EQ(e->name, "f" + std::to_string(expected));
  }
  EXPECT_EQ(expected, 0);
  EXPECT_EQ(NameOf(1), "f1");
  EXPECT_EQ(TotalCallsOf(kCount), kCount * 2);
}

TEST_F(NameTable, ClearForgetsEverything) {
  AddName("foo", 5, 3);
  ClearNameTable();
  EXPECT_EQ(FirstName(), nullptr);
  EXPECT_EQ(FindName(5), nullptr);
  AddName("bar", 5, 9);
  EXPECT_EQ(NameOf(5), "bar");
  EXPECT_EQ(TotalCallsOf(5), 9);
}

// A total learned from a better source replaces the one before, never from
// the same or a lesser one: for an index in the dense store, for one far
// beyond the entries so far (kept apart), and for that one again once the
// dense store has grown past it and taken it in.
TEST_F(NameTable, TotalsComeFromTheBestSourceInEitherStore) {
  struct Step {
    std::int32_t total;
    TotalSource source;
    std::int32_t expected;
  };
  const Step steps[] = {
      {0, TotalSource::kUnknown, 0}, {5, TotalSource::kChildLine, 5},
      {0, TotalSource::kUnknown, 5}, {9, TotalSource::kChildLine, 5},
      {7, TotalSource::kPrimary, 7}, {3, TotalSource::kChildLine, 7},
      {8, TotalSource::kPrimary, 7},
  };
  constexpr std::int32_t kFar = 10000;  // past 4 * entries + 4096 while the table is small
  for (const std::int32_t index : {2, kFar}) {
    for (const Step& step : steps) {
      LearnName("f", index, step.total, step.source);
      EXPECT_EQ(TotalCallsOf(index), step.expected) << "index " << index;
    }
  }
  for (std::int32_t i = 3; i < 3000; ++i) LearnName("g", i, 1, TotalSource::kChildLine);
  LearnName("h", kFar + 1, 4, TotalSource::kPrimary);  // grows the dense store past kFar
  EXPECT_EQ(TotalCallsOf(kFar), 7);
  LearnName("f", kFar, 1, TotalSource::kChildLine);
  EXPECT_EQ(TotalCallsOf(kFar), 7);
  EXPECT_EQ(TotalCallsOf(kFar + 1), 4);
  EXPECT_EQ(TotalCallsOf(2999), 1);
  EXPECT_EQ(TotalCallsOf(kFar + 2), 0);
  EXPECT_EQ(NameOf(kFar), "f");
}

TEST_F(NameTable, EachReadDescribesOnlyItsOwnReport) {
  ListPtr first(
      ReadCallGraphText("[1] 100.0 0.00 0.01 main [1]\n"
                        "    0.00 0.00 1/1 foo [2]\n"));
  ASSERT_EQ(NameOf(2), "foo");
  // The second report gives index 1 another function and has no index 2.
  ListPtr second(ReadCallGraphText("[1] 100.0 0.00 0.01 7 other [1]\n"));
  EXPECT_EQ(NameOf(1), "other");
  EXPECT_EQ(TotalCallsOf(1), 7);
  EXPECT_EQ(FindName(2), nullptr);
}

}  // namespace
