// Sorting a large array of small keys on several cores: pieces sorted at
// once on threads of their own, then merged. The browser sorts a million
// keys when the "Functions by time" view opens; on one core that sort is
// most of the wait.
#pragma once

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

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
// order that is total comes out the same. A thread that cannot start has its
// piece sorted here.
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
  std::vector<std::thread> workers;
  workers.reserve(threads - 1);
  for (unsigned i = 1; i < threads; ++i) {
    const auto first = at(bounds[i]);
    const auto last = at(bounds[i + 1]);
    try {
      workers.emplace_back([first, last, less] { std::sort(first, last, less); });
    } catch (const std::system_error&) {
      std::sort(first, last, less);
    }
  }
  std::sort(at(bounds[0]), at(bounds[1]), less);
  for (std::thread& worker : workers) worker.join();
  // Neighbouring pieces merged in pairs until one is left.
  for (std::size_t width = 1; width < threads; width *= 2) {
    for (std::size_t i = 0; i + width < threads; i += 2 * width) {
      const std::size_t end = bounds[std::min<std::size_t>(i + 2 * width, threads)];
      std::inplace_merge(at(bounds[i]), at(bounds[i + width]), at(end), less);
    }
  }
}
