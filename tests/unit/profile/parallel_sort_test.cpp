// The parallel sort against std::sort: the same order for a total order,
// whatever the number of threads and wherever the pieces' bounds fall.
#include "parallel_sort.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Key = std::pair<std::uint32_t, std::uint32_t>;  // (value, place before the sort)

std::vector<Key> RandomKeys(std::size_t count, std::uint32_t values, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<Key> keys(count);
  for (std::size_t i = 0; i < count; ++i)
    keys[i] = {random() % values, static_cast<std::uint32_t>(i)};
  return keys;
}

TEST(ParallelSort, SortsAsStdSortOnAnyNumberOfThreads) {
  const auto less = [](const Key& a, const Key& b) { return a < b; };
  const auto greater = [](const Key& a, const Key& b) { return a > b; };
  // Sizes around the smallest sorted in pieces; few values, so most keys
  // tie on their value and the place decides; already sorted and reversed.
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, 2 * kParallelSortMinimum - 1,
                                  2 * kParallelSortMinimum, 4 * kParallelSortMinimum + 13}) {
    for (const unsigned threads : {1U, 2U, 3U, 7U, 8U}) {
      for (const std::uint32_t values : {3U, 1000000U}) {
        std::vector<Key> keys = RandomKeys(count, values, static_cast<std::uint32_t>(count));
        std::vector<Key> expected = keys;
        std::sort(expected.begin(), expected.end(), less);
        ParallelSort(keys, less, threads);
        EXPECT_EQ(keys, expected) << count << " keys, " << threads << " threads";
        ParallelSort(keys, greater, threads);
        std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(keys, expected) << count << " keys sorted, the other way, " << threads;
      }
    }
  }
}

TEST(ParallelSort, ThreadsOnlyForPiecesWorthOne) {
  EXPECT_EQ(SortThreads(0, 15), 1U);
  EXPECT_EQ(SortThreads(kParallelSortMinimum * 2 - 1, 15), 1U);
  EXPECT_EQ(SortThreads(kParallelSortMinimum * 3, 15), 3U);
  EXPECT_EQ(SortThreads(1000000, 15), 8U);
  EXPECT_EQ(SortThreads(1000000, 2), 2U);
  // hardware_concurrency() may answer 0 (unknown).
  EXPECT_EQ(SortThreads(1000000, 0), 1U);
}

}  // namespace
