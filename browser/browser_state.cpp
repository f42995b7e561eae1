// The process-wide browser state: the module instance, the report on show, the
// function chosen last, the base report it is compared against, and what
// belongs to them.
#include <memory>
#include <utility>
#include <vector>

#include "browser.h"
#include "browser_state.h"

namespace {

struct BrowserState {
  void* instance = nullptr;                           // module instance, from start-up
  CallGraph loaded_list;                              // the report on show
  std::string loaded_path;                            // where it was read from
  std::unique_ptr<ShownComparison> comparison;        // the base report, if any
  const FunctionElement* current_function = nullptr;  // last chosen in Functions
  std::vector<CallGraph> retired_lists;               // replaced reports the lists may still show
  RunInProgress run;                                  // what Run waits for, if anything
  LoadInProgress load;                                // the report being read, if any
  // Reads stopped as the program ends, not waited for; after the reports
  // they may compare with, so they are joined before those go.
  std::vector<std::unique_ptr<LoadJob>> stopped_loads;
  std::string load_when_shown;  // named at start-up, read once shown
  std::string base_when_shown;  // the same for its base report (--base)
  CallsColumnRoom calls_room;   // widest calls texts of the lists' items
  ProgramRunner runner{};       // how Run starts programs, from SetProgramRunner
};

BrowserState& State() {
  static BrowserState state;
  return state;
}

void ReleaseRetiredLists(BrowserState& state) {
  std::vector<CallGraph>().swap(state.retired_lists);
}

// Compares the base report with the report on show, afresh: the records of
// the report shown before point into a report that is going.
// Makes `comparison`, of the base report with the report on show, the one
// shown: its graph pointers name the graphs where they are held now (it may
// have been made on the load worker, before they moved here).
void Adopt(BrowserState& state, Comparison comparison) {
  ShownComparison& shown = *state.comparison;
  shown.by_entry.clear();
  shown.comparison = std::move(comparison);
  shown.comparison.base_graph = &shown.base;
  shown.comparison.new_graph = &state.loaded_list;
  shown.by_entry.reserve(shown.comparison.functions.size());
  for (const FunctionComparison& function : shown.comparison.functions) {
    if (function.new_entry) shown.by_entry.emplace(function.new_entry, &function);
  }
}

void Recompare(BrowserState& state) {
  ShownComparison& shown = *state.comparison;
  shown.by_entry.clear();
  shown.comparison = Comparison{};
  if (!state.loaded_list.first) return;
  Adopt(state, CompareGraphs(shown.base, state.loaded_list));
}

}  // namespace

void SetBrowserInstance(void* instance) { State().instance = instance; }

void* BrowserInstance() { return State().instance; }

void SetLoadedList(CallGraph graph, const std::string& path) {
  ReplaceLoadedList(std::move(graph), path);
}

const CallGraph& LoadedGraph() { return State().loaded_list; }

const FunctionElement* LoadedList() { return State().loaded_list.first; }

const FunctionElement* CurrentFunction() { return State().current_function; }

void SetBaseReport(CallGraph base, const std::string& path) {
  BrowserState& state = State();
  auto shown = std::make_unique<ShownComparison>();
  shown->base = std::move(base);
  shown->base_path = path;
  state.comparison = std::move(shown);
  Recompare(state);
}

void SetBaseReport(CallGraph base, const std::string& path, Comparison&& compared) {
  BrowserState& state = State();
  auto shown = std::make_unique<ShownComparison>();
  shown->base = std::move(base);
  shown->base_path = path;
  state.comparison = std::move(shown);
  Adopt(state, std::move(compared));
}

void ReleaseBrowserLists() {
  BrowserState& state = State();
  state.load = LoadInProgress{};  // a read still under way is stopped first
  state.stopped_loads.clear();
  state.current_function = nullptr;
  state.comparison.reset();
  ReleaseRetiredLists(state);
  state.loaded_list = CallGraph{};
  state.loaded_path.clear();
}

void ReplaceLoadedList(CallGraph graph, const std::string& path) {
  BrowserState& state = State();
  if (state.loaded_list.first) state.retired_lists.push_back(std::move(state.loaded_list));
  state.loaded_list = std::move(graph);
  state.loaded_path = path;
  if (state.comparison) Recompare(state);
}

void ReplaceLoadedList(CallGraph graph, const std::string& path, Comparison&& compared) {
  BrowserState& state = State();
  if (state.loaded_list.first) state.retired_lists.push_back(std::move(state.loaded_list));
  state.loaded_list = std::move(graph);
  state.loaded_path = path;
  if (state.comparison) Adopt(state, std::move(compared));
}

CallGraph TakeLoadedList() {
  BrowserState& state = State();
  CallGraph taken = std::exchange(state.loaded_list, CallGraph{});
  state.loaded_path.clear();
  if (state.comparison) Recompare(state);
  return taken;
}

const std::string& LoadedReportPath() { return State().loaded_path; }

const ShownComparison* ComparisonOnShow() { return State().comparison.get(); }

const FunctionComparison* ComparisonOf(const FunctionElement* entry) {
  const ShownComparison* shown = State().comparison.get();
  if (!shown || !entry) return nullptr;
  const auto found = shown->by_entry.find(entry);
  return found == shown->by_entry.end() ? nullptr : found->second;
}

void DropBaseReport() { State().comparison.reset(); }

void SetCurrentFunction(const FunctionElement* function) { State().current_function = function; }

void BeginShowingLoadedList() {
  BrowserState& state = State();
  state.current_function = nullptr;
  ReleaseRetiredLists(state);
}

RunInProgress& CurrentRun() { return State().run; }

LoadInProgress& CurrentLoad() { return State().load; }

CallsColumnRoom& WidestCallsTexts() { return State().calls_room; }

std::string& ReportToLoadWhenShown() { return State().load_when_shown; }

std::string& BaseToLoadWhenShown() { return State().base_when_shown; }

void KeepStoppedLoad(std::unique_ptr<LoadJob> job) {
  State().stopped_loads.push_back(std::move(job));
}

void SetProgramRunner(const ProgramRunner& runner) { State().runner = runner; }

const ProgramRunner& ProgramRunnerInUse() { return State().runner; }
