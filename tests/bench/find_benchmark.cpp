// How long the find box's search of a million names takes: the first search
// after a refill and each one after it, for a text found often, one found
// once and one not found. The names take about 115 MB; the search copies
// none of them.
//
//   cmake --preset bench && cmake --build --preset bench --target find_benchmark
//   build-bench/tests/bench/find_benchmark
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "find.h"
#include "function_list.h"
#include "function_names.h"
#include "memory_dialog.h"
#include "navigation.h"

namespace {

constexpr int kNames = 1000000;

const std::vector<FunctionElement>& Functions() {
  static const std::vector<FunctionElement> functions = [] {
    std::vector<FunctionElement> made(kNames);
    for (int i = 0; i < kNames; ++i) {
      made[static_cast<std::size_t>(i)].index = i + 1;
      made[static_cast<std::size_t>(i)].name = FunctionName(i);
    }
    return made;
  }();
  return functions;
}

// Functions lists every name, as after a refill of `browser`.
void ListAll(Browser& browser) {
  std::vector<const FunctionElement*> listed;
  listed.reserve(Functions().size());
  for (const FunctionElement& function : Functions()) listed.push_back(&function);
  StartNavigation(browser.navigation, std::move(listed));
}

const char* const kTexts[] = {"Insert_Unique", "FUNCTION_999999", "no_such_name"};

// The search as the box makes it when it opens after a refill.
void BM_FirstFindAfterRefill(benchmark::State& state) {
  const char* text = kTexts[state.range(0)];
  MemoryBrowser shown{ProgramRunner{}};
  for (auto _ : state) {
    state.PauseTiming();
    ListAll(shown.browser);
    state.ResumeTiming();
    benchmark::DoNotOptimize(FindFunctions(shown.browser, text, kFindListLimit));
  }
  state.SetLabel(text);
}
BENCHMARK(BM_FirstFindAfterRefill)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Each search after it, as the user types.
void BM_FindAgain(benchmark::State& state) {
  const char* text = kTexts[state.range(0)];
  MemoryBrowser shown{ProgramRunner{}};
  ListAll(shown.browser);
  FindFunctions(shown.browser, "", kFindListLimit);
  for (auto _ : state) {
    benchmark::DoNotOptimize(FindFunctions(shown.browser, text, kFindListLimit));
  }
  state.SetLabel(text);
}
BENCHMARK(BM_FindAgain)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
