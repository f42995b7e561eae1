// Input that is not a well-formed report: the reader gives an empty or
// partial list and never crashes; a report it cannot read ends the process.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "call_graph_reader.h"
#include "call_tree_text.h"
#include "diagnostics.h"
#include "name_table.h"
#include "tree_dump.h"

namespace {

// Every index held in an arc is in the name table: what the browser relies on.
void ExpectArcsNamed(const CallGraph& graph) {
  for (const FunctionElement* e = graph.first; e; e = e->next) {
    for (int i = 0; i < e->num_parents; ++i)
      ASSERT_NE(FindName(graph.names, e->parents[i]), nullptr);
    for (int i = 0; i < e->num_kids; ++i) ASSERT_NE(FindName(graph.names, e->kids[i]), nullptr);
  }
}

TEST(BadInput, EmptyAndNoCallGraph) {
  EXPECT_EQ(ReadAndDump(""), "");
  EXPECT_EQ(ReadAndDump("\n\n\r\n"), "");
  // gprof -p: a flat profile only. Its one line ending in "]" (a clone's
  // name) opens an element that no line fills: no call graph, and nothing
  // is dropped aloud.
  DiagnosticCapture capture;
  const ReadResult flat =
      LoadCallGraph(SourcePath("examples/cpp-names/reports/flat-only.txt").c_str());
  EXPECT_EQ(flat.status, ReadStatus::kNoCallGraph);
  EXPECT_EQ(flat.graph.first, nullptr);
  EXPECT_EQ(capture.Text(), "");
}

struct CallGraphCase {
  const char* label;
  const char* text;
  ReadStatus status;
};

// What holds a call graph: its header (gprof's default or -T one), or a
// primary line; prose, a flat profile, separators or parent and child lines
// alone do not (a README quoting an entry's arcs, calltree-print's text).
TEST(BadInput, WhatHoldsACallGraph) {
  const CallGraphCase cases[] = {
      {"empty", "", ReadStatus::kNoCallGraph},
      {"prose", "Build with make.\nThen run [it].\n", ReadStatus::kNoCallGraph},
      {"separators", "-----\n-----\n", ReadStatus::kNoCallGraph},
      {"header", "index % time    self  children    called     name\n", ReadStatus::kRead},
      {"traditional_header", "index  %time    self descendants  called+self    name    \tindex\n",
       ReadStatus::kRead},
      {"entry_without_header", "[1] 100.0 0.00 0.01 main [1]\n", ReadStatus::kRead},
      {"arc_line", "    0.00 0.00 1/1 foo [2]\n", ReadStatus::kNoCallGraph},
      {"primary_line_of_a_name_in_brackets", "[3] 5.0 0.01 0.00 7 [clone] [3]\n",
       ReadStatus::kRead},
  };
  for (const CallGraphCase& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(WriteFileBytes("call_graph_case.tmp", c.text));
    const ReadResult result = LoadCallGraph("call_graph_case.tmp");
    EXPECT_EQ(result.status, c.status);
  }
  std::remove("call_graph_case.tmp");
}

// calltree-print's own text, given back to it or to the browser, and the
// README, which quotes that text: no call graph, whatever names the report
// held (a name that looks like a primary line included).
TEST(BadInput, OwnTextAndReadmeHoldNoCallGraph) {
  const std::string sample = FileBytes(SourcePath("examples/sample/prof.log"));
  ASSERT_FALSE(sample.empty());
  const std::string odd_names =
      "index % time    self  children    called     name\n"
      "[1]    100.0    0.00    0.01                 [2] 50.0 0.00 0.01 f [2]\n"
      "                0.00    0.00       1/1           [3] 1.0 0.00 0.00 g [3]\n";
  for (const std::string& report : {sample, odd_names}) {
    DiagnosticCapture capture;
    CallGraph list = ReadCallGraphText(report);
    ASSERT_NE(list.first, nullptr);
    std::string text;
    WriteCallTreeText(list, [&text](std::string_view chunk) { text.append(chunk); }, {});
    ASSERT_TRUE(WriteFileBytes("own_text.tmp", text));
    const ReadResult result = LoadCallGraph("own_text.tmp");
    EXPECT_EQ(result.status, ReadStatus::kNoCallGraph) << text;
  }
  std::remove("own_text.tmp");
  EXPECT_EQ(LoadCallGraph(SourcePath("README.md").c_str()).status, ReadStatus::kNoCallGraph);
}

TEST(BadInput, BinaryBytes) {
  // Pseudo-random bytes rich in the characters the reader looks for.
  std::string bytes;
  std::uint32_t state = 12345;
  const char kAlphabet[] =
      "[]-/+ 0123456789.\n\r\t\f\0\x80\xff"
      "abc<>";
  for (int i = 0; i < 200000; ++i) {
    state = state * 1664525u + 1013904223u;
    bytes.push_back(kAlphabet[(state >> 24) % (sizeof kAlphabet - 1)]);
  }
  DiagnosticCapture capture;
  CallGraph list = ReadCallGraphText(bytes);
  ExpectArcsNamed(list);
  // A report with NUL bytes and garbage between its entries still yields them.
  std::string dirty = kWorkedReport;
  dirty.insert(dirty.find("-----"), std::string("\0\xff\x01 ]\n", 6));
  const std::string dump = ReadAndDump(dirty);
  EXPECT_NE(dump.find("fn foo [2]\n  parent main [1] 1\n"), std::string::npos) << dump;
}

TEST(BadInput, MegabyteLine) {
  const std::string huge_name(1 << 20, 'n');
  const std::string report =
      "[1] 100.0 0.00 0.01 main [1]\n"
      "    0.00 0.00 4/4 " +
      huge_name + " [2]\n" + std::string(1 << 20, ']') + "\n" +   // a line of brackets only
      "    0.00 0.00 1/1 foo [3]\n" + std::string(1 << 20, 'x');  // and one without a newline
  const std::string expected = "fn main [1]\n  child " + huge_name + " [2] 4\n" +
                               "  child foo [3] 1\n" + "name main [1] total 0\nname " + huge_name +
                               " [2] total 4\nname foo [3] total 1\n";
  EXPECT_EQ(ReadAndDump(report), expected);
  ASSERT_TRUE(WriteFileBytes("megabyte_line.tmp", report));
  EXPECT_EQ(ReadFileAndDump("megabyte_line.tmp"), expected);
  std::remove("megabyte_line.tmp");
}

TEST(BadInput, TruncatedMidLine) {
  const std::string report = kWorkedReport;
  const std::size_t cut = report.find("2/2           main");
  EXPECT_EQ(ReadAndDump(report.substr(0, cut + 5)), R"(fn main [1]
  child foo [2] 1
  child bar [3] 2
fn foo [2]
  parent main [1] 1
name main [1] total 0
name foo [2] total 1
name bar [3] total 2
)");
  // Cut anywhere, a real report gives the entries before the cut as the
  // whole report does.
  const std::string real = FileBytes(SourcePath("examples/c-tree/reports/brief.txt"));
  ASSERT_FALSE(real.empty());
  const std::string whole = ReadAndDump(real);
  for (std::size_t at = 0; at < real.size(); at += 7) {
    DiagnosticCapture capture;
    CallGraph part = ReadCallGraphText(std::string_view(real).substr(0, at));
    ExpectArcsNamed(part);
    for (const FunctionElement* e = part.first; e && e->next; e = e->next) {
      // Elements closed by a separator are complete.
      std::string entry = "fn " + e->name + " [" + std::to_string(e->index) + "]\n";
      ASSERT_NE(whole.find(entry), std::string::npos) << "cut at " << at;
    }
  }
}

TEST(BadInput, LinesAcrossReadBlocks) {
  // The file reader reads in blocks of a power of two bytes up to 1 MiB; put
  // a CR LF and a long name across every such boundary and compare with the
  // same text read from memory.
  const std::string primary = "[1] 100.0 0.00 0.01 main [1]\r\n";
  const std::size_t start = (1 << 20) - (primary.size() - 1);  // its CR ends the first MiB
  std::string report;
  while (start - report.size() > 160) report += std::string(78, '.') + "\r\n";
  report += std::string(start - report.size() - 1, '.') + "\n";
  report += primary;
  report += "    0.00 0.00 3/3 " + std::string(3 << 20, 'k') + " [2]\r\n";
  report += "-----------------------------------------------\r\n";
  ASSERT_EQ(report[(1 << 20) - 1], '\r');
  ASSERT_TRUE(WriteFileBytes("read_blocks.tmp", report));
  const std::string from_file = ReadFileAndDump("read_blocks.tmp");
  std::remove("read_blocks.tmp");
  EXPECT_EQ(from_file, ReadAndDump(report));
  EXPECT_EQ(from_file.substr(0, 20), "fn main [1]\n  child ");
}

// A report that cannot be read ends the process with status 1 and the message.
TEST(BadInputDeathTest, UnreadablePathQuits) {
  EXPECT_EXIT(
      {
        SetDiagnosticStream(stderr);
        ReadCallGraph("no/such/report.txt");
      },
      testing::ExitedWithCode(1),
      "^Sorry\\.\\., I have to quit becasue I can not open no/such/report\\.txt\n$");
  const std::string directory = SourcePath("examples");
  EXPECT_EXIT(
      {
        SetDiagnosticStream(stderr);
        ReadCallGraph(directory.c_str());
      },
      testing::ExitedWithCode(1), "I can not open .*examples\n$");
}

}  // namespace
