#include "diff_runs.h"

#include "call_graph_reader.h"
#include "parallel_parts.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The runs between the workers and the writing thread.
struct RunQueue {
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t runs = 0;        // how many there are
  std::size_t next_claim = 0;  // the next run a worker takes
  std::size_t next_write = 0;  // the next run to be written
  // Run k waits in slot k % slots.size() until it is written.
  std::vector<std::string> slots;
  std::vector<bool> ready;
  std::exception_ptr failure;  // the first a worker met; the others stop
  bool stopped = false;        // the writing thread gave up
};

void MakeRuns(RunQueue& queue, std::size_t count, std::size_t run_items,
              const RunFormatter& format) {
  std::string text;
  for (;;) {
    std::size_t run = 0;
    {
      std::unique_lock<std::mutex> lock(queue.mutex);
      queue.changed.wait(lock, [&queue] {
        return queue.failure || queue.stopped || queue.next_claim >= queue.runs ||
               queue.next_claim < queue.next_write + queue.slots.size();
      });
      if (queue.failure || queue.stopped || queue.next_claim >= queue.runs) return;
      run = queue.next_claim++;
    }
    try {
      text.clear();
      const std::size_t begin = run * run_items;
      format(begin, std::min(count, begin + run_items), text);
    } catch (...) {
      const std::lock_guard<std::mutex> lock(queue.mutex);
      if (!queue.failure) queue.failure = std::current_exception();
      queue.changed.notify_all();
      return;
    }
    const std::lock_guard<std::mutex> lock(queue.mutex);
    const std::size_t slot = run % queue.slots.size();
    // The slot's emptied buffer comes back for the next run, its room kept.
    queue.slots[slot].swap(text);
    queue.ready[slot] = true;
    queue.changed.notify_all();
  }
}

// Ends the workers: they stop at their next look at the queue.
void StopWorkers(RunQueue& queue, std::vector<std::thread>& workers) {
  {
    const std::lock_guard<std::mutex> lock(queue.mutex);
    queue.stopped = true;
    queue.changed.notify_all();
  }
  for (std::thread& worker : workers) worker.join();
}

}  // namespace

void WriteRuns(std::size_t count, std::size_t run_items, int threads, const RunFormatter& format,
               const OutputSink& sink) {
  run_items = std::max<std::size_t>(run_items, 1);
  const std::size_t runs = (count + run_items - 1) / run_items;
  RunQueue queue;
  queue.runs = runs;
  std::vector<std::thread> workers;
  if (runs >= 2 && threads >= 2) {
    const auto wanted = static_cast<std::size_t>(threads - 1);
    const std::size_t count_of_workers = std::min(wanted, runs);
    queue.slots.resize(2 * count_of_workers);
    queue.ready.assign(queue.slots.size(), false);
    try {
      for (std::size_t i = 0; i < count_of_workers; ++i) {
        workers.emplace_back(MakeRuns, std::ref(queue), count, run_items, std::cref(format));
      }
    } catch (const std::system_error&) {
      // Fewer threads than asked: those started make every run.
    }
  }
  if (workers.empty()) {
    std::string text;
    for (std::size_t begin = 0; begin < count; begin += run_items) {
      text.clear();
      format(begin, std::min(count, begin + run_items), text);
      sink(text);
    }
    return;
  }
  std::string writing;
  try {
    for (std::size_t run = 0; run < runs; ++run) {
      {
        std::unique_lock<std::mutex> lock(queue.mutex);
        const std::size_t slot = run % queue.slots.size();
        queue.changed.wait(lock, [&queue, slot] { return queue.failure || queue.ready[slot]; });
        if (queue.failure) break;
        writing.swap(queue.slots[slot]);
        queue.ready[slot] = false;
        queue.next_write = run + 1;
        queue.changed.notify_all();
      }
      sink(writing);
      writing.clear();
    }
  } catch (...) {
    StopWorkers(queue, workers);
    throw;
  }
  StopWorkers(queue, workers);
  if (queue.failure) std::rethrow_exception(queue.failure);
}

int WriterThreads() { return std::min(UsableCores(), kMostWriterThreads); }

void AtOnce(std::size_t count, const std::function<void(std::size_t job)>& job) {
  std::vector<std::exception_ptr> failures(count);
  const auto run = [&job, &failures](std::size_t j) {
    try {
      job(j);
    } catch (...) {
      failures[j] = std::current_exception();
    }
  };
  std::vector<std::thread> workers;
  std::size_t started = 1;
  try {
    for (; started < count; ++started) workers.emplace_back(run, started);
  } catch (const std::system_error&) {
    // The jobs without a thread run here.
  }
  if (count > 0) run(0);
  for (std::size_t rest = started; rest < count; ++rest) run(rest);
  for (std::thread& worker : workers) worker.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}
