// A report read in pieces on several threads is the report read from start
// to end: the same list in the same order, the same names and totals, the
// same figures, the same notes in the same order, and the same outputs.
// The pieces are made as small as the separators allow, so the small reports
// of the source tree split into many.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "call_graph_reader.h"
#include "call_tree_json.h"
#include "call_tree_text.h"
#include "diagnostics.h"
#include "tree_dump.h"

namespace {

// What DumpTree leaves out: each element's figures and the report's own.
std::string DumpFigures(const CallGraph& graph) {
  std::string dump;
  char line[256];
  for (const FunctionElement* e = graph.first; e; e = e->next) {
    std::snprintf(line, sizeof line, "%d %.17g %.17g %.17g %lld %lld %d%d%d%d\n", e->index,
                  e->percent, e->self_seconds, e->children_seconds,
                  static_cast<long long>(e->calls), static_cast<long long>(e->recursive_calls),
                  e->cycle, e->primary_read, e->cycle_whole, e->spontaneous);
    dump += line;
    for (std::int32_t i = 0; i < e->num_parents + e->num_kids; ++i) {
      const ArcFigures& arc = e->arc_figures[static_cast<std::size_t>(i)];
      std::snprintf(line, sizeof line, "  %.17g %.17g %lld %lld\n", arc.self_seconds,
                    arc.children_seconds, static_cast<long long>(arc.total),
                    static_cast<long long>(arc.recursive_calls));
      dump += line;
    }
  }
  std::snprintf(line, sizeof line, "sample %.17g\n", graph.figures.sample_seconds);
  dump += line;
  for (const FlatProfileRow& row : graph.figures.flat_profile) {
    dump += std::string(row.name);
    std::snprintf(line, sizeof line, " %d %.17g %.17g %lld %.17g\n", row.index, row.self_seconds,
                  row.cumulative_seconds, static_cast<long long>(row.calls), row.total_ms_per_call);
    dump += line;
  }
  return dump;
}

// Everything a read makes of `report`, with its notes.
std::string ReadEverything(std::string_view report, const ReadOptions& options) {
  DiagnosticCapture capture;
  const ReadResult result = LoadCallGraphText(report, options);
  std::string all = "status " + std::to_string(static_cast<int>(result.status)) + "\n";
  all += DumpTree(result.graph) + DumpFigures(result.graph);
  all += FormatCallTreeJson(result.graph) + FormatCallTreeText(result.graph);
  return all + "notes:\n" + capture.Text();
}

// The same with the notes gathered by ReadOptions::notes: what the read
// gives the caller, and nothing written to the sink meanwhile.
std::string ReadEverythingGathered(std::string_view report, ReadOptions options) {
  DiagnosticCapture capture;
  std::string notes;
  options.notes = &notes;
  const ReadResult result = LoadCallGraphText(report, options);
  std::string all = "status " + std::to_string(static_cast<int>(result.status)) + "\n";
  all += DumpTree(result.graph) + DumpFigures(result.graph);
  all += FormatCallTreeJson(result.graph) + FormatCallTreeText(result.graph);
  const std::string written = capture.Text();
  return all + "notes:\n" + notes + (written.empty() ? "" : "written meanwhile:\n" + written);
}

std::vector<std::string> SourceReports() {
  std::vector<std::string> files;
  for (const char* folder :
       {"tests/fixtures", "examples", "tests/fuzz/corpus", "tests/fuzz/seeds"}) {
    const std::filesystem::path root(SourcePath(folder));
    if (!std::filesystem::exists(root)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      const std::string name = entry.path().string();
      if (!entry.is_regular_file() || name.size() < 4) continue;
      const std::string ending = name.substr(name.size() - 4);
      if (ending == ".txt" || ending == ".log" || name.find("fuzz") != std::string::npos) {
        files.push_back(name);
      }
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

ReadOptions InPieces(int threads) {
  ReadOptions options;
  options.threads = threads;
  options.min_piece_bytes = 1;
  return options;
}

TEST(PieceReads, EveryReportOfTheSourceTreeReadsAlikeOnOneTwoAndSevenThreads) {
  const std::vector<std::string> files = SourceReports();
  ASSERT_GT(files.size(), 20U);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string report = FileBytes(file);
    const std::string whole = ReadEverything(report, ReadOptions{1});
    for (int threads : {2, 7}) {
      EXPECT_EQ(ReadEverything(report, InPieces(threads)), whole) << threads << " threads";
    }
  }
}

// Where the pieces meet: a run of separators across a cut (one element, not
// one per piece), an entry left unfinished at the very end, notes in pieces
// after the first, a flat profile and a sample line split from the call
// graph, CRLF line ends, and an index named again in a later piece with
// another name and a better total.
TEST(PieceReads, WhatCrossesTheCutsReadsAsInOneRead) {
  const std::string sep = "-----------------------------------------------\n";
  std::string report =
      "Each sample counts as 0.01 seconds.\n"
      "  %   cumulative   self              self     total\n"
      " time   seconds   seconds    calls  ms/call  ms/call  name\n"
      " 60.00      0.03     0.03        2    15.00    15.00  foo\n"
      " 40.00      0.05     0.02                             main\n\n"
      "index % time    self  children    called     name\n" +
      sep + sep + sep +
      "                                                 <spontaneous>\n"
      "[1]    100.0    0.00    0.05                 main [1]\n"
      "                0.03    0.00       2/2           foo [2]\n" +
      sep + sep +
      "                0.03    0.00       2/2           main [1]\n"
      "[2]     60.0    0.03    0.00       2         foo [2]\n"
      "                inf    0.00       1/1           bar [3]\n" +
      sep +
      "                0.00    0.00       1/9           foo [2]\n"
      "[3]      0.0    0.00    0.00       1         other_name_of_foo [2]\n"
      "                0.00    0.00       1/4           baz [4]\n" +
      sep + sep +
      "                0.00    0.00       1/1           main [1]\n"
      "                0.00    0.00       1/1           baz [4]\n";
  std::string crlf;
  for (char c : report) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  for (const std::string* text : {&report, &crlf}) {
    const std::string whole = ReadEverything(*text, ReadOptions{1});
    ASSERT_NE(whole.find("Dropping the last entry"), std::string::npos);
    ASSERT_NE(whole.find("Dropping the callee line"), std::string::npos);
    for (int threads : {2, 3, 7, 16}) {
      EXPECT_EQ(ReadEverything(*text, InPieces(threads)), whole) << threads << " threads";
    }
    // Gathered for the caller, the notes are those written, in their order.
    for (int threads : {1, 3, 16}) {
      EXPECT_EQ(ReadEverythingGathered(*text, InPieces(threads)), whole)
          << threads << " threads, notes gathered";
    }
  }
}

// The pieces' names are joined at once on threads where every index they
// name lies below the claims' end and there are at most 255 pieces, and one
// piece after another otherwise; both give what one read gives. Each entry
// calls the next and one called again from later pieces under the same
// index, with totals better and worse than those known before.
TEST(PieceReads, NamesJoinAlikeAtOnceAndOnePieceAfterAnother) {
  struct Case {
    std::int32_t far_index;  // an index named by the middle entry; 0: none
    int threads;
  };
  const Case cases[] = {{0, 7}, {0, 300}, {100000, 7}, {4095, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.far_index) + " " + std::to_string(c.threads));
    std::string report = "index % time    self  children    called     name\n";
    constexpr int kEntries = 400;
    for (int i = 1; i <= kEntries; ++i) {
      const std::string me = "f" + std::to_string(i) + " [" + std::to_string(i) + "]";
      report += "-----------------------------------------------\n";
      if (i > 1) {
        report += "                0.00    0.00       1/" + std::to_string(i % 3 + 1) +
                  "           f" + std::to_string(i - 1) + " [" + std::to_string(i - 1) + "]\n";
      }
      report += "[" + std::to_string(i) + "]      1.0    0.01    0.00       " +
                std::to_string(i % 5 == 0 ? i : 1) + "         " + me + "\n";
      if (i < kEntries) {
        report += "                0.00    0.00       1/" + std::to_string(i % 4 + 1) +
                  "           f" + std::to_string(i + 1) + " [" + std::to_string(i + 1) + "]\n";
      }
      report += "                0.00    0.00       1/" + std::to_string(i % 7 + 1) +
                "           hub [" + std::to_string(kEntries + 1) + "]\n";
      if (c.far_index != 0 && i == kEntries / 2) {
        report += "                0.00    0.00       1/1           far [" +
                  std::to_string(c.far_index) + "]\n";
      }
    }
    report += "-----------------------------------------------\n";
    const std::string whole = ReadEverything(report, ReadOptions{1});
    EXPECT_EQ(ReadEverything(report, InPieces(c.threads)), whole);
  }
}

// How many pieces a read makes: one per core from four cores on, none
// under 8 MB, what a caller asks for; in a process with 4-byte pointers one
// unless asked, and one for a report over 512 MB whatever the cores or the
// caller ask.
TEST(PieceReads, PieceCountForSizeCoresAndPointerWidth) {
  constexpr std::uint64_t kMB = std::uint64_t{1} << 20;
  struct Case {
    std::uint64_t size;
    int cores;
    std::size_t pointer_bytes;
    int threads;  // ReadOptions::threads
    std::uint64_t min_piece;
    int pieces;
  };
  const Case cases[] = {
      {100 * kMB, 15, 8, 0, 8 * kMB, 12},  // the 8 MB pieces bound it
      {1024 * kMB, 15, 8, 0, 8 * kMB, 15},
      {1024 * kMB, 4, 8, 0, 8 * kMB, 4},
      {1024 * kMB, 3, 8, 0, 8 * kMB, 1},  // fewer than four cores: one piece
      {1024 * kMB, 2, 8, 0, 8 * kMB, 1},
      {16 * kMB - 1, 15, 8, 0, 8 * kMB, 1},
      {16 * kMB, 15, 8, 0, 8 * kMB, 2},
      {0, 15, 8, 0, 8 * kMB, 1},
      {1024 * kMB, 2, 8, 7, 8 * kMB, 7},  // asked for
      {3, 2, 8, 7, 1, 3},
      {3, 2, 8, 7, 0, 3},                 // no smallest piece: a byte
      {512 * kMB, 15, 4, 0, 8 * kMB, 1},  // not asked for
      {512 * kMB, 15, 4, 15, 8 * kMB, 15},
      {512 * kMB + 1, 15, 4, 15, 8 * kMB, 1},
      {5 * kMB * 1024, 15, 4, 0, 8 * kMB, 1},
      {1024 * kMB, 15, 4, 7, 1, 1},  // asked for, but the address space is small
      {5 * kMB * 1024, 15, 8, 0, 8 * kMB, 15},
  };
  for (const Case& c : cases) {
    ReadOptions options;
    options.threads = c.threads;
    options.min_piece_bytes = c.min_piece;
    EXPECT_EQ(PieceCount(c.size, c.cores, c.pointer_bytes, options), c.pieces)
        << c.size << " bytes, " << c.cores << " cores, " << c.pointer_bytes << "-byte pointers, "
        << c.threads << " threads asked";
  }
}

// A file read at offsets by each piece's thread reads as the text does, and
// the progress counts every byte once.
TEST(PieceReads, AFileReadInPiecesAtOffsets) {
  const std::string path = "piece_reads.tmp";
  const std::string report = FileBytes(SourcePath("examples/sample/prof.log"));
  ASSERT_FALSE(report.empty());
  ASSERT_TRUE(WriteFileBytes(path, report));
  for (int threads : {1, 2, 7}) {
    ReadProgress progress;
    DiagnosticCapture capture;
    const ReadResult result = LoadCallGraph(path.c_str(), &progress, InPieces(threads));
    ASSERT_EQ(result.status, ReadStatus::kRead);
    EXPECT_EQ(DumpTree(result.graph) + DumpFigures(result.graph) + capture.Text(), [&] {
      DiagnosticCapture whole;
      const CallGraph graph = ReadCallGraphText(report);
      return DumpTree(graph) + DumpFigures(graph) + whole.Text();
    }()) << threads;
    EXPECT_EQ(progress.bytes_read, report.size()) << threads;
  }
  std::remove(path.c_str());
}

}  // namespace
