#include "load_job.h"

#include <new>

LoadJob::~LoadJob() {
  if (!worker.joinable()) return;
  progress.cancel = true;
  worker.join();
}

void RunLoadJob(LoadJob& job) {
  // The reader answers memory running out inside the read with kOutOfMemory;
  // this is for what it allocates around it (the path in its messages). On
  // a worker nothing may escape: the thread would end the program.
  try {
    job.result = LoadCallGraph(job.path.c_str(), &job.progress);
    if (job.result.status == ReadStatus::kRead &&
        (job.compare_base != nullptr || job.compare_new != nullptr)) {
      CompareOptions options;
      options.cancel = &job.progress.cancel;
      job.comparison = job.compare_base != nullptr
                           ? CompareGraphs(*job.compare_base, job.result.graph, options)
                           : CompareGraphs(job.result.graph, *job.compare_new, options);
      job.compared = !job.comparison.cancelled;
    }
    if (job.progress.cancel && job.result.status == ReadStatus::kRead) {
      job.comparison = Comparison{};
      job.compared = false;
      job.result = ReadResult{};
      job.result.status = ReadStatus::kCancelled;
    }
  } catch (const std::bad_alloc&) {
    job.comparison = Comparison{};
    job.compared = false;
    job.result = ReadResult{};
    job.result.status = ReadStatus::kOutOfMemory;
    job.result.message = kReadOutOfMemoryMessage;
  }
}
