// Reading and writing (text, JSON, callgrind) generated reports of
// real-program shapes (entry count growing with the size, arcs reaching
// across the whole table) at 10 MB and 100 MB, each beside a memchr line
// counter over the same bytes: compare every figure with the counter of its
// size, and each size with the other.
//
//   cmake --preset bench && cmake --build --preset bench
//   build-bench/tests/bench/report_scale_benchmark
//
// "model_ratio" is the heap the read keeps (list, name table and figures)
// over the report's size.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "call_graph_reader.h"
#include "call_tree_format.h"
#include "diagnostics.h"
#include "name_table.h"
#include "report_generator.h"

namespace {

constexpr std::int64_t kMegabyte = 1 << 20;

// The report of about `megabytes` MB, made once per size.
const std::string& Report(std::int64_t megabytes) {
  static std::map<std::int64_t, std::string> reports;
  std::string& report = reports[megabytes];
  if (report.empty()) {
    ReportOptions options;
    options.seed = 7;
    options.functions = FunctionsForSize(options, megabytes * kMegabyte, 0);
    WriteReport(options, [&report](std::string_view piece) { report.append(piece); });
  }
  return report;
}

// The one "Dropping" line of each read goes nowhere.
void SilenceDiagnostics() {
  static std::FILE* sink = std::tmpfile();
  if (sink) SetDiagnosticStream(sink);
}

void SetBytes(benchmark::State& state, const std::string& report) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(report.size()));
}

void LineCount(benchmark::State& state) {
  const std::string& report = Report(state.range(0));
  for (auto _ : state) {
    std::size_t lines = 0;
    const char* p = report.data();
    const char* const end = p + report.size();
    while ((p = static_cast<const char*>(std::memchr(p, '\n', end - p)))) {
      ++lines;
      ++p;
    }
    benchmark::DoNotOptimize(lines);
  }
  SetBytes(state, report);
}

// Heap in use, mapped blocks included.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Gives back what a read made, outside the timing: calltree-print reads one
// report into an empty table and frees nothing before it exits, so each read
// here starts from an empty table too.
void ForgetModel(FunctionElement* first, ReportFigures& figures) {
  ReleaseFunctionList(first);
  ClearNameTable();
  std::vector<FlatProfileRow>().swap(figures.flat_profile);
}

void Read(benchmark::State& state) {
  SilenceDiagnostics();
  const std::string& report = Report(state.range(0));
  double model_ratio = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::size_t before = HeapInUse();
    state.ResumeTiming();
    ReportFigures figures;
    FunctionElement* first = ReadCallGraphText(report, &figures);
    benchmark::DoNotOptimize(first);
    state.PauseTiming();
    model_ratio = static_cast<double>(HeapInUse() - before) / static_cast<double>(report.size());
    ForgetModel(first, figures);
    state.ResumeTiming();
  }
  SetBytes(state, report);
  state.counters["model_ratio"] = model_ratio;
}

// The read and one output, as calltree-print makes them; the output's bytes
// are counted, not kept.
enum class Output { kText, kJson, kCallgrind };

template <Output kOutput>
void ReadAndWrite(benchmark::State& state) {
  SilenceDiagnostics();
  const std::string& report = Report(state.range(0));
  std::size_t written = 0;
  const OutputSink sink = [&written](std::string_view chunk) { written += chunk.size(); };
  for (auto _ : state) {
    ReportFigures figures;
    FunctionElement* first = ReadCallGraphText(report, &figures);
    switch (kOutput) {
      case Output::kText: WriteCallTreeText(first, sink); break;
      case Output::kJson: WriteCallTreeJson(first, sink, &figures); break;
      case Output::kCallgrind: WriteCallgrind(first, sink); break;
    }
    benchmark::DoNotOptimize(written);
    state.PauseTiming();
    ForgetModel(first, figures);
    state.ResumeTiming();
  }
  SetBytes(state, report);
}

void ReadAndWriteJson(benchmark::State& state) { ReadAndWrite<Output::kJson>(state); }
void ReadAndWriteText(benchmark::State& state) { ReadAndWrite<Output::kText>(state); }
void ReadAndWriteCallgrind(benchmark::State& state) { ReadAndWrite<Output::kCallgrind>(state); }

BENCHMARK(LineCount)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(Read)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndWriteJson)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndWriteText)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndWriteCallgrind)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
