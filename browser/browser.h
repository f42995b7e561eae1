// The browser logic behind the "Function Call Tree" dialog: what each event
// does to the lists and texts. The dialog procedure only unpacks messages and
// calls these; everything reaches the window through dialog_ops.h.
#pragma once

#include <string>

#include "call_graph_reader.h"
#include "dialog_ops.h"
#include "function_list.h"
#include "run_command.h"

// The process-wide browser state.
void SetBrowserInstance(void* instance);  // the module instance, from start-up
void* BrowserInstance();

// How Run starts programs: runner/'s RunCommand and FindHelperProgram in the
// program, a stand-in that a test scripts in tests.
struct ProgramRunner {
  RunResult (*run_command)(const RunRequest& request);
  std::string (*find_helper_program)(const std::string& name);
};
// The runner Run uses from now on; from start-up, before the dialog opens.
void SetProgramRunner(const ProgramRunner& runner);
// The report on show, read from `path` (UTF-8; "" when it has no file); the
// browser owns it. A report it replaces is released, silently, by the next
// Refill (the lists may still point into it until then).
void SetLoadedList(CallGraph graph, const std::string& path);
const CallGraph& LoadedGraph();
const FunctionElement* LoadedList();       // its function list: LoadedGraph().first
const FunctionElement* CurrentFunction();  // last chosen in Functions, or nullptr
// The base report, read from `path`: the report on show, and every report
// shown after it, is compared against it (compare/'s CompareGraphs) until
// the comparison ends (Ctrl+B, Close File). Replaces a base held before.
void SetBaseReport(CallGraph base, const std::string& path);

// Releases the report on show and every one replaced since the last refill,
// writing nothing; the browser then holds no list. For the end of the process
// (after the dialog has ended) and for tests, so nothing is left allocated.
void ReleaseBrowserLists();

// How a command arrived from a control.
enum class CommandKind {
  kListSelectionChange,  // a list's selection-change notification
  kListDoubleClick,      // a double-click on a list's item
  kEscapeKey,            // Escape, which the dialog turns into Exit's command
  kOther,                // a button press, or any other notification
};

// Reads the report at `path` (UTF-8) for the browser. kRead with the new
// report in `graph` (with no list for a call graph with no entries);
// otherwise a message box ("Error") has said why ("Can not open PATH: it is
// a folder", "No call graph found in PATH", "PATH changed while it was
// read"), nothing was kept of the report and `graph` is as it was.
ReadStatus LoadReport(const char* path, CallGraph& graph);

// The creation of the dialog: refills the lists and, when a report is on
// show, queues the choice of its first function, as after Open File; then
// starts reading the report named by LoadWhenShown (load_events.h), if any.
// Returns the dialog procedure's answer (false: the focus has been placed).
bool OnDialogCreated(DialogHandle dialog);

// The creation and the refills queued by QueueRefill: refills the lists. Returns the
// dialog procedure's answer (false: the focus has been placed).
bool Refill(DialogHandle dialog);

// The dialog has been resized: the panels' texts are fitted to their new
// width again (names cut with "…" where they would hide the counts).
void OnDialogResized(DialogHandle dialog);

// A command from control `control_id`; returns the dialog procedure's answer:
// true when handled, false otherwise (and for Open File).
bool HandleCommand(DialogHandle dialog, int control_id, CommandKind kind);
