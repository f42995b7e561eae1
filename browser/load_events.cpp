// A report read on a worker while the dialog answers: its start, progress,
// cancel and end.
#include "load_events.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "browser.h"
#include "browser_events.h"
#include "browser_state.h"
#include "browser_texts.h"
#include "control_ids.h"
#include "load_job.h"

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
void EndLoading(DialogHandle dialog) {
  CurrentLoad() = LoadInProgress{};
  ShowBrowserCaption(dialog);
  for (const int button : kWaitingButtons) EnableControl(dialog, button, true);
}

// Starts reading `path`, to show it or (`as_base`) to compare against it.
void StartRead(DialogHandle dialog, const std::string& path, bool as_base) {
  LoadInProgress& load = CurrentLoad();
  load.job = std::make_unique<LoadJob>();
  load.job->path = path;
  load.name = FileNameOf(path);
  load.percent_shown = -1;
  load.as_base = as_base;
  // The comparison the read report takes part in is made on the worker too.
  // What it compares with stays put until the read ends: Open File, Run
  // and Ctrl+B wait, and Close File stops the read.
  if (as_base) {
    if (LoadedList() != nullptr) load.job->compare_new = &LoadedGraph();
  } else if (const ShownComparison* shown = ComparisonOnShow()) {
    load.job->compare_base = &shown->base;
  }
  SetDialogCaption(dialog, LoadingCaption(load.name, -1).c_str());
  for (const int button : kWaitingButtons) EnableControl(dialog, button, false);
  // The button just pressed is disabled now, and a disabled control cannot
  // keep the keyboard.
  FocusControl(dialog, IDC_FUNCTIONS);
  StartLoad(dialog, *load.job);
}

}  // namespace

bool LoadIsInProgress() { return CurrentLoad().job != nullptr; }

void StartLoading(DialogHandle dialog, const std::string& path) { StartRead(dialog, path, false); }

void StartLoadingBase(DialogHandle dialog, const std::string& path) {
  StartRead(dialog, path, true);
}

void OnLoadProgress(DialogHandle dialog) {
  LoadInProgress& load = CurrentLoad();
  if (!load.job || load.job->progress.cancel) return;
  const int percent = PercentRead(load.job->progress);
  if (percent == load.percent_shown) return;
  load.percent_shown = percent;
  SetDialogCaption(dialog, LoadingCaption(load.name, percent).c_str());
}

void OnLoadEnded(DialogHandle dialog) {
  if (!LoadIsInProgress()) return;
  const std::unique_ptr<LoadJob> job = std::move(CurrentLoad().job);
  const bool as_base = CurrentLoad().as_base;
  WaitForLoad(dialog, *job);
  // A cancel that came after the last block was read lets the report go
  // all the same, as the user asked.
  const bool cancelled = job->progress.cancel;
  if (cancelled || job->result.status != ReadStatus::kRead) {
    // The caption and buttons first: a box is about a read that is over.
    EndLoading(dialog);
    CallGraph unused;
    if (!cancelled) TakeReadReport(job->path.c_str(), std::move(job->result), unused);
  } else if (as_base) {
    // Made on the worker against the report on show, which is still the
    // one it was made for; with none on show there is nothing to compare.
    if (job->compared && job->compare_new == &LoadedGraph() && LoadedList() != nullptr) {
      SetBaseReport(std::move(job->result.graph), job->path, std::move(job->comparison));
    } else {
      SetBaseReport(std::move(job->result.graph), job->path);
    }
    EndLoading(dialog);
    ShowComparisonChanged(dialog);
  } else {
    // The report shown until now is released silently by the refill. The
    // lists are full before the caption says the read is over.
    const ShownComparison* shown = ComparisonOnShow();
    if (shown != nullptr && job->compared && job->compare_base == &shown->base) {
      ReplaceLoadedList(std::move(job->result.graph), job->path, std::move(job->comparison));
    } else {
      ReplaceLoadedList(std::move(job->result.graph), job->path);
    }
    ShowHints(dialog);
    Refill(dialog);
    QueueFunctionsSelectionChange(dialog);
    EndLoading(dialog);
  }
  StartLoadNamedAtStartUp(dialog);
}

bool CancelLoad(DialogHandle dialog) {
  LoadInProgress& load = CurrentLoad();
  if (!load.job) return true;
  load.job->progress.cancel = true;
  SetDialogCaption(dialog, StoppingLoadCaption(load.name).c_str());
  return true;
}

void StopLoadNow(DialogHandle /*dialog*/) {
  LoadInProgress& load = CurrentLoad();
  if (!load.job) return;
  load.job->progress.cancel = true;
  // Not waited for: the worker may be past the last block, finishing the
  // report or freeing it, and the program is ending. The job stays until
  // then, as the worker uses it; its end message finds no read and does
  // nothing.
  KeepStoppedLoad(std::move(load.job));
  CurrentLoad() = LoadInProgress{};
}

void LoadWhenShown(const std::string& path) { ReportToLoadWhenShown() = path; }

void LoadBaseWhenShown(const std::string& path) { BaseToLoadWhenShown() = path; }

void StartLoadNamedAtStartUp(DialogHandle dialog) {
  const std::string base = std::exchange(BaseToLoadWhenShown(), std::string());
  if (!base.empty()) {
    StartLoadingBase(dialog, base);
    return;
  }
  const std::string path = std::exchange(ReportToLoadWhenShown(), std::string());
  if (!path.empty()) StartLoading(dialog, path);
}
