// libFuzzer target: any bytes as a gprof report, through the reader and both
// of calltree-print's formats. Besides the sanitizers it stops on
//  - a model that breaks CheckModel's rules,
//  - JSON that is not one well-formed document in UTF-8,
//  - a stream read (the path calltree-print takes for files and "-") that
//    differs from the in-memory read of the same bytes,
//  - the report compared with itself finding a function that is not the
//    same (all same, deltas 0, but those it cannot tell apart), or diff
//    JSON that is not well-formed,
//  - a model out of all proportion to the input. Each element has four
//    arrays with room for 20 (some 600 bytes) and can come from ten bytes
//    of input, so up to about 70 bytes a byte is the design; a run of
//    separator lines once made 300.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <sanitizer/allocator_interface.h>

#include "call_graph_reader.h"
#include "call_tree_json.h"
#include "call_tree_text.h"
#include "callgrind_writer.h"
#include "comparison.h"
#include "diagnostics.h"
#include "diff_writers.h"
#include "dot_writer.h"
#include "json_check.h"
#include "model_check.h"
#include "name_table.h"

namespace {

[[noreturn]] void Stop(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_reader: %s: %s\n", what, detail.c_str());
  std::abort();
}

std::string ReadAsStream(const std::uint8_t* data, std::size_t size) {
  std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!stream) Stop("fmemopen failed", std::to_string(size));
  const CallGraph graph = ReadCallGraphStream(stream, "fuzz input");
  std::fclose(stream);
  return FormatCallTreeJson(graph);
}

// The report against itself: every function matched to itself, unchanged.
void CompareWithItself(const CallGraph& graph, const OutputSink& count) {
  const Comparison comparison = CompareGraphs(graph, graph);
  for (const FunctionComparison& f : comparison.functions) {
    if (f.status == CompareStatus::kAmbiguous) continue;
    if (f.status != CompareStatus::kSame || f.base_entry != f.new_entry ||
        f.delta_self_seconds != 0 || f.delta_children_seconds != 0 || f.delta_calls != 0) {
      Stop("a report against itself changed", std::string(f.name));
    }
  }
  DiffOptions options;
  WriteDiffText(comparison, count, options);
  WriteDiffDot(comparison, count, options);
  std::string json;
  WriteDiffJson(
      comparison, [&json](std::string_view chunk) { json.append(chunk); }, options);
  const std::string problem = CheckJsonDocument(json);
  if (!problem.empty()) Stop("bad diff JSON", problem);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The "Dropping" notes would flood the fuzzer's own output.
  SetDiagnosticNotes(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t heap_before = __sanitizer_get_current_allocated_bytes();
  CallGraph graph = ReadCallGraphText(text);
  const FunctionElement* const first = graph.first;
  const std::size_t heap_after = __sanitizer_get_current_allocated_bytes();
  const std::size_t model = heap_after > heap_before ? heap_after - heap_before : 0;
  if (model > 128 * size + (1 << 20)) {
    Stop("model out of proportion", std::to_string(model) + " bytes from " + std::to_string(size));
  }
  const std::string problem = CheckModel(graph);
  if (!problem.empty()) Stop("inconsistent model", problem);

  const std::string tree = FormatCallTreeText(graph);
  const std::string json = FormatCallTreeJson(graph);
  // The exports build their own view of the call graph; any list the reader
  // makes must go through it, with every pruning path taken.
  std::size_t exported = 0;
  const OutputSink count = [&exported](std::string_view chunk) { exported += chunk.size(); };
  WriteCallgrind(graph, count);
  DotOptions everything;
  everything.node_threshold = 0;
  everything.edge_threshold = 0;
  WriteDot(graph, count, everything);
  if (first) {
    DotOptions around = everything;
    around.root = first->name.empty() ? "main" : first->name;
    around.leaf = around.root;
    around.depth = 2;
    around.short_names = true;
    WriteDot(graph, count, around);
  }
  CompareWithItself(graph, count);
  graph = CallGraph{};
  const std::string json_problem = CheckJsonDocument(json);
  if (!json_problem.empty()) Stop("bad JSON", json_problem);

  // fmemopen cannot open an empty buffer everywhere; the empty text is read above.
  if (size > 0 && ReadAsStream(data, size) != json) Stop("stream read differs", "");
  return 0;
}
