#include "tree_dump.h"

#include <atomic>
#include <cstdio>
#include <string>

#ifdef _WIN32
#include <process.h>
#endif

#include "call_graph_reader.h"
#include "diagnostics.h"
#include "name_table.h"

namespace {

// indices and calls run in parallel, entry i of both describing one arc, so count must not exceed
// either.
void AppendArcs(std::string& out, const CallGraph& graph, const char* kind, std::int32_t count,
                const ArcArray<std::int32_t>& indices, const ArcArray<std::int64_t>& calls) {
  for (std::int32_t i = 0; i < count; ++i) {
    out += "  " + std::string(kind) + " " + NameOf(graph, indices[i]) + " [" +
           std::to_string(indices[i]) + "] " + std::to_string(calls[i]) + "\n";
  }
}

}  // namespace

namespace {

// Where a capture writes: "" for a tmpfile(). Windows makes tmpfile() in
// the root of the drive, which may be closed to us, and msvcrt under Wine
// gives processes side by side the same names there (their notes got mixed
// when ctest ran the tests at once). The working directory of a test is
// ours; the name is the process's and the capture's own, as a test may
// nest captures.
std::string CapturePath() {
#ifdef _WIN32
  static std::atomic<int> captures{0};
  return "profile_tests_diagnostics." + std::to_string(_getpid()) + "." +
         std::to_string(captures++) + ".tmp";
#else
  return "";
#endif
}

}  // namespace

DiagnosticCapture::DiagnosticCapture()
    : path_(CapturePath()),
      file_(path_.empty() ? std::tmpfile() : std::fopen(path_.c_str(), "w+b")) {
  if (file_) SetDiagnosticStream(file_);
}

DiagnosticCapture::~DiagnosticCapture() {
  // The stream is detached before the file is closed, so no later diagnostic can reach a closed
  // file.
  SetDiagnosticStream(nullptr);
  if (file_) std::fclose(file_);
  // path_ is empty when tmpfile() worked, as such a file vanishes on closing. A named one is
  // removed after fclose because Windows won't delete an open file.
  if (!path_.empty()) std::remove(path_.c_str());
}

std::string DiagnosticCapture::Text() const {
  if (!file_) return "(no temporary file for the diagnostics)";
  std::string text;
  // C requires a reposition between writing and reading the same stream; this also flushes what is
  // still buffered.
  std::rewind(file_);
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file_)) > 0) text.append(buffer, got);
  // Back to the end, so that later diagnostics are appended and Text can be called again.
  std::fseek(file_, 0, SEEK_END);
  return text;
}

std::string DumpTree(const CallGraph& graph) {
  std::string out;
  for (const FunctionElement* element = graph.first; element; element = element->next) {
    out += "fn " + element->name + " [" + std::to_string(element->index) + "]\n";
    AppendArcs(out, graph, "parent", element->num_parents, element->parents, element->parent_calls);
    AppendArcs(out, graph, "child", element->num_kids, element->kids, element->kid_calls);
  }
  for (const NameElement* entry = FirstName(graph.names); entry; entry = entry->next) {
    out += "name " + entry->name + " [" + std::to_string(entry->index) + "] total " +
           std::to_string(TotalCallsOf(graph, entry->index)) + "\n";
  }
  return out;
}

std::string ReadAndDump(std::string_view report) {
  DiagnosticCapture capture;
  // Declared after capture, graph is destroyed first, so anything reported during its release
  // still goes to the temporary file, too late for the returned text.
  const CallGraph graph = ReadCallGraphText(report);
  return DumpTree(graph) + capture.Text();
}

std::string ReadFileAndDump(const std::string& path) {
  DiagnosticCapture capture;
  const CallGraph graph = ReadCallGraph(path.c_str());
  return DumpTree(graph) + capture.Text();
}

CallGraph ReadQuietly(const std::string& path) {
  DiagnosticCapture capture;
  return ReadCallGraph(path.c_str());
}

std::string SourcePath(std::string_view relative) {
  return std::string(CALLTREE_SOURCE_DIR) + "/" + std::string(relative);
}

std::string FileBytes(const std::string& path) {
  std::string bytes;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return bytes;
  char buffer[1 << 16];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

bool WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so that the file is closed even after a short write; it can also fail
  // itself, when buffered bytes can't be flushed.
  return std::fclose(file) == 0 && written;
}
