#include "report_release.h"

#include <system_error>
#include <utility>

ReportReleaser::~ReportReleaser() { Wait(); }

void ReportReleaser::Release(CallGraph graph) {
  Wait();
  if (!graph.first) return;
  try {
    worker_ =
        std::thread([gone = std::move(graph)]() mutable { CallGraph freed = std::move(gone); });
  } catch (const std::system_error&) {
    // The callable, and the report with it, has gone with the failed start.
  }
}

void ReportReleaser::Wait() {
  if (worker_.joinable()) worker_.join();
}
