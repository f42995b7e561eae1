// Running out of memory while reading ends the process with a message and
// status 1, never with an uncaught exception. profile_tests links the
// refusing operator new, so a death test can refuse large allocations in its
// child process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "call_graph_reader.h"
#include "diagnostics.h"
#include "memory_reserve.h"
#include "name_table.h"
#include "refusing_allocator.h"
#include "tree_dump.h"

namespace {

constexpr std::size_t kLimit = 16 << 20;
constexpr const char* kMessage =
    "\nError: Memory allocation error while reading the report\nQuitting...\n$";

TEST(ReaderOutOfMemoryDeathTest, HugeNameInMemory) {
  EXPECT_EXIT(
      {
        const std::string report = "[1] 100.0 0.00 0.01 " + std::string(kLimit, 'n') + " [1]\n";
        SetDiagnosticStream(stderr);
        RefuseAllocationsFrom(kLimit);
        ReadCallGraphText(report);
      },
      testing::ExitedWithCode(1), kMessage);
}

// The reader's own result: no exit, nothing kept, and the next read works.
TEST(ReaderOutOfMemory, IsAResultThatLeavesNothingBehind) {
  ASSERT_TRUE(WriteFileBytes("huge_name.tmp", "[1] 100.0 0.00 0.01 main [1]\n    0.00 0.00 1/1 " +
                                                  std::string(kLimit, 'n') + " [2]\n"));
  RefuseAllocationsFrom(kLimit);
  const ReadResult result = LoadCallGraph("huge_name.tmp");
  RefuseAllocationsFrom(0);
  std::remove("huge_name.tmp");
  EXPECT_EQ(result.status, ReadStatus::kOutOfMemory);
  EXPECT_EQ(result.graph.first, nullptr);
  EXPECT_EQ(result.message, "\nError: Memory allocation error while reading the report\n");
  EXPECT_EQ(FirstName(result.graph.names), nullptr);
  EXPECT_EQ(std::get_new_handler(), nullptr) << "the reserve's handler is gone";

  CallGraph list = ReadCallGraphText("[1] 100.0 0.00 0.01 main [1]\n    0.00 0.00 1/1 foo [2]\n");
  EXPECT_EQ(NameOf(list, 2), "foo");
}

// Two reads at once (calltree-print --diff's) share one reserve: the
// handler stays until the last of them disarms, and a failure in either is
// seen by both; a read armed afresh starts clean.
TEST(ReaderOutOfMemory, ReadsThatOverlapShareOneReserve) {
  ASSERT_TRUE(ArmMemoryReserve());
  ASSERT_TRUE(ArmMemoryReserve());
  DisarmMemoryReserve();
  EXPECT_NE(std::get_new_handler(), nullptr) << "the other read still holds the reserve";
  RefuseAllocationsFrom(kLimit);
  EXPECT_THROW(static_cast<void>(std::make_unique<char[]>(kLimit)), std::bad_alloc);
  RefuseAllocationsFrom(0);
  EXPECT_TRUE(MemoryRanOut());
  ASSERT_TRUE(ArmMemoryReserve());
  EXPECT_TRUE(MemoryRanOut()) << "a read that joins sees the failure";
  DisarmMemoryReserve();
  DisarmMemoryReserve();
  EXPECT_EQ(std::get_new_handler(), nullptr);
  ASSERT_TRUE(ArmMemoryReserve());
  EXPECT_FALSE(MemoryRanOut());
  EXPECT_NE(std::get_new_handler(), nullptr);
  DisarmMemoryReserve();
  EXPECT_EQ(std::get_new_handler(), nullptr);
}

// Where the allocation that fails is for a record of the model, the message
// names that record. (Read from memory, the lines are not copied, so the
// name's copy is the allocation that fails.)
TEST(ReaderOutOfMemoryDeathTest, NamesTheRecordThatCouldNotBeMade) {
  EXPECT_EXIT(
      {
        const std::string report = "[1] 100.0 0.00 0.01 main [1]\n    0.00 0.00 1/1 " +
                                   std::string(kLimit, 'n') + " [2]\n";
        SetDiagnosticStream(stderr);
        RefuseAllocationsFrom(kLimit);
        ReadCallGraphText(report);
      },
      testing::ExitedWithCode(1),
      "^\nError: Memory allocation error for NameElement structure\nQuitting...\n$");
}

TEST(ReaderOutOfMemoryDeathTest, HugeLineInAFile) {
  ASSERT_TRUE(WriteFileBytes("huge_line.tmp", std::string(kLimit + (1 << 20), ']')));
  EXPECT_EXIT(
      {
        SetDiagnosticStream(stderr);
        RefuseAllocationsFrom(kLimit);
        ReadCallGraph("huge_line.tmp");
      },
      testing::ExitedWithCode(1), kMessage);
  std::remove("huge_line.tmp");
}

}  // namespace
