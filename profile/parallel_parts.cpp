/*
 * Works out how many threads are worth using, cuts a range into contiguous parts and runs a
 * callback on each. The calling thread takes part 0 and those parts no thread could be started
 * for, so the whole range is still covered when threads run out. AtOnce is the case of one item
 * per part.
 */
#include "parallel_parts.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

int UsableCores() {
#if defined(__linux__)
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) {
    return CPU_COUNT(&cores);
  }
#endif
  return static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
}

// 100 items with `least` 30 allow 3 parts, or 2 on two cores; fewer items than `least` still make
// one.
std::size_t PartCount(std::size_t count, std::size_t least) {
  const std::size_t most = least == 0 ? count : count / least;
  return std::max<std::size_t>(1, std::min(most, static_cast<std::size_t>(UsableCores())));
}

void ForEachPart(
    std::size_t count, std::size_t parts,
    const std::function<void(std::size_t part, std::size_t begin, std::size_t end)>& work) {
  parts = std::max<std::size_t>(1, parts);
  // 10 items in 4 parts begin at 0, 2, 5 and 7; part 4 gives 10, the last end.
  const auto begin_of = [count, parts](std::size_t part) {
    // count * part / parts without overflow for any count.
    return count / parts * part + count % parts * part / parts;
  };
  // One slot per part, so the threads note failures without a lock.
  std::vector<std::exception_ptr> failures(parts);
  const auto run = [&](std::size_t part) {
    try {
      work(part, begin_of(part), begin_of(part + 1));
    } catch (...) {
      failures[part] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  std::size_t started = 1;
  try {
    threads.reserve(parts - 1);
    for (; started < parts; ++started) threads.emplace_back(run, started);
  } catch (const std::exception&) {
    // No more threads (or no room to note them): the rest run here.
  }
  run(0);
  for (std::size_t part = started; part < parts; ++part) run(part);
  // Joined before any rethrow, since the threads use this frame's locals.
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

void AtOnce(std::size_t count, const std::function<void(std::size_t job)>& job) {
  if (count == 0) return;
  ForEachPart(count, count, [&job](std::size_t part, std::size_t, std::size_t) { job(part); });
}
