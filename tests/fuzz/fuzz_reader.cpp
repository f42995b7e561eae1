// libFuzzer target: any bytes as a gprof report, through the reader and both
// of calltree-print's formats. Besides the sanitizers it stops on
//  - a model that breaks CheckModel's rules,
//  - JSON that is not one well-formed document in UTF-8,
//  - a stream read (the path calltree-print takes for files and "-") that
//    differs from the in-memory read of the same bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "call_graph_reader.h"
#include "call_tree_format.h"
#include "diagnostics.h"
#include "json_check.h"
#include "model_check.h"

namespace {

[[noreturn]] void Stop(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_reader: %s: %s\n", what, detail.c_str());
  std::abort();
}

std::string ReadAsStream(const std::uint8_t* data, std::size_t size) {
  std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (!stream) Stop("fmemopen failed", std::to_string(size));
  FunctionElement* first = ReadCallGraphStream(stream, "fuzz input");
  std::fclose(stream);
  std::string json = FormatCallTreeJson(first);
  ReleaseFunctionList(first);
  return json;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The "Dropping" lines would flood the fuzzer's own output.
  std::FILE* null_sink = std::fopen("/dev/null", "w");
  if (null_sink) SetDiagnosticStream(null_sink);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  FunctionElement* first = ReadCallGraphText(text);
  const std::string problem = CheckModel(first);
  if (!problem.empty()) Stop("inconsistent model", problem);

  const std::string tree = FormatCallTreeText(first);
  const std::string json = FormatCallTreeJson(first);
  ReleaseFunctionList(first);
  const std::string json_problem = CheckJsonDocument(json);
  if (!json_problem.empty()) Stop("bad JSON", json_problem);

  // fmemopen cannot open an empty buffer everywhere; the empty text is read above.
  if (size > 0 && ReadAsStream(data, size) != json) Stop("stream read differs", "");
  return 0;
}
