#include "load_job.h"

LoadJob::~LoadJob() {
  if (!worker.joinable()) return;
  progress.cancel = true;
  worker.join();
}

void RunLoadJob(LoadJob& job) { job.result = LoadCallGraph(job.path.c_str(), &job.progress); }
