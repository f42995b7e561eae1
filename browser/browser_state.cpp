// The process-wide browser state: the module instance, the list on show, the
// function chosen last, and what belongs to them.
#include <unordered_set>
#include <vector>

#include "browser.h"
#include "browser_state.h"

namespace {

struct BrowserState {
  void* instance = nullptr;                           // module instance, from start-up
  FunctionElement* loaded_list = nullptr;             // the list on show, owned here
  const FunctionElement* current_function = nullptr;  // last chosen in Functions
  std::vector<FunctionElement*> retired_lists;        // replaced lists the lists may still show
  // Indices with a primary line of their own in the list on show, as of the last refill.
  std::unordered_set<std::int32_t> own_entries;
  RunInProgress run;       // what Run waits for, if anything
  ProgramRunner runner{};  // how Run starts programs, from SetProgramRunner
};

BrowserState& State() {
  static BrowserState state;
  return state;
}

void ReleaseRetiredLists(BrowserState& state) {
  for (FunctionElement* list : state.retired_lists) ReleaseFunctionList(list);
  state.retired_lists.clear();
}

}  // namespace

void SetBrowserInstance(void* instance) { State().instance = instance; }

void* BrowserInstance() { return State().instance; }

void SetLoadedList(FunctionElement* list) { ReplaceLoadedList(list); }

FunctionElement* LoadedList() { return State().loaded_list; }

const FunctionElement* CurrentFunction() { return State().current_function; }

void ReleaseBrowserLists() {
  BrowserState& state = State();
  state.current_function = nullptr;
  ReleaseRetiredLists(state);
  ReleaseFunctionList(state.loaded_list);
  state.loaded_list = nullptr;
  state.own_entries.clear();
}

void ReplaceLoadedList(FunctionElement* list) {
  BrowserState& state = State();
  if (list == state.loaded_list) return;
  if (state.loaded_list) state.retired_lists.push_back(state.loaded_list);
  state.loaded_list = list;
}

FunctionElement* TakeLoadedList() {
  BrowserState& state = State();
  FunctionElement* list = state.loaded_list;
  state.loaded_list = nullptr;
  return list;
}

void SetCurrentFunction(const FunctionElement* function) { State().current_function = function; }

void BeginShowingLoadedList() {
  BrowserState& state = State();
  state.current_function = nullptr;
  ReleaseRetiredLists(state);
  state.own_entries.clear();
  for (const FunctionElement* element = state.loaded_list; element; element = element->next) {
    if (element->primary_read) state.own_entries.insert(element->index);
  }
}

bool HasOwnEntry(std::int32_t index) { return State().own_entries.count(index) != 0; }

RunInProgress& CurrentRun() { return State().run; }

void SetProgramRunner(const ProgramRunner& runner) { State().runner = runner; }

const ProgramRunner& ProgramRunnerInUse() { return State().runner; }
