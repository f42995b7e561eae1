// The browser's side of its process-wide state, for the browser's own files:
// how the list on show is replaced, retired and released, and what the report
// on show holds. browser.h has the part that start-up and the dialog see.
#pragma once

#include <cstdint>
#include <string>

#include "browser.h"
#include "call_graph.h"
#include "load_job.h"

// Makes `graph` the report on show. The report shown before is retired, not
// released: list items and the current function may still point into it
// until the next refill has emptied the lists.
void ReplaceLoadedList(CallGraph graph);

// Hands the report on show to the caller and forgets it.
CallGraph TakeLoadedList();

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

// The report being read on a worker, if any (load_events.h), and the one
// named at start-up, to be read once the dialog is up ("" for none).
LoadInProgress& CurrentLoad();
std::string& ReportToLoadWhenShown();

// The runner, as handed to SetProgramRunner.
const ProgramRunner& ProgramRunnerInUse();
