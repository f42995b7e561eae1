// How fast CompareGraphs matches two reports whose same-name statics can be
// told apart only level by level (static_chain.h): chains of 10^4 and 10^5
// levels, listed deepest first. A matching that grows with the functions
// (times a log) takes about 10x (and a little more) from one to the other.
//
//   cmake --preset bench && cmake --build --preset bench
//   build-bench/tests/bench/compare_benchmark
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "call_graph_reader.h"
#include "comparison.h"
#include "static_chain.h"

namespace {

void BM_CompareStaticChains(benchmark::State& state) {
  const auto levels = static_cast<std::int32_t>(state.range(0));
  const CallGraph base = ReadCallGraphText(StaticChainReport(levels));
  const CallGraph now = ReadCallGraphText(StaticChainReport(levels, true));
  for (auto _ : state) {
    Comparison comparison = CompareGraphs(base, now);
    benchmark::DoNotOptimize(comparison.functions.data());
  }
  state.SetItemsProcessed(state.iterations() * 2 * (levels + 1));
  state.SetLabel("functions per side: " + std::to_string(2 * (levels + 1)));
}
BENCHMARK(BM_CompareStaticChains)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
