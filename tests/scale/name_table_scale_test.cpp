// The name table's index lookups at scale: indices registered far ahead of
// the rest (as a report's first entries name functions with large indices)
// stay findable while the table grows past them, the chain keeps the order
// of first registration, and indices at the edges of int32 are kept too.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "name_table.h"

namespace {

TEST(NameTableScale, FarIndicesFirstThenDenseGrowthKeepsEveryEntry) {
  NameTable table;
  const std::vector<std::int32_t> far = {INT_MAX, 900000, 50000, -7, 0};
  for (std::int32_t index : far) AddName(table, "far" + std::to_string(index), index, index);
  for (std::int32_t index = 1; index <= 200000; ++index) {
    AddName(table, "f" + std::to_string(index), index, 1);
  }
  AddName(table, "late", 900000, 5);  // registered already: the first name stays

  EXPECT_EQ(NameOf(table, 900000), "far900000");
  EXPECT_EQ(TotalCallsOf(table, 900000), 900000);
  EXPECT_EQ(NameOf(table, 50000), "far50000") << "50000 was registered before the run 1..200000";
  EXPECT_EQ(NameOf(table, INT_MAX), "far2147483647");
  EXPECT_EQ(NameOf(table, -7), "far-7");
  EXPECT_EQ(NameOf(table, 0), "far0");
  EXPECT_EQ(NameOf(table, 123456), "f123456");
  EXPECT_EQ(FindName(table, 200001), nullptr);
  EXPECT_EQ(FindName(table, INT_MAX - 1), nullptr);
  EXPECT_EQ(FindName(table, -8), nullptr);

  // The chain: the far ones, then 1..200000 without 50000, each found again.
  std::vector<std::int32_t> expected = far;
  for (std::int32_t index = 1; index <= 200000; ++index) {
    if (index != 50000) expected.push_back(index);
  }
  std::vector<std::int32_t> chain;
  std::size_t lost = 0;
  for (const NameElement* entry = FirstName(table); entry; entry = entry->next) {
    chain.push_back(entry->index);
    if (FindName(table, entry->index) != entry) ++lost;
  }
  EXPECT_EQ(chain, expected);
  EXPECT_EQ(lost, 0u);
}

}  // namespace
