// Freeing a report the browser no longer shows on a thread of its own: a
// report of a million functions takes a third of a second to free (a heap
// block per name and per element), which Close File and the refill after a
// read would otherwise spend before the window answers again.
#pragma once

#include <thread>

#include "call_graph.h"

class ReportReleaser {
 public:
  ReportReleaser() = default;
  // Waits for the report being freed, if any.
  ~ReportReleaser();
  ReportReleaser(const ReportReleaser&) = delete;
  ReportReleaser& operator=(const ReportReleaser&) = delete;

  // Frees `graph` on a worker, once the one freed before is gone; nothing
  // may point into it any more. Frees it here when no thread can start.
  void Release(CallGraph graph);
  // Returns once no report is being freed.
  void Wait();

 private:
  std::thread worker_;
};
