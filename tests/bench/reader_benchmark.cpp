// How fast ReadCallGraph reads a large report, in MB/s, at two sizes ten
// times apart: equal rates mean the cost grows linearly with the report.
//
//   cmake --workflow --preset bench   (or: cmake --preset bench &&
//   cmake --build --preset bench) then build-bench/tests/bench/reader_benchmark
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "call_graph_reader.h"
#include "diagnostics.h"
#include "function_names.h"

namespace {

// About 7 lines per entry: 2 parents, the primary line, 3 children (one a
// recursive call every tenth entry) and the separator.
constexpr int kSmallEntries = 8000;   // about 56,000 lines
constexpr int kLargeEntries = 80000;  // about 560,000 lines

void AppendArc(std::string& out, const char* called, int index) {
  char line[96];
  std::snprintf(line, sizeof line, "                0.00    0.00 %15s         ", called);
  out += line;
  out += FunctionName(index);
  out += " [" + std::to_string(index) + "]\n";
}

// A syntactically real gprof call graph of `entries` entries.
std::string MakeReport(int entries) {
  std::string out =
      "\t\t     Call graph (explanation follows)\n\n\n"
      "granularity: each sample hit covers 2 byte(s) for 0.01% of 99.00 seconds\n\n"
      "index % time    self  children    called     name\n";
  const auto wrap = [entries](long long i) { return static_cast<int>((i - 1) % entries + 1); };
  char text[64];
  for (int i = 1; i <= entries; ++i) {
    const int calls = 1000 + i % 5000;
    std::snprintf(text, sizeof text, "%d/%d", calls / 2, calls);
    AppendArc(out, text, wrap(i + entries - 1));
    AppendArc(out, text, wrap(i / 2 + 1));
    char primary[96];
    std::snprintf(primary, sizeof primary, "%-6s %5.1f %7.2f %11.2f %7d         ",
                  ("[" + std::to_string(i) + "]").c_str(), 0.5, 0.01, 0.02, calls);
    out += primary;
    out += FunctionName(i) + " [" + std::to_string(i) + "]\n";
    std::snprintf(text, sizeof text, "%d/%d", 12, 1000 + (i + 1) % 5000);
    AppendArc(out, text, wrap(i + 1));
    AppendArc(out, text, wrap(2LL * i));
    if (i % 10 == 0) {
      AppendArc(out, "77", i);
    } else {
      AppendArc(out, text, wrap(2LL * i + 1));
    }
    out += "-----------------------------------------------\n";
  }
  return out;
}

// The one "Dropping" line of each read goes nowhere.
void SilenceDiagnostics() {
  static std::FILE* sink = std::tmpfile();
  if (sink) SetDiagnosticStream(sink);
}

void ReadFromMemory(benchmark::State& state) {
  SilenceDiagnostics();
  const std::string report = MakeReport(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CallGraph graph = ReadCallGraphText(report);
    benchmark::DoNotOptimize(graph.first);
    state.PauseTiming();
    graph = CallGraph{};
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(report.size()));
  state.counters["lines"] = static_cast<double>(std::count(report.begin(), report.end(), '\n'));
}

// Reads the report file, as calltree-print does or, with `watched`, as the
// browser does: with a ReadProgress to update and a cancel to look at.
void ReadReportFile(benchmark::State& state, bool watched) {
  SilenceDiagnostics();
  const std::string report = MakeReport(static_cast<int>(state.range(0)));
  const std::string path = "reader_benchmark_" + std::to_string(state.range(0)) + ".tmp";
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file || std::fwrite(report.data(), 1, report.size(), file) != report.size()) {
    state.SkipWithError("cannot write the report file");
    if (file) std::fclose(file);
    return;
  }
  std::fclose(file);
  for (auto _ : state) {
    ReadProgress progress;
    CallGraph graph = GraphOrQuit(LoadCallGraph(path.c_str(), watched ? &progress : nullptr));
    benchmark::DoNotOptimize(graph.first);
    state.PauseTiming();
    graph = CallGraph{};
    state.ResumeTiming();
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(report.size()));
}

BENCHMARK(ReadFromMemory)->Arg(kSmallEntries)->Arg(kLargeEntries)->Unit(benchmark::kMillisecond);
void ReadFromFile(benchmark::State& state) { ReadReportFile(state, false); }
void ReadFromFileWatched(benchmark::State& state) { ReadReportFile(state, true); }

BENCHMARK(ReadFromFile)->Arg(kSmallEntries)->Arg(kLargeEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFromFileWatched)
    ->Arg(kSmallEntries)
    ->Arg(kLargeEntries)
    ->Unit(benchmark::kMillisecond);

}  // namespace
