// Helpers for the profile tests: read a report, dump what the reader made of
// it as golden text, capture the diagnostic lines, find fixtures.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "call_graph.h"
#include "function_list.h"

// Owns a function list made by hand; releases it silently (no "Dropping" lines).
struct ListDeleter {
  void operator()(FunctionElement* first) const { ReleaseFunctionList(first); }
};
using ListPtr = std::unique_ptr<FunctionElement, ListDeleter>;

// Sends the diagnostics to a temporary file while it lives.
class DiagnosticCapture {
 public:
  DiagnosticCapture();
  ~DiagnosticCapture();
  DiagnosticCapture(const DiagnosticCapture&) = delete;
  DiagnosticCapture& operator=(const DiagnosticCapture&) = delete;

  // Everything written since the capture began.
  std::string Text() const;

 private:
  std::string path_;           // the file's name, where it is not a tmpfile()
  std::FILE* file_ = nullptr;  // where the diagnostics go
};

// The list and the name table as lines of text:
//   "fn NAME [INDEX]" per element in list order, then its arcs in array order,
//   "  parent NAME [INDEX] CALLS" and "  child NAME [INDEX] CALLS" (names
//   from the name table), then "name NAME [INDEX] total N" per table entry in
//   registration order.
std::string DumpTree(const CallGraph& graph);

// Reads `report` with ReadCallGraphText and returns DumpTree of the result
// followed by the diagnostic lines the read wrote.
std::string ReadAndDump(std::string_view report);

// The same for a file, read with ReadCallGraph.
std::string ReadFileAndDump(const std::string& path);

// Reads the report of `path` with ReadCallGraph, its diagnostics captured and
// dropped.
CallGraph ReadQuietly(const std::string& path);

// Path of a file under the source tree, e.g. SourcePath("examples/sample/prof.log").
std::string SourcePath(std::string_view relative);

// The bytes of a file, or "" when it cannot be read.
std::string FileBytes(const std::string& path);

// Writes `bytes` to `path` in the test's working directory; true on success.
bool WriteFileBytes(const std::string& path, std::string_view bytes);

// The three-entry report in which main calls foo once and bar twice, with an
// index line after the last separator.
inline constexpr const char* kWorkedReport = R"(index % time    self  children    called     name
                                                 <spontaneous>
[1]    100.0    0.00    0.01                 main [1]
                0.00    0.00       1/1           foo [2]
                0.00    0.00       2/2           bar [3]
-----------------------------------------------
                0.00    0.00       1/1           main [1]
[2]      0.0    0.00    0.00       1         foo [2]
-----------------------------------------------
                0.00    0.00       2/2           main [1]
[3]      0.0    0.00    0.00       2         bar [3]
-----------------------------------------------
[1] [2] [3]
)";
