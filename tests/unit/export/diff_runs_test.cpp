// The diff writers' runs made on threads: whatever the number of threads and
// the size of a run, the sink gets the text a single pass makes, in order,
// and a failure in a run reaches the caller.
#include "diff_runs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>
#include <string_view>

namespace {

// Item i's text: its number and a length that varies, so runs finish out
// of order on the workers.
void AppendItem(std::size_t i, std::string& out) {
  out.append(std::to_string(i));
  out.append(i % 7 * 50, static_cast<char>('a' + i % 26));
  out.push_back('\n');
}

std::string OnePass(std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) AppendItem(i, text);
  return text;
}

TEST(DiffRuns, TheTextOfOnePassWhateverTheThreads) {
  struct Case {
    std::size_t count, run_items;
    int threads;
  };
  const Case cases[] = {
      {0, 4, 8},    {1, 4, 8},    {4, 4, 8},     {5, 4, 8},       {1000, 1, 2},
      {1000, 3, 3}, {1000, 7, 5}, {1000, 64, 9}, {1000, 999, 4},  {1000, 1000, 4},
      {1000, 0, 4}, {997, 10, 1}, {997, 10, 0},  {20000, 13, 16},
  };
  for (const Case& c : cases) {
    std::string written;
    std::size_t pieces = 0;
    WriteRuns(
        c.count, c.run_items, c.threads,
        [](std::size_t begin, std::size_t end, std::string& out) {
          for (std::size_t i = begin; i < end; ++i) AppendItem(i, out);
        },
        [&](std::string_view piece) {
          written.append(piece);
          ++pieces;
        });
    EXPECT_EQ(written, OnePass(c.count))
        << c.count << " items, runs of " << c.run_items << ", " << c.threads << " threads";
    const std::size_t run = c.run_items == 0 ? 1 : c.run_items;
    EXPECT_EQ(pieces, (c.count + run - 1) / run) << c.count << " items, runs of " << run;
  }
}

TEST(DiffRuns, AFailedRunIsThrownHereAndTheRunsAfterItAreNotWritten) {
  for (const int threads : {1, 2, 8}) {
    std::string written;
    EXPECT_THROW(WriteRuns(
                     500, 10, threads,
                     [](std::size_t begin, std::size_t end, std::string& out) {
                       if (begin == 200) throw std::bad_alloc();
                       for (std::size_t i = begin; i < end; ++i) AppendItem(i, out);
                     },
                     [&](std::string_view piece) { written.append(piece); }),
                 std::bad_alloc)
        << threads << " threads";
    // What went out is the start of the whole text, and stops before the
    // failed run.
    const std::string whole = OnePass(500);
    EXPECT_EQ(whole.compare(0, written.size(), written), 0) << threads << " threads";
    EXPECT_LE(written.size(), OnePass(200).size()) << threads << " threads";
  }
}

}  // namespace
