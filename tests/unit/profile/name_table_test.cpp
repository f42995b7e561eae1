#include "name_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "call_graph_reader.h"
#include "call_tree_json.h"
#include "tree_dump.h"

namespace {

TEST(NameTable, FirstRegistrationWins) {
  ::NameTable table;
  const NameElement* first = AddName(table, "foo", 5, 3);
  EXPECT_EQ(AddName(table, "bar", 5, 9), first);
  ASSERT_NE(FindName(table, 5), nullptr);
  EXPECT_EQ(NameOf(table, 5), "foo");
  EXPECT_EQ(TotalCallsOf(table, 5), 3);
  EXPECT_EQ(FirstName(table)->next, nullptr);
}

TEST(NameTable, SameNameUnderTwoIndicesIsTwoEntries) {
  ::NameTable table;
  AddName(table, "mix", 10, 16);
  AddName(table, "mix", 11, 13);
  const NameElement* first = FirstName(table);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->next, nullptr);
  EXPECT_EQ(first->index, 10);
  EXPECT_EQ(first->next->index, 11);
  EXPECT_EQ(first->next->next, nullptr);
  EXPECT_EQ(TotalCallsOf(table, 10), 16);
  EXPECT_EQ(TotalCallsOf(table, 11), 13);
  EXPECT_EQ(NameOf(table, 11), "mix");
}

TEST(NameTable, UnknownIndex) {
  ::NameTable table;
  AddName(table, "main", 1, 0);
  EXPECT_EQ(FindName(table, 2), nullptr);
  EXPECT_EQ(NameOf(table, 2), "");
  EXPECT_EQ(TotalCallsOf(table, 2), 0);
}

TEST(NameTable, ChainKeepsRegistrationOrderAsItGrows) {
  ::NameTable table;
  // Registered from the highest index down, as reports often name callers
  // before their entries; the chain follows registration, lookups the index.
  constexpr int kCount = 5000;
  for (int i = kCount; i >= 1; --i) AddName(table, "f" + std::to_string(i), i, std::int64_t{i} * 2);
  int expected = kCount;
  for (const NameElement* e = FirstName(table); e; e = e->next, --expected) {
    ASSERT_EQ(e->index, expected);
    ASSERT_EQ(e->name, "f" + std::to_string(expected));
  }
  EXPECT_EQ(expected, 0);
  EXPECT_EQ(NameOf(table, 1), "f1");
  EXPECT_EQ(TotalCallsOf(table, kCount), kCount * 2);
}

// A total learned from a better source replaces the one before, never from
// the same or a lesser one: for an index in the dense store, for one far
// beyond the entries so far (kept apart), and for that one again once the
// dense store has grown past it and taken it in.
TEST(NameTable, TotalsComeFromTheBestSourceInEitherStore) {
  ::NameTable table;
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
      LearnName(table, "f", index, step.total, step.source);
      EXPECT_EQ(TotalCallsOf(table, index), step.expected) << "index " << index;
    }
  }
  for (std::int32_t i = 3; i < 3000; ++i) LearnName(table, "g", i, 1, TotalSource::kChildLine);
  LearnName(table, "h", kFar + 1, 4, TotalSource::kPrimary);  // grows the dense store past kFar
  EXPECT_EQ(TotalCallsOf(table, kFar), 7);
  LearnName(table, "f", kFar, 1, TotalSource::kChildLine);
  EXPECT_EQ(TotalCallsOf(table, kFar), 7);
  EXPECT_EQ(TotalCallsOf(table, kFar + 1), 4);
  EXPECT_EQ(TotalCallsOf(table, 2999), 1);
  EXPECT_EQ(TotalCallsOf(table, kFar + 2), 0);
  EXPECT_EQ(NameOf(table, kFar), "f");
}

// Two reports held at once each answer on their own: the same indices name
// other functions in each, and dropping one leaves every name, total and
// output of the other as it was (under ASan, a lookup into the dropped one
// would fail).
TEST(CallGraphValue, TwoReportsAnswerOnTheirOwnAndOutliveEachOther) {
  const std::string paths[] = {SourcePath("examples/sample/prof.log"),
                               SourcePath("examples/cpp-names/reports/full.txt")};
  for (int dropped = 0; dropped < 2; ++dropped) {
    CallGraph graphs[2] = {ReadCallGraph(paths[0].c_str()), ReadCallGraph(paths[1].c_str())};
    const std::string dumps[2] = {DumpTree(graphs[0]), DumpTree(graphs[1])};
    const std::string json = FormatCallTreeJson(graphs[1 - dropped]);
    EXPECT_NE(dumps[0], dumps[1]);
    {
      DiagnosticCapture capture;
      DropFunctionList(graphs[dropped]);
      EXPECT_NE(capture.Text().find("Dropping "), std::string::npos);
    }
    EXPECT_EQ(graphs[dropped].first, nullptr);
    EXPECT_EQ(FirstName(graphs[dropped].names), nullptr);
    const CallGraph& kept = graphs[1 - dropped];
    EXPECT_EQ(DumpTree(kept), dumps[1 - dropped]);
    EXPECT_EQ(FormatCallTreeJson(kept), json);
    std::size_t names = 0;
    for (const NameElement* entry = FirstName(kept.names); entry; entry = entry->next, ++names) {
      ASSERT_EQ(&NameOf(kept, entry->index), &entry->name);
      ASSERT_EQ(FindName(kept.names, entry->index), entry);
    }
    EXPECT_EQ(names, NameCount(kept.names));
    EXPECT_GT(names, 3u);
    for (const FunctionElement* e = kept.first; e; e = e->next) {
      if (e->primary_read) {
        ASSERT_NE(EntryOf(kept, e->index), nullptr);
        ASSERT_EQ(EntryOf(kept, e->index)->index, e->index);
      }
      for (std::int32_t i = 0; i < e->num_kids; ++i) ASSERT_NE(NameOf(kept, e->kids[i]), "");
    }
  }
}

// A report gives each index its own entry once the read is over: the first
// element with a primary line for it, none for an index named only by arcs,
// and for an entry with two primary lines the index of the second.
TEST(CallGraphValue, EachNameIsResolvedToItsFirstEntry) {
  const CallGraph graph = ReadCallGraphText(
      "[1] 100.0 0.00 0.01 main [1]\n"
      "    0.00 0.00 1/1 foo [2]\n"
      "-----\n"
      "[1] 100.0 0.00 0.01 again [1]\n"
      "-----\n"
      "[4] 1.0 0.00 0.00 first_name [4]\n"
      "[5] 1.0 0.00 0.00 second_name [5]\n"
      "-----\n");
  ASSERT_NE(graph.first, nullptr);
  EXPECT_EQ(EntryOf(graph, 1), graph.first);
  EXPECT_FALSE(HasOwnEntry(graph, 2));
  EXPECT_EQ(NameOf(graph, 2), "foo");
  EXPECT_EQ(EntryOf(graph, 3), nullptr);
  const FunctionElement* renamed = graph.first->next->next;
  ASSERT_NE(renamed, nullptr);
  EXPECT_EQ(renamed->index, 5);
  EXPECT_EQ(EntryOf(graph, 5), renamed);
  EXPECT_EQ(EntryOf(graph, 4), nullptr);
  EXPECT_EQ(NameOf(graph, 4), "first_name");
}

}  // namespace
