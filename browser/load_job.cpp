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
  } catch (const std::bad_alloc&) {
    job.result = ReadResult{};
    job.result.status = ReadStatus::kOutOfMemory;
    job.result.message = kReadOutOfMemoryMessage;
  }
}
