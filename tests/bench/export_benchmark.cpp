// How long calltree-print's exports of a 100 MB report take beside reading
// it: each benchmark reads the report from memory, the export ones then write
// their format to a sink that only counts the bytes. The aim is an export
// (read + write) within twice the read alone.
//
//   cmake --preset bench && cmake --build --preset bench
//   build-bench/tests/bench/export_benchmark
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "call_graph_reader.h"
#include "call_tree_json.h"
#include "call_tree_text.h"
#include "callgrind_writer.h"
#include "diagnostics.h"
#include "dot_writer.h"
#include "report_generator.h"

namespace {

constexpr std::int64_t kReportBytes = 100LL << 20;

// The generator's report of about 100 MB, made once: arcs reach across the
// whole name table, as in real programs, and names are C++-length.
const std::string& Report() {
  static const std::string report = [] {
    ReportOptions options;
    options.functions = FunctionsForSize(options, kReportBytes, 0);
    std::string text;
    WriteReport(options, [&text](std::string_view piece) { text.append(piece); });
    return text;
  }();
  return report;
}

// The one "Dropping" line of each read goes nowhere.
void SilenceDiagnostics() {
  static std::FILE* sink = std::tmpfile();
  if (sink) SetDiagnosticStream(sink);
}

enum class Output { kNone, kCallgrind, kDot, kText, kJson };

void ReadAndExport(benchmark::State& state, Output output) {
  SilenceDiagnostics();
  const std::string& report = Report();
  std::int64_t written = 0;
  const OutputSink sink = [&written](std::string_view chunk) {
    written += static_cast<std::int64_t>(chunk.size());
  };
  for (auto _ : state) {
    CallGraph graph = ReadCallGraphText(report);
    switch (output) {
      case Output::kNone: break;
      case Output::kCallgrind: WriteCallgrind(graph, sink); break;
      case Output::kDot: WriteDot(graph, sink); break;
      case Output::kText: WriteCallTreeText(graph, sink); break;
      case Output::kJson: WriteCallTreeJson(graph, sink); break;
    }
    benchmark::DoNotOptimize(graph.first);
    state.PauseTiming();
    graph = CallGraph{};
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(report.size()));
  state.counters["report_MB"] = static_cast<double>(report.size()) / (1 << 20);
  state.counters["output_MB"] =
      static_cast<double>(written) / (1 << 20) / static_cast<double>(state.iterations());
}

BENCHMARK_CAPTURE(ReadAndExport, read_only, Output::kNone)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAndExport, callgrind, Output::kCallgrind)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAndExport, dot, Output::kDot)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAndExport, text, Output::kText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadAndExport, json, Output::kJson)->Unit(benchmark::kMillisecond);

}  // namespace
