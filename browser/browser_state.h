// The browser's side of its process-wide state, for the browser's own files:
// how the list on show is replaced, retired and released, and what the report
// on show holds. browser.h has the part that start-up and the dialog see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "browser.h"
#include "call_graph.h"
#include "comparison.h"
#include "load_job.h"

// Makes `graph`, read from `path`, the report on show; with a base report it
// is compared against that base from now on. The report shown before is
// retired, not released: list items and the current function may still
// point into it until the next refill has emptied the lists.
void ReplaceLoadedList(CallGraph graph, const std::string& path);
// The same with the comparison of the base report held with `graph` made
// already (on the load worker), rather than made here.
void ReplaceLoadedList(CallGraph graph, const std::string& path, Comparison&& compared);

// SetBaseReport (browser.h) with the comparison of `base` with the report
// on show made already (on the load worker).
void SetBaseReport(CallGraph base, const std::string& path, Comparison&& compared);

// Hands the report on show to the caller and forgets it. A base report stays,
// compared against nothing until the next report goes on show.
CallGraph TakeLoadedList();

// The path of the report on show, as it was read; "" for none.
const std::string& LoadedReportPath();

// The base report and its comparison with the report on show.
struct ShownComparison {
  CallGraph base;         // the base report, read whole; `comparison` points into it
  std::string base_path;  // where it was read from
  Comparison comparison;  // base against the report on show; empty while none is on show
  // The record of each entry of the report on show that has one, by entry.
  std::unordered_map<const FunctionElement*, const FunctionComparison*> by_entry;
};

// The comparison, or nullptr when the browser holds no base report.
const ShownComparison* ComparisonOnShow();

// The record of `entry`, an entry of the report on show, in the comparison;
// nullptr without a base report, and for an entry of another report.
const FunctionComparison* ComparisonOf(const FunctionElement* entry);

// Forgets the base report: the report on show is compared with nothing.
void DropBaseReport();

void SetCurrentFunction(const FunctionElement* function);

// For a refill, once the lists are empty: forgets the current function and
// releases the retired reports.
void BeginShowingLoadedList();

// The panels as no function is chosen.
void ShowHints(DialogHandle dialog);

// What LoadReport does with a read's result `read` of `path`: kRead with the
// report moved into `graph`; otherwise says why in a box (nothing for a
// cancelled read) and leaves `graph` as it was.
ReadStatus TakeReadReport(const char* path, ReadResult&& read, CallGraph& graph);

// The program that Run is waiting for, between its start and its end.
struct RunInProgress {
  std::string name;             // what runs, as the caption names it; "" when nothing runs
  bool stop_requested = false;  // the user chose to stop it
};

RunInProgress& CurrentRun();

// The characters of the widest calls text among the items of each list, as
// the lists were last filled: the calls columns are sized for it
// (list_figures.h), so that the figures of every item stand in line.
struct CallsColumnRoom {
  std::size_t functions = 0;
  std::size_t parents = 0;
  std::size_t children = 0;
};
CallsColumnRoom& WidestCallsTexts();

// The report being read on a worker, if any (load_events.h), and the one
// named at start-up, to be read once the dialog is up ("" for none).
LoadInProgress& CurrentLoad();
std::string& ReportToLoadWhenShown();
// The base report named at start-up (--base), read before that report.
std::string& BaseToLoadWhenShown();

// Keeps `job`, asked to stop, until ReleaseBrowserLists (or the end of the
// process) rather than waiting for its worker now: Exit does not wait for a
// read or a comparison to notice, nor for a large report to be freed.
void KeepStoppedLoad(std::unique_ptr<LoadJob> job);

// The runner, as handed to SetProgramRunner.
const ProgramRunner& ProgramRunnerInUse();
