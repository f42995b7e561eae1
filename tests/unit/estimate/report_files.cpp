/*
 * Gathers report paths from four folder trees, and turns a path or a string of entries into a
 * CallGraph through the reader, switching diagnostic notes off first.
 */
#include "report_files.h"

#include <algorithm>
#include <filesystem>

#include "call_graph_reader.h"
#include "diagnostics.h"

namespace fs = std::filesystem;

namespace {

// Matches substrings of the whole path, folders included; generic_string() gives forward slashes
// on every platform, so "/regressions/" also matches where the native separator differs.
bool IsHandMade(const fs::path& path) {
  const std::string text = path.generic_string();
  return text.find("/regressions/") != std::string::npos ||
         text.find("large-counts") != std::string::npos ||
         text.find("/crafted-") != std::string::npos ||
         text.find("arc-time-not-a-number") != std::string::npos;
}

// Appends to `out`, so calls for several folders add up. A missing folder throws from the iterator
// instead of yielding an empty list.
void AddReportsUnder(const fs::path& folder, std::vector<std::string>& out) {
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const fs::path& path = entry.path();
    const std::string extension = path.extension().string();
    if ((extension == ".txt" || extension == ".log") && !IsHandMade(path)) {
      out.push_back(path.string());
    }
  }
}

}  // namespace

std::vector<std::string> GprofReports() {
  std::vector<std::string> reports;
  AddReportsUnder(fs::path(CALLTREE_SOURCE_DIR) / "examples", reports);
  AddReportsUnder(fs::path(CALLTREE_SOURCE_DIR) / "tests" / "fixtures", reports);
  AddReportsUnder(CALLTREE_UNPACKED_FIXTURES, reports);
  AddReportsUnder(CALLTREE_REAL_REPORTS, reports);
  // Directory iteration has no specified order.
  std::sort(reports.begin(), reports.end());
  return reports;
}

CallGraph ReadReport(const std::string& path) {
  // Stays off after the return: nothing here switches it back.
  SetDiagnosticNotes(false);
  return ReadCallGraph(path.c_str());
}

CallGraph ReportText(const std::string& body) {
  SetDiagnosticNotes(false);
  return ReadCallGraphText(
      "Each sample counts as 0.01 seconds.\n\nindex % time    self  children    called     name\n" +
      body);
}
