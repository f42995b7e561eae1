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

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "call_graph_reader.h"
#include "call_tree_json.h"
#include "call_tree_text.h"
#include "callgrind_writer.h"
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

std::size_t CountLines(const std::string& report) {
  std::size_t lines = 0;
  const char* p = report.data();
  const char* const end = p + report.size();
  while ((p = static_cast<const char*>(std::memchr(p, '\n', end - p)))) {
    ++lines;
    ++p;
  }
  return lines;
}

void LineCount(benchmark::State& state) {
  const std::string& report = Report(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(CountLines(report));
  SetBytes(state, report);
}

// The seconds `work` takes. The ratios below time two pieces of work in the
// same iterations, so that the load of a shared machine, which drifts from
// one benchmark to the next, weighs on both alike.
template <typename Work>
double SecondsOf(Work work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Heap in use, mapped blocks included.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Gives back what a read made, outside the timing: calltree-print reads one
// report into a graph of its own, so each read here starts afresh too.
void ForgetModel(CallGraph& graph) { graph = CallGraph{}; }

// "over_line_count": the read's time over the line counter's, both timed in
// each iteration.
void Read(benchmark::State& state) {
  SilenceDiagnostics();
  const std::string& report = Report(state.range(0));
  double model_ratio = 0;
  double read_seconds = 0;
  double count_seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::size_t before = HeapInUse();
    count_seconds += SecondsOf([&] { benchmark::DoNotOptimize(CountLines(report)); });
    state.ResumeTiming();
    CallGraph graph;
    read_seconds += SecondsOf([&] { graph = ReadCallGraphText(report); });
    benchmark::DoNotOptimize(graph.first);
    state.PauseTiming();
    model_ratio = static_cast<double>(HeapInUse() - before) / static_cast<double>(report.size());
    ForgetModel(graph);
    state.ResumeTiming();
  }
  SetBytes(state, report);
  state.counters["model_ratio"] = model_ratio;
  state.counters["over_line_count"] = read_seconds / count_seconds;
}

// The 100 MB report and the 10 MB one read in turn: "ten_times_the_bytes"
// is the time of the first over that of the second.
void ReadTenTimesTheBytes(benchmark::State& state) {
  SilenceDiagnostics();
  const std::string& small = Report(10);
  const std::string& large = Report(100);
  double small_seconds = 0;
  double large_seconds = 0;
  for (auto _ : state) {
    for (const std::string* report : {&small, &large}) {
      CallGraph graph;
      (report == &small ? small_seconds : large_seconds) +=
          SecondsOf([&] { graph = ReadCallGraphText(*report); });
      state.PauseTiming();
      ForgetModel(graph);
      state.ResumeTiming();
    }
  }
  state.counters["ten_times_the_bytes"] = large_seconds / small_seconds;
  state.counters["bytes_ratio"] =
      static_cast<double>(large.size()) / static_cast<double>(small.size());
}

// The read and one output, as calltree-print makes them; the output's bytes
// are counted, not kept. "over_read": the read and the output's time over
// the read's, both timed in each iteration.
enum class Output { kText, kJson, kCallgrind };

template <Output kOutput>
void ReadAndWrite(benchmark::State& state) {
  SilenceDiagnostics();
  const std::string& report = Report(state.range(0));
  std::size_t written = 0;
  const OutputSink sink = [&written](std::string_view chunk) { written += chunk.size(); };
  double read_seconds = 0;
  double write_seconds = 0;
  for (auto _ : state) {
    CallGraph graph;
    read_seconds += SecondsOf([&] { graph = ReadCallGraphText(report); });
    write_seconds += SecondsOf([&] {
      switch (kOutput) {
        case Output::kText: WriteCallTreeText(graph, sink); break;
        case Output::kJson: WriteCallTreeJson(graph, sink); break;
        case Output::kCallgrind: WriteCallgrind(graph, sink); break;
      }
    });
    benchmark::DoNotOptimize(written);
    state.PauseTiming();
    ForgetModel(graph);
    state.ResumeTiming();
  }
  SetBytes(state, report);
  state.counters["over_read"] = (read_seconds + write_seconds) / read_seconds;
}

void ReadAndWriteJson(benchmark::State& state) { ReadAndWrite<Output::kJson>(state); }
void ReadAndWriteText(benchmark::State& state) { ReadAndWrite<Output::kText>(state); }
void ReadAndWriteCallgrind(benchmark::State& state) { ReadAndWrite<Output::kCallgrind>(state); }

BENCHMARK(LineCount)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(Read)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadTenTimesTheBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndWriteJson)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndWriteText)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAndWriteCallgrind)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
