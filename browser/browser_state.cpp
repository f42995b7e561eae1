// The process-wide browser state: the module instance, the report on show, the
// function chosen last, and what belongs to them.
#include <utility>
#include <vector>

#include "browser.h"
#include "browser_state.h"

namespace {

struct BrowserState {
  void* instance = nullptr;                           // module instance, from start-up
  CallGraph loaded_list;                              // the report on show
  const FunctionElement* current_function = nullptr;  // last chosen in Functions
  std::vector<CallGraph> retired_lists;               // replaced reports the lists may still show
  RunInProgress run;                                  // what Run waits for, if anything
  LoadInProgress load;                                // the report being read, if any
  std::string load_when_shown;                        // named at start-up, read once shown
  ProgramRunner runner{};  // how Run starts programs, from SetProgramRunner
};

BrowserState& State() {
  static BrowserState state;
  return state;
}

void ReleaseRetiredLists(BrowserState& state) {
  std::vector<CallGraph>().swap(state.retired_lists);
}

}  // namespace

void SetBrowserInstance(void* instance) { State().instance = instance; }

void* BrowserInstance() { return State().instance; }

void SetLoadedList(CallGraph graph) { ReplaceLoadedList(std::move(graph)); }

const CallGraph& LoadedGraph() { return State().loaded_list; }

const FunctionElement* LoadedList() { return State().loaded_list.first; }

const FunctionElement* CurrentFunction() { return State().current_function; }

void ReleaseBrowserLists() {
  BrowserState& state = State();
  state.load = LoadInProgress{};  // a read still under way is stopped first
  state.current_function = nullptr;
  ReleaseRetiredLists(state);
  state.loaded_list = CallGraph{};
}

void ReplaceLoadedList(CallGraph graph) {
  BrowserState& state = State();
  if (state.loaded_list.first) state.retired_lists.push_back(std::move(state.loaded_list));
  state.loaded_list = std::move(graph);
}

CallGraph TakeLoadedList() { return std::exchange(State().loaded_list, CallGraph{}); }

void SetCurrentFunction(const FunctionElement* function) { State().current_function = function; }

void BeginShowingLoadedList() {
  BrowserState& state = State();
  state.current_function = nullptr;
  ReleaseRetiredLists(state);
}

RunInProgress& CurrentRun() { return State().run; }

LoadInProgress& CurrentLoad() { return State().load; }

std::string& ReportToLoadWhenShown() { return State().load_when_shown; }

void SetProgramRunner(const ProgramRunner& runner) { State().runner = runner; }

const ProgramRunner& ProgramRunnerInUse() { return State().runner; }
