// Running out of memory while reading ends the process with a message and
// status 1, never with an uncaught exception. This file replaces the global
// operator new of profile_tests so that a death test can refuse large
// allocations in its child process; everywhere else it allocates as usual.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "call_graph_reader.h"
#include "diagnostics.h"
#include "name_table.h"
#include "tree_dump.h"

namespace {

// Allocations of this many bytes or more fail; 0 lets every one through.
std::size_t refuse_from = 0;

// As the standard operator new does: on failure, call the new handler and
// try again, or throw when there is none.
void* Allocate(std::size_t size) {
  for (;;) {
    if (refuse_from == 0 || size < refuse_from) {
      if (void* p = std::malloc(size ? size : 1)) return p;
    }
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

constexpr std::size_t kLimit = 16 << 20;
constexpr const char* kMessage =
    "\nError: Memory allocation error while reading the report\nQuitting...\n$";

TEST(ReaderOutOfMemoryDeathTest, HugeNameInMemory) {
  EXPECT_EXIT(
      {
        const std::string report = "[1] 100.0 0.00 0.01 " + std::string(kLimit, 'n') + " [1]\n";
        SetDiagnosticStream(stderr);
        refuse_from = kLimit;
        ReadCallGraphText(report);
      },
      testing::ExitedWithCode(1), kMessage);
}

// The reader's own result: no exit, nothing kept, and the next read works.
TEST(ReaderOutOfMemory, IsAResultThatLeavesNothingBehind) {
  ASSERT_TRUE(WriteFileBytes("huge_name.tmp", "[1] 100.0 0.00 0.01 main [1]\n    0.00 0.00 1/1 " +
                                                  std::string(kLimit, 'n') + " [2]\n"));
  refuse_from = kLimit;
  const ReadResult result = LoadCallGraph("huge_name.tmp");
  refuse_from = 0;
  std::remove("huge_name.tmp");
  EXPECT_EQ(result.status, ReadStatus::kOutOfMemory);
  EXPECT_EQ(result.first, nullptr);
  EXPECT_EQ(result.message, "\nError: Memory allocation error while reading the report\n");
  EXPECT_EQ(FirstName(), nullptr);
  EXPECT_EQ(std::get_new_handler(), nullptr) << "the reserve's handler is gone";

  ListPtr list(ReadCallGraphText("[1] 100.0 0.00 0.01 main [1]\n    0.00 0.00 1/1 foo [2]\n"));
  EXPECT_EQ(NameOf(2), "foo");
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
        refuse_from = kLimit;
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
        refuse_from = kLimit;
        ReadCallGraph("huge_line.tmp");
      },
      testing::ExitedWithCode(1), kMessage);
  std::remove("huge_line.tmp");
}

}  // namespace
