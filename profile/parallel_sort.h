// Sorting a large array of small keys on several cores: pieces sorted at
// once on threads of their own, then merged pairwise, each level's merges at
// once. The browser sorts a million keys when the "Functions by time" view
// opens, and --diff orders every function of two reports; on one core those
// sorts are most of the wait.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "parallel_parts.h"

// Below this many keys the threads cost more than they win.
inline constexpr std::size_t kParallelSortMinimum = std::size_t{1} << 16;

// The threads to sort `count` keys with: at most `cores` (8 at most, as
// merging the pieces is done on one), and none under kParallelSortMinimum
// keys a piece.
inline unsigned SortThreads(std::size_t count, unsigned cores) {
  const std::size_t by_size = count / kParallelSortMinimum;
  const std::size_t threads = std::min<std::size_t>({cores, 8, by_size});
  return threads < 2 ? 1 : static_cast<unsigned>(threads);
}

// Sorts `keys` by `less` as std::sort does, on up to `threads` threads. The
// order of keys that `less` finds equal may differ from std::sort's; an
// order that is total comes out the same. A piece a thread cannot be had for
// is sorted here.
template <typename Key, typename Less>
void ParallelSort(std::vector<Key>& keys, Less less, unsigned threads) {
  const std::size_t count = keys.size();
  if (threads < 2 || count < 2 * kParallelSortMinimum) {
    std::sort(keys.begin(), keys.end(), less);
    return;
  }
  // Piece i is [bounds[i], bounds[i + 1]).
  std::vector<std::size_t> bounds(threads + 1);
  for (unsigned i = 0; i <= threads; ++i) bounds[i] = count * i / threads;
  const auto at = [&keys](std::size_t i) { return keys.begin() + static_cast<std::ptrdiff_t>(i); };
  ForEachPart(threads, threads, [&](std::size_t i, std::size_t, std::size_t) {
    std::sort(at(bounds[i]), at(bounds[i + 1]), less);
  });
  // Neighbouring pieces merged in pairs until one is left.
  for (std::size_t width = 1; width < threads; width *= 2) {
    const std::size_t merges = (threads + 2 * width - 1) / (2 * width);
    ForEachPart(merges, merges, [&](std::size_t m, std::size_t, std::size_t) {
      const std::size_t first = 2 * width * m;
      const std::size_t middle = std::min<std::size_t>(threads, first + width);
      const std::size_t last = std::min<std::size_t>(threads, first + 2 * width);
      if (middle < last) {
        std::inplace_merge(at(bounds[first]), at(bounds[middle]), at(bounds[last]), less);
      }
    });
  }
}
