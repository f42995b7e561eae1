// A report read on a worker while the dialog answers: its start, progress,
// cancel and end.
#include "load_events.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "browser_state.h"
#include "browser_texts.h"
#include "control_ids.h"
#include "list_events.h"
#include "load_job.h"
#include "report_display.h"

namespace {

// The buttons that would start other work while the report is read. Close
// File stays: it stops the read.
constexpr int kWaitingButtons[] = {IDC_OPEN_FILE, IDC_RUN};

// The whole percent of the report read so far, or -1 while its size is unknown.
int PercentRead(const ReadProgress& progress) {
  const std::uint64_t total = progress.total_bytes;
  if (total == 0) return -1;
  const std::uint64_t read = std::min<std::uint64_t>(progress.bytes_read, total);
  return static_cast<int>(read * 100 / total);
}

// The dialog as before the read; the read is forgotten.
void EndLoading(Browser& browser) {
  browser.load = LoadInProgress{};
  ShowBrowserCaption(browser);
  for (const int button : kWaitingButtons) browser.port.EnableControl(button, true);
}

// Starts reading `path`, to show it or (`as_base`) to compare against it.
void StartRead(Browser& browser, const std::string& path, bool as_base) {
  LoadInProgress& load = browser.load;
  load.job = std::make_unique<LoadJob>();
  load.job->path = path;
  load.name = FileNameOf(path);
  load.percent_shown = -1;
  load.as_base = as_base;
  // The comparison the read report takes part in is made on the worker too.
  // What it compares with stays put until the read ends: Open File, Run
  // and Ctrl+B wait, and Close File stops the read.
  if (as_base) {
    if (browser.report.first != nullptr) load.job->compare_new = &browser.report;
  } else if (const ShownComparison* shown = browser.comparison.get()) {
    load.job->compare_base = &shown->base;
  }
  browser.port.SetDialogCaption(LoadingCaption(load.name, -1).c_str());
  for (const int button : kWaitingButtons) browser.port.EnableControl(button, false);
  // The button just pressed is disabled now, and a disabled control cannot
  // keep the keyboard.
  browser.port.FocusControl(IDC_FUNCTIONS);
  browser.port.StartLoad(*load.job);
}

}  // namespace

bool LoadIsInProgress(const Browser& browser) { return browser.load.job != nullptr; }

void StartLoading(Browser& browser, const std::string& path) { StartRead(browser, path, false); }

void StartLoadingBase(Browser& browser, const std::string& path) { StartRead(browser, path, true); }

void OnLoadProgress(Browser& browser) {
  LoadInProgress& load = browser.load;
  if (!load.job || load.job->progress.cancel) return;
  const int percent = PercentRead(load.job->progress);
  if (percent == load.percent_shown) return;
  load.percent_shown = percent;
  browser.port.SetDialogCaption(LoadingCaption(load.name, percent).c_str());
}

void OnLoadEnded(Browser& browser) {
  if (!LoadIsInProgress(browser)) return;
  const std::unique_ptr<LoadJob> job = std::move(browser.load.job);
  const bool as_base = browser.load.as_base;
  browser.port.WaitForLoad(*job);
  // A cancel that came after the last block was read lets the report go
  // all the same, as the user asked.
  const bool cancelled = job->progress.cancel;
  if (cancelled || job->result.status != ReadStatus::kRead) {
    // The caption and buttons first: a box is about a read that is over.
    EndLoading(browser);
    CallGraph unused;
    if (!cancelled) TakeReadReport(browser, job->path.c_str(), std::move(job->result), unused);
  } else if (as_base) {
    // Made on the worker against the report on show, which is still the
    // one it was made for; with none on show there is nothing to compare.
    if (job->compared && job->compare_new == &browser.report && browser.report.first != nullptr) {
      SetBaseReport(browser, std::move(job->result.graph), job->path, std::move(job->comparison));
    } else {
      SetBaseReport(browser, std::move(job->result.graph), job->path);
    }
    EndLoading(browser);
    ShowComparisonChanged(browser);
  } else {
    // The report shown until now is released silently by the refill. The
    // lists are full before the caption says the read is over.
    const ShownComparison* shown = browser.comparison.get();
    if (shown != nullptr && job->compared && job->compare_base == &shown->base) {
      ShowReport(browser, std::move(job->result.graph), job->path, std::move(job->comparison));
    } else {
      ShowReport(browser, std::move(job->result.graph), job->path);
    }
    ShowHints(browser);
    RefillLists(browser);
    browser.port.QueueFunctionsSelectionChange();
    EndLoading(browser);
  }
  StartLoadNamedAtStartUp(browser);
}

bool CancelLoad(Browser& browser) {
  LoadInProgress& load = browser.load;
  if (!load.job) return true;
  load.job->progress.cancel = true;
  browser.port.SetDialogCaption(StoppingLoadCaption(load.name).c_str());
  return true;
}

void StopLoadNow(Browser& browser) {
  LoadInProgress& load = browser.load;
  if (!load.job) return;
  load.job->progress.cancel = true;
  // Not waited for: the worker may be past the last block, finishing the
  // report or freeing it, and the program is ending. The job stays until
  // then, as the worker uses it; its end message finds no read and does
  // nothing.
  KeepStoppedLoad(browser, std::move(load.job));
  browser.load = LoadInProgress{};
}

void StartLoadNamedAtStartUp(Browser& browser) {
  const std::string base = std::exchange(browser.when_shown.base, std::string());
  if (!base.empty()) {
    StartLoadingBase(browser, base);
    return;
  }
  const std::string path = std::exchange(browser.when_shown.report, std::string());
  if (!path.empty()) StartLoading(browser, path);
}
