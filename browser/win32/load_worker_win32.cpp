// std::thread rather than _beginthreadex: the mingw-w64 toolchain here has
// the posix thread model, whose std::thread (over winpthreads, linked
// statically like the rest of the runtime) is the same type the portable
// LoadJob holds, and joins and ends as RAII; no handle to close by hand.
#include "load_worker_win32.h"

#include <thread>

#include "load_events.h"
#include "load_job.h"

namespace {

// The dialog's timer while a report is read, and how often it ticks: a few
// times a second, whatever the size of the report.
constexpr UINT_PTR kLoadTimer = 0x4C44;  // "LD"
constexpr UINT kLoadTimerMs = 200;

}  // namespace

namespace win32 {

void StartLoad(HWND window, LoadJob& job) {
  SetTimer(window, kLoadTimer, kLoadTimerMs, nullptr);
  // The worker touches only the job, which outlives it (WaitForLoad joins
  // it before the job goes), and the dialog's handle: a message posted after
  // the dialog has gone is dropped with it.
  job.worker = std::thread([window, &job] {
    RunLoadJob(job);
    PostMessageW(window, kLoadEndedMessage, 0, 0);
  });
}

void WaitForLoad(HWND window, LoadJob& job) {
  KillTimer(window, kLoadTimer);
  if (job.worker.joinable()) job.worker.join();
}

}  // namespace win32

bool HandleLoadMessage(Browser& browser, UINT message, WPARAM wparam) {
  if (message == WM_TIMER && wparam == kLoadTimer) {
    OnLoadProgress(browser);
    return true;
  }
  if (message == kLoadEndedMessage) {
    OnLoadEnded(browser);
    return true;
  }
  return false;
}
