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

// Below this many keys a piece the threads cost more than they win (the
// default of SortThreads).
inline constexpr std::size_t kParallelSortMinimum = std::size_t{1} << 16;

// The threads to sort `count` keys with: at most `cores` and 8, and none
// under `least` keys a piece.
inline unsigned SortThreads(std::size_t count, unsigned cores,
                            std::size_t least = kParallelSortMinimum) {
  const std::size_t by_size = count / std::max<std::size_t>(least, 1);
  const std::size_t threads = std::min<std::size_t>({cores, 8, by_size});
  return threads < 2 ? 1 : static_cast<unsigned>(threads);
}

// How many of the first `d` keys of the merge of sorted [a, a + a_size) and
// [b, b + b_size) come from the first: the least i for which a[i] comes
// after b[d - i - 1] (the merge path's crossing of diagonal d).
template <typename It, typename Less>
std::size_t MergeSplit(It a, std::size_t a_size, It b, std::size_t b_size, std::size_t d,
                       Less less) {
  std::size_t lo = d > b_size ? d - b_size : 0;
  std::size_t hi = std::min(d, a_size);
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (less(b[static_cast<std::ptrdiff_t>(d - mid - 1)], a[static_cast<std::ptrdiff_t>(mid)])) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// Sorts `keys` by `less` as std::sort does, on up to `threads` threads: in
// pieces sorted at once, then merged pairwise level by level into a second
// array and back, each merge cut along its merge path into parts merged at
// once, so the last levels use every thread too. The order of keys that
// `less` finds equal may differ from std::sort's; an order that is total
// comes out the same. A part a thread cannot be had for is done here.
template <typename Key, typename Less>
void ParallelSort(std::vector<Key>& keys, Less less, unsigned threads) {
  const std::size_t runs = threads;
  if (runs < 2 || keys.size() < 2 * runs) {
    std::sort(keys.begin(), keys.end(), less);
    return;
  }
  std::vector<std::size_t> bounds;  // run r is [bounds[r], bounds[r + 1])
  for (std::size_t r = 0; r <= runs; ++r) bounds.push_back(keys.size() * r / runs);
  const auto at = [](std::vector<Key>& of, std::size_t position) {
    return of.begin() + static_cast<std::ptrdiff_t>(position);
  };
  AtOnce(runs,
         [&](std::size_t r) { std::sort(at(keys, bounds[r]), at(keys, bounds[r + 1]), less); });
  std::vector<Key> other(keys.size());
  for (std::size_t width = 1; width < runs; width *= 2) {
    const std::size_t merges = (runs + 2 * width - 1) / (2 * width);
    const std::size_t parts = std::max<std::size_t>(1, runs / merges);
    AtOnce(merges * parts, [&](std::size_t job) {
      const std::size_t m = job / parts;
      const std::size_t part = job % parts;
      const std::size_t first = bounds[std::min(runs, 2 * width * m)];
      const std::size_t middle = bounds[std::min(runs, 2 * width * m + width)];
      const std::size_t last = bounds[std::min(runs, 2 * width * m + 2 * width)];
      const std::size_t a_size = middle - first;
      const std::size_t b_size = last - middle;
      const std::size_t d_begin = (a_size + b_size) * part / parts;
      const std::size_t d_end = (a_size + b_size) * (part + 1) / parts;
      const auto a = at(keys, first);
      const auto b = at(keys, middle);
      const std::size_t i_begin = MergeSplit(a, a_size, b, b_size, d_begin, less);
      const std::size_t i_end = MergeSplit(a, a_size, b, b_size, d_end, less);
      std::merge(a + static_cast<std::ptrdiff_t>(i_begin), a + static_cast<std::ptrdiff_t>(i_end),
                 b + static_cast<std::ptrdiff_t>(d_begin - i_begin),
                 b + static_cast<std::ptrdiff_t>(d_end - i_end), at(other, first + d_begin), less);
    });
    keys.swap(other);
  }
}
