// The diff writers' text made on several threads: the functions are cut into
// runs, each run's text is made on a worker and the runs are handed to the
// sink in order, so the output is the one a single pass would write.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "chunked_output.h"
#include "parallel_parts.h"
#include "parted_output.h"

// Makes the text of items [begin, end) at the end of `out`.
using RunFormatter = PartText;

// Hands the text of items [0, count) to `sink`, in order, a run of
// `run_items` items at a time: made by `format` on up to `threads` threads
// while this thread writes the runs made (WriteInParts, parted_output.h), so
// the text in memory stays a few runs whatever the output's size. With
// fewer than two runs or threads, it is all made here, run by run. An
// exception thrown by `format` on any thread is thrown here once the others
// have stopped.
void WriteRuns(std::size_t count, std::size_t run_items, int threads, const RunFormatter& format,
               const OutputSink& sink);

// The threads the writers may use: the cores this process may run on, at
// most kMostWriterThreads.
int WriterThreads();
inline constexpr int kMostWriterThreads = 8;

// The functions of one run of the diff writers: a few hundred KB of text.
inline constexpr std::size_t kDiffRunFunctions = 256;
