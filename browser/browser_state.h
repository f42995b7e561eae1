// The browser: everything the "Function Call Tree" dialog keeps between its
// events (the report on show, the base report it is compared against, the
// function chosen last, navigation, Run's program and the read in progress)
// and the dialog's operations (its port). Made when the dialog is made,
// handed to every event, gone with the dialog.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "call_graph.h"
#include "comparison.h"
#include "dialog_port.h"
#include "dropped_notes.h"
#include "list_order.h"
#include "load_job.h"
#include "navigation.h"
#include "propagation.h"
#include "report_release.h"
#include "run_command.h"

// How Run starts programs: runner/'s RunCommand and FindHelperProgram in the
// program, a stand-in that a test scripts in tests.
struct ProgramRunner {
  RunResult (*run_command)(const RunRequest& request);
  std::string (*find_helper_program)(const std::string& name);
};

// The reports named at start-up (UTF-8; "" for none), read once the dialog
// is up: the base report first (--base), then the report.
struct StartUpReports {
  std::string report;
  std::string base;
};

// The base report and its comparison with the report on show.
struct ShownComparison {
  CallGraph base;         // the base report, read whole; `comparison` points into it
  std::string base_path;  // where it was read from
  Comparison comparison;  // base against the report on show; empty while none is on show
  // The record of each entry of the report on show that has one, by entry.
  std::unordered_map<const FunctionElement*, const FunctionComparison*> by_entry;
};

// The program that Run is waiting for, between its start and its end.
struct RunInProgress {
  std::string name;             // what runs, as the caption names it; "" when nothing runs
  bool stop_requested = false;  // the user chose to stop it
};

// The characters of the widest calls text among the items of each list, as
// the lists were last filled: the calls columns are sized for it
// (list_figures.h), so that the figures of every item stand in line.
struct CallsColumnRoom {
  std::size_t functions = 0;
  std::size_t parents = 0;
  std::size_t children = 0;
};

// The report, its comparison and the function chosen change only through
// the functions below, which keep them in step.
struct Browser {
  Browser(DialogPort& dialog_port, const ProgramRunner& program_runner, StartUpReports named = {});
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;
  ~Browser() = default;

  DialogPort& port;                                   // the dialog's operations, over its window
  ProgramRunner runner;                               // how Run starts programs
  CallGraph report;                                   // the report on show
  ReportWaypoints report_waypoints;                   // of its list, from the last refill; or none
  std::string report_path;                            // where it was read from; "" for none
  std::unique_ptr<ShownComparison> comparison;        // the base report, if any
  const FunctionElement* current_function = nullptr;  // last chosen in Functions
  std::vector<CallGraph> retired_reports;             // replaced reports the lists may still show
  ReportReleaser releaser;                            // frees the reports no longer shown
  NavigationState navigation;                         // Functions as listed, history, type-ahead
  CallsColumnRoom calls_room;                         // widest calls texts of the lists' items
  ListOrders orders;                                  // the lists' sorts and their gone rows
  bool short_names = false;                           // Ctrl+N: names shown short (shown_names.h)
  RunInProgress run;                                  // what Run waits for, if anything
  StartUpReports when_shown;                          // named at start-up and not yet read
  // gprof's propagation over `report`, worked out at the first call tree
  // asked for (call_tree_view.h) and dropped with the report; nullptr till then.
  std::unique_ptr<Propagation> estimate;
  // Reads stopped as the dialog ends, not waited for (KeepStoppedLoad);
  // after the reports they may compare with, so they are joined before
  // those go.
  std::vector<std::unique_ptr<LoadJob>> stopped_loads;
  // The report being read, if any (load_events.h). Last, so that it goes
  // first: a read still under way is stopped before the reports go.
  LoadInProgress load;
};

// Makes `graph`, read from `path` (UTF-8; "" when it has no file), the report
// on show; with a base report it is compared against that base from now on.
// The report shown before is retired, not released: list items and the
// current function may still point into it until the next refill has
// emptied the lists (BeginShowingReport).
void ShowReport(Browser& browser, CallGraph graph, const std::string& path);
// The same with the comparison of the base report held with `graph` made
// already (on the load worker), rather than made here.
void ShowReport(Browser& browser, CallGraph graph, const std::string& path, Comparison&& compared);

// Hands the report on show to the caller and forgets it. A base report stays,
// compared against nothing until the next report goes on show.
CallGraph TakeReport(Browser& browser);

// Makes `base`, read from `path`, the base report: the report on show, and
// every report shown after it, is compared against it (compare/'s
// CompareGraphs) until the comparison ends (Ctrl+B, Close File). Replaces a
// base held before.
void SetBaseReport(Browser& browser, CallGraph base, const std::string& path);
// The same with the comparison of `base` with the report on show made
// already (on the load worker).
void SetBaseReport(Browser& browser, CallGraph base, const std::string& path,
                   Comparison&& compared);

// Forgets the base report: the report on show is compared with nothing.
void DropBaseReport(Browser& browser);

// The record of `entry`, an entry of the report on show, in the comparison;
// nullptr without a base report, and for an entry of another report.
const FunctionComparison* ComparisonOf(const Browser& browser, const FunctionElement* entry);

// For a refill, once the lists are empty: forgets the current function and
// releases the retired reports.
void BeginShowingReport(Browser& browser);

// Keeps `job`, asked to stop, until the Browser ends (or the process, which
// calltree.exe ends at once after the dialog) rather than waiting for its
// worker now: Exit does not wait for a read or a comparison to notice, nor
// for a large report to be freed.
void KeepStoppedLoad(Browser& browser, std::unique_ptr<LoadJob> job);
