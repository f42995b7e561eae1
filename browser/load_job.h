// A report read on a worker thread for the browser: what the dialog's thread
// hands the worker, and what it finds there once the read has ended.
#pragma once

#include <memory>
#include <string>
#include <thread>

#include "call_graph_reader.h"
#include "comparison.h"
#include "read_progress.h"

struct LoadJob {
  std::string path;       // the report, UTF-8
  ReadProgress progress;  // how far the read is, and the request to stop it
  // The read's end: written by the worker, read by the dialog's thread only
  // after wait_for_load.
  ReadResult result;
  // The comparison the worker makes once the report is read whole, so the
  // dialog's thread never waits for one: the report read against
  // `compare_base` (the base report held while another is opened), or
  // `compare_new` (the report on show) against the one read as its base.
  // They stay as they are while the job runs: the commands that would
  // change them wait for the read. The comparison is stopped by
  // progress.cancel as the read is; `compared` says it was made whole. Its
  // graph pointers name the job's graph until it moves (AdoptComparison).
  const CallGraph* compare_base = nullptr;
  const CallGraph* compare_new = nullptr;
  Comparison comparison;
  bool compared = false;
  // The thread reading it, where the dialog runs one (the in-memory dialog
  // of the tests reads on its own thread).
  std::thread worker;

  LoadJob() = default;
  LoadJob(const LoadJob&) = delete;
  LoadJob& operator=(const LoadJob&) = delete;
  // Stops and waits for a worker still reading, so a job never outlives it.
  ~LoadJob();
};

// The worker's whole work: reads `job.path` into `job.result`, updating and
// obeying `job.progress`, then makes the comparison the job asks for. A read
// or comparison cancelled leaves kCancelled and frees the report here, on
// the worker.
void RunLoadJob(LoadJob& job);

// The read in progress, between its start and its end.
struct LoadInProgress {
  std::unique_ptr<LoadJob> job;  // nullptr when no report is being read
  std::string name;              // the report's file name, as the caption names it
  int percent_shown = -1;        // the percent the caption shows; -1 for none
  bool as_base = false;          // read as the base report to compare against, not to show
};
