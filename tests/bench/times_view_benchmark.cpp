// How long the "Functions by time" view takes to sort a million functions:
// filling it (the order of names, once per report, then the sort by self
// time) and each header click, against std::sort of a million doubles. Most
// functions of a real report show 0.00 s, so most rows tie and fall back on
// the order of names.
//
//   cmake --preset bench && cmake --build --preset bench --target times_view_benchmark
//   build-bench/tests/bench/times_view_benchmark
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "function_list.h"
#include "function_names.h"
#include "memory_dialog.h"
#include "times_view.h"

namespace {

constexpr int kFunctions = 1000000;

const std::vector<FunctionElement>& Functions() {
  static const std::vector<FunctionElement> functions = [] {
    std::vector<FunctionElement> made(kFunctions);
    std::mt19937 random(21);
    for (int i = 0; i < kFunctions; ++i) {
      FunctionElement& f = made[static_cast<std::size_t>(i)];
      f.index = i + 1;
      f.name = FunctionName(i);
      // Six in ten functions at 0.00 s, the rest spread over whole hundredths.
      const std::uint32_t draw = random();
      f.self_seconds = draw % 10 < 6 ? 0.0 : static_cast<double>(draw % 5000) / 100;
      f.children_seconds = static_cast<double>(random() % 20000) / 100;
      f.percent = (f.self_seconds + f.children_seconds) / 2.5;
      f.calls = draw % 7 == 0 ? kNoCount : static_cast<std::int64_t>(random() % 100000);
    }
    return made;
  }();
  return functions;
}

// Functions lists every function, as after a refill of `browser`.
void ListAll(Browser& browser) {
  std::vector<const FunctionElement*> listed;
  listed.reserve(Functions().size());
  for (const FunctionElement& function : Functions()) listed.push_back(&function);
  browser.navigation.listed = std::move(listed);
}

// Ctrl+T, or a refill while the view is open.
void BM_FillTimesView(benchmark::State& state) {
  MemoryBrowser shown{ProgramRunner{}};
  ListAll(shown.browser);
  for (auto _ : state) {
    TimesView view;
    FillTimesView(shown.browser, view);
    benchmark::DoNotOptimize(view.rows.data());
  }
}
BENCHMARK(BM_FillTimesView)->Unit(benchmark::kMillisecond);

// A click on each header in turn: 0 Self, 1 Total, 2 % time, 3 Calls, 4 Name.
void BM_HeaderClick(benchmark::State& state) {
  MemoryBrowser shown{ProgramRunner{}};
  ListAll(shown.browser);
  TimesView view;
  FillTimesView(shown.browser, view);
  const auto column = static_cast<TimesColumn>(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(OnTimesHeaderClick(shown.browser, view, column, 12345));
  }
  state.SetLabel(TimesColumnTitle(column));
}
BENCHMARK(BM_HeaderClick)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The yardstick: std::sort of a million doubles in random order.
void BM_SortMillionDoubles(benchmark::State& state) {
  std::vector<double> figures;
  for (const FunctionElement& function : Functions()) figures.push_back(function.self_seconds);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<double> copy = figures;
    state.ResumeTiming();
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_SortMillionDoubles)->Unit(benchmark::kMillisecond);

}  // namespace
