// The browser's side of its process-wide state, for the browser's own files:
// how the list on show is replaced, retired and released, and what the report
// on show holds. browser.h has the part that start-up and the dialog see.
#pragma once

#include <cstdint>
#include <string>

#include "browser.h"
#include "function_list.h"

// Makes `list` the list on show. The list shown before is retired, not
// released: list items and the current function may still point into it
// until the next refill has emptied the lists.
void ReplaceLoadedList(FunctionElement* list);

// Hands the list on show to the caller and forgets it.
FunctionElement* TakeLoadedList();

void SetCurrentFunction(const FunctionElement* function);

// For a refill, once the lists are empty: forgets the current function,
// releases the retired lists and notes the entries of the list on show.
void BeginShowingLoadedList();

// Whether the report on show (as of the last refill) has an entry of its own
// for gprof index `index`, i.e. a primary line; constant time on average.
bool HasOwnEntry(std::int32_t index);

// The program that Run is waiting for, between its start and its end.
struct RunInProgress {
  std::string name;             // what runs, as the caption names it; "" when nothing runs
  bool stop_requested = false;  // the user chose to stop it
};

RunInProgress& CurrentRun();

// The runner, as handed to SetProgramRunner.
const ProgramRunner& ProgramRunnerInUse();
