// A read on a worker thread, as the browser runs it: the progress it shows
// and the cancel that stops it (read_progress.h).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "call_graph_reader.h"
#include "diagnostics.h"
#include "tree_dump.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#endif

namespace {

// A chain of `entries` gprof entries, each calling the next: a few hundred
// bytes each, so the report spans several of the reader's blocks (1 MB).
std::string ChainOfEntries(int entries) {
  std::string report = "index % time    self  children    called     name\n";
  char line[160];
  const auto arc = [&](int index) {
    std::snprintf(line, sizeof line,
                  "                0.00    0.00       1/1           f%07d [%d]\n", index, index);
    report += line;
  };
  for (int i = 1; i <= entries; ++i) {
    if (i > 1) arc(i - 1);
    std::snprintf(line, sizeof line, "[%d]     0.1    0.00    0.00       1         f%07d [%d]\n", i,
                  i, i);
    report += line;
    if (i < entries) arc(i + 1);
    report += "-----------------------------------------------\n";
  }
  return report;
}

constexpr int kEntries = 16000;  // about 3.6 MB

class ReadProgressTest : public testing::Test {
 protected:
  void SetUp() override {
    // ctest runs the tests of this fixture at once in one folder.
    path_ = std::string("read_progress_") +
            testing::UnitTest::GetInstance()->current_test_info()->name() + ".tmp";
    report_ = ChainOfEntries(kEntries);
    ASSERT_GT(report_.size(), std::size_t{3} << 20);
    ASSERT_TRUE(WriteFileBytes(path_, report_));
  }
  void TearDown() override { std::remove(path_.c_str()); }

  std::string report_;
  std::string path_;
};

// The browser's way: the read on a worker, its progress watched from here.
// What the watcher sees only grows and ends at the file's size, and the
// report read is the one a read without progress makes.
TEST_F(ReadProgressTest, ProgressSeenFromAnotherThreadOnlyGrowsAndEndsAtTheSize) {
  DiagnosticCapture capture;
  ReadProgress progress;
  ReadResult result;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    result = LoadCallGraph(path_.c_str(), &progress);
    done = true;
  });
  std::vector<std::uint64_t> seen;
  while (!done) {
    const std::uint64_t total = progress.total_bytes;
    const std::uint64_t read = progress.bytes_read;
    if (total != 0) {
      EXPECT_LE(read, total);
    }
    if (seen.empty() || seen.back() != read) seen.push_back(read);
    std::this_thread::yield();
  }
  worker.join();
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LT(seen[i - 1], seen[i]) << i;
  EXPECT_EQ(progress.total_bytes, report_.size());
  EXPECT_EQ(progress.bytes_read, report_.size());

  ASSERT_EQ(result.status, ReadStatus::kRead);
  EXPECT_EQ(DumpTree(result.graph) + capture.Text(), ReadFileAndDump(path_));
}

// A cancel asked before the read starts: nothing is read, nothing is said
// (no "Dropping" line), nothing kept.
TEST_F(ReadProgressTest, CancelAskedBeforeTheReadEndsItAtOnce) {
  DiagnosticCapture capture;
  ReadProgress progress;
  progress.cancel = true;
  const ReadResult result = LoadCallGraph(path_.c_str(), &progress);
  EXPECT_EQ(result.status, ReadStatus::kCancelled);
  EXPECT_EQ(result.graph.first, nullptr);
  EXPECT_EQ(NameOf(result.graph, 1), "");
  EXPECT_EQ(progress.bytes_read, 0U);
  EXPECT_EQ(capture.Text(), "");
}

#ifndef _WIN32
// A cancel asked mid-way, while the reader waits for more of the report on a
// FIFO: the read ends with nothing kept and nothing said, though what came
// is a report of its own (whose unfinished last entry a whole read would
// drop, saying so).
TEST_F(ReadProgressTest, CancelAskedMidwayEndsTheReadAtTheNextBlock) {
  const std::string fifo =
      (std::filesystem::temp_directory_path() / ("read_progress_" + std::to_string(getpid())))
          .string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  DiagnosticCapture capture;
  ReadProgress progress;
  ReadResult result;
  std::thread worker([&] { result = LoadCallGraph(fifo.c_str(), &progress); });
  std::FILE* writer = std::fopen(fifo.c_str(), "wb");
  ASSERT_NE(writer, nullptr);
  // The first block, and the reader has taken it in.
  constexpr std::size_t kBlock = 1 << 20;
  ASSERT_EQ(std::fwrite(report_.data(), 1, kBlock, writer), kBlock);
  std::fflush(writer);
  while (progress.bytes_read < kBlock) std::this_thread::yield();
  progress.cancel = true;
  std::fclose(writer);
  worker.join();
  std::remove(fifo.c_str());

  EXPECT_EQ(result.status, ReadStatus::kCancelled);
  EXPECT_EQ(result.graph.first, nullptr);
  EXPECT_EQ(progress.total_bytes, 0U) << "a FIFO has no size to tell";
  EXPECT_EQ(capture.Text(), "");
}
#endif

}  // namespace
