/*
 * Cuts items into runs and hands the run boundaries to the parts writer.
 */
#include "diff_runs.h"

#include <algorithm>
#include <vector>

void WriteRuns(std::size_t count, std::size_t run_items, int threads, const RunFormatter& format,
               const OutputSink& sink) {
  // With runs of 0 items the loop below would not advance.
  run_items = std::max<std::size_t>(run_items, 1);
  std::vector<std::size_t> starts;
  for (std::size_t begin = 0; begin < count; begin += run_items) starts.push_back(begin);
  // Closes the last, perhaps shorter run: 600 items by 256 give 0, 256, 512, 600.
  starts.push_back(count);
  PartPlan plan;
  plan.threads = threads < 2 ? 1 : static_cast<std::size_t>(threads);
  WriteTextInParts(sink, starts, plan, format);
}

int WriterThreads() { return std::min(UsableCores(), kMostWriterThreads); }
