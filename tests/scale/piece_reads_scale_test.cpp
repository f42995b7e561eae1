// Generated reports and those of real programs read in pieces on two and
// seven threads as on one: the same model and the same outputs.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "call_graph_reader.h"
#include "call_table.h"
#include "call_tree_json.h"
#include "call_tree_text.h"
#include "diagnostics.h"
#include "report_generator.h"

namespace {

// Folds the read status and three renderings into one string, so a single comparison covers them
// all. Notes are switched back on at the end whatever their state was before the call.
std::string Outputs(std::string_view report, const ReadOptions& options) {
  SetDiagnosticNotes(false);
  const ReadResult result = LoadCallGraphText(report, options);
  SetDiagnosticNotes(true);
  return std::to_string(static_cast<int>(result.status)) + FormatCallTreeJson(result.graph) +
         FormatCallTreeText(result.graph) + FormatCallTable(result.graph);
}

// The one-thread result is the reference; EXPECT rather than ASSERT lets the seven-thread read run
// even when two threads differ.
void ExpectAlikeOnAnyThreads(const std::string& report) {
  const std::string whole = Outputs(report, ReadOptions{1});
  for (int threads : {2, 7}) {
    ReadOptions options;
    options.threads = threads;
    // 65,536 bytes; the reference read keeps the default.
    options.min_piece_bytes = 64 << 10;
    EXPECT_EQ(Outputs(report, options), whole) << threads << " threads";
  }
}

TEST(PieceReadsAtScale, GeneratedReports) {
  for (const bool crlf : {false, true}) {
    ReportOptions shape;
    // The seed changes along with the line ends, so the two rounds read different reports and are
    // never compared with each other.
    shape.seed = crlf ? 2 : 1;
    shape.crlf = crlf;
    shape.functions = 3000;
    std::string report;
    WriteReport(shape, [&report](std::string_view piece) { report.append(piece); });
    SCOPED_TRACE(crlf ? "crlf" : "lf");
    ExpectAlikeOnAnyThreads(report);
  }
}

TEST(PieceReadsAtScale, RealPrograms) {
  for (const char* name : {"lua", "sqlite", "cppcheck"}) {
    std::ifstream file(std::string(CALLTREE_REAL_REPORTS) + "/" + name + ".txt", std::ios::binary);
    // A missing report ends the whole test here, leaving later names unread.
    ASSERT_TRUE(file) << name;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    SCOPED_TRACE(name);
    ExpectAlikeOnAnyThreads(bytes.str());
  }
}

}  // namespace
