// The diff writers' text made on several threads: the functions are cut into
// runs, each run's text is made on a worker and the runs are handed to the
// sink in order, so the output is the one a single pass would write.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "chunked_output.h"

// Makes the text of items [begin, end) at the end of `out`.
using RunFormatter = std::function<void(std::size_t begin, std::size_t end, std::string& out)>;

// Hands the text of items [0, count) to `sink`, in order: runs of
// `run_items` items made by `format` on up to `threads` - 1 workers while
// this thread writes the runs made. At most two runs per worker wait to be
// written, so the text in memory stays a few pieces whatever the output's
// size. With fewer than two runs, or threads below 2, or no thread to be
// had, it is all made here. A std::bad_alloc thrown by `format` on any
// thread is thrown here once the workers have stopped.
void WriteRuns(std::size_t count, std::size_t run_items, int threads, const RunFormatter& format,
               const OutputSink& sink);

// The threads the writers may use: the cores this process may run on, at
// most kMostWriterThreads.
int WriterThreads();
inline constexpr int kMostWriterThreads = 8;

// The functions of one run of the diff writers: a few hundred KB of text.
inline constexpr std::size_t kDiffRunFunctions = 256;

// Runs job(0) .. job(count - 1) at once, job 0 on this thread and each other
// on a thread of its own; those a thread cannot be had for run here after.
// The first exception a job throws is thrown here once all have ended.
void AtOnce(std::size_t count, const std::function<void(std::size_t job)>& job);
