// The estimated call trees of generated reports of 10^5 and 10^6 functions:
// Propagate alone, and a whole walk pruned at the default 0.05%, each
// timed in the same iterations as a plain read of the same report.
//
//   cmake --preset bench && cmake --build --preset bench
//   build-bench/tests/bench/estimate_benchmark
//
// "over_read": the work's time over the read's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

#include "call_graph_reader.h"
#include "call_tree.h"
#include "diagnostics.h"
#include "report_generator.h"

namespace {

// The report of `functions` functions, made once per size.
const std::string& Report(std::int64_t functions) {
  static std::map<std::int64_t, std::string> reports;
  std::string& report = reports[functions];
  if (report.empty()) {
    ReportOptions options;
    options.seed = 7;
    options.functions = static_cast<std::int32_t>(functions);
    WriteReport(options, [&report](std::string_view piece) { report.append(piece); });
  }
  return report;
}

template <typename Work>
double SecondsOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Propagation_(benchmark::State& state) {
  SetDiagnosticNotes(false);
  const std::string& report = Report(state.range(0));
  double read_seconds = 0;
  double work_seconds = 0;
  for (auto _ : state) {
    CallGraph graph;
    read_seconds += SecondsOf([&] { graph = ReadCallGraphText(report); });
    work_seconds += SecondsOf([&] { benchmark::DoNotOptimize(Propagate(graph).total_seconds); });
  }
  state.counters["over_read"] = work_seconds / read_seconds;
}

void PrunedWalk(benchmark::State& state) {
  SetDiagnosticNotes(false);
  const std::string& report = Report(state.range(0));
  double read_seconds = 0;
  double work_seconds = 0;
  std::int64_t nodes = 0;
  for (auto _ : state) {
    CallGraph graph;
    read_seconds += SecondsOf([&] { graph = ReadCallGraphText(report); });
    const Propagation p = Propagate(graph);
    nodes = 0;
    work_seconds += SecondsOf([&] {
      Walk(p, Roots(p), WalkOptions{}, [&nodes](const std::vector<WalkStep>&) {
        ++nodes;
        return true;
      });
    });
  }
  state.counters["over_read"] = work_seconds / read_seconds;
  state.counters["nodes"] = static_cast<double>(nodes);
}

BENCHMARK(Propagation_)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PrunedWalk)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
