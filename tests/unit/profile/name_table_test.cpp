#include "name_table.h"

#include <gtest/gtest.h>

TEST(NameTable, FirstRegistrationWins) {
  ClearNameTable();
  AddName("foo", 5, 3);
  AddName("bar", 5, 9);
  ASSERT_NE(FindName(5), nullptr);
  EXPECT_EQ(NameOf(5), "foo");
  EXPECT_EQ(TotalCallsOf(5), 3);
  EXPECT_EQ(FirstName()->next, nullptr);
}
