// The call tree view on a generated report of a million functions: the
// first Ctrl+D (the propagation worked out, then the tree from the roots
// made and its single root, if one, opened), a later Ctrl+D on the kept
// propagation, and "*" down the hottest path, each timed in the same
// iterations as a plain read of the same report.
//
//   cmake --preset bench && cmake --build --preset bench --target call_tree_view_benchmark
//   build-bench/tests/bench/call_tree_view_benchmark
//
// "over_read": the work's time over the read's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "call_graph_reader.h"
#include "call_tree_view.h"
#include "control_ids.h"
#include "diagnostics.h"
#include "list_keys.h"
#include "memory_dialog.h"
#include "report_generator.h"

namespace {

constexpr std::int32_t kFunctions = 1000000;

const std::string& Report() {
  static const std::string report = [] {
    std::string made;
    ReportOptions options;
    options.seed = 7;
    options.functions = kFunctions;
    WriteReport(options, [&made](std::string_view piece) { made.append(piece); });
    return made;
  }();
  return report;
}

template <typename Work>
double SecondsOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times `work` on a browser showing the report, with nothing chosen (the
// tree from the roots), against reading the report.
template <typename Work>
void AgainstRead(benchmark::State& state, Work work) {
  SetDiagnosticNotes(false);
  double read_seconds = 0;
  double work_seconds = 0;
  for (auto _ : state) {
    MemoryBrowser shown{ProgramRunner{}};
    CallGraph graph;
    read_seconds += SecondsOf([&] { graph = ReadCallGraphText(Report()); });
    OpenMemoryDialog(shown.dialog, std::move(graph));
    shown.browser.current_function = nullptr;
    work_seconds += SecondsOf([&] { work(shown.dialog); });
    benchmark::DoNotOptimize(shown.dialog.call_tree.view.rows.data());
  }
  state.counters["over_read"] = work_seconds / read_seconds;
}

void BM_FirstCtrlD(benchmark::State& state) {
  AgainstRead(state,
              [](MemoryDialog& dialog) { PressListKey(dialog, IDC_FUNCTIONS, ListKey::kTree); });
}
BENCHMARK(BM_FirstCtrlD)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LaterCtrlD(benchmark::State& state) {
  SetDiagnosticNotes(false);
  MemoryBrowser shown{ProgramRunner{}};
  OpenMemoryDialog(shown.dialog, ReadCallGraphText(Report()));
  shown.browser.current_function = nullptr;
  PressListKey(shown.dialog, IDC_FUNCTIONS, ListKey::kTree);
  for (auto _ : state) {
    PressListKey(shown.dialog, IDC_FUNCTIONS, ListKey::kTree);
    benchmark::DoNotOptimize(shown.dialog.call_tree.view.rows.data());
  }
  state.counters["rows"] = static_cast<double>(shown.dialog.call_tree.view.rows.size());
}
BENCHMARK(BM_LaterCtrlD)->Unit(benchmark::kMillisecond);

void BM_HottestPath(benchmark::State& state) {
  SetDiagnosticNotes(false);
  MemoryBrowser shown{ProgramRunner{}};
  OpenMemoryDialog(shown.dialog, ReadCallGraphText(Report()));
  shown.browser.current_function = nullptr;
  for (auto _ : state) {
    state.PauseTiming();
    PressListKey(shown.dialog, IDC_FUNCTIONS, ListKey::kTree);
    state.ResumeTiming();
    PressCallTreeKey(shown.dialog, CallTreeKey::kHottestPath, 0);
    benchmark::DoNotOptimize(shown.dialog.call_tree.selected);
  }
  state.counters["rows"] = static_cast<double>(shown.dialog.call_tree.view.rows.size());
  state.counters["depth"] =
      shown.dialog.call_tree.view.rows[static_cast<std::size_t>(shown.dialog.call_tree.selected)]
          .node.depth;
}
BENCHMARK(BM_HottestPath)->Unit(benchmark::kMillisecond);

}  // namespace
