// Counts past 2^31 and past 2^63 (held at 2^63 - 1), as the model keeps them
// (tests/unit/profile/large_counts_test.cpp): every writer writes them whole.
// Under Wine these run as a 32-bit program, where a count narrowed to a long
// or printed with the wrong conversion would show.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "call_graph_reader.h"
#include "call_tree_json.h"
#include "call_tree_text.h"
#include "callgrind_writer.h"
#include "dot_writer.h"
#include "tree_dump.h"

namespace {

// main calls hash_step 2843809649 times and walk once; walk calls itself
// 4294967296 times, hash_step 54029970 times and tick 2^64 - 1 times.
constexpr const char* kFixture = "tests/fixtures/cli/large-counts.txt";

struct Read {
  Read() : list(ReadQuietly(SourcePath(kFixture))) {
    for (const FunctionElement* e = list.first; e; e = e->next) elements.push_back(e);
  }
  CallGraph list;
  const ReportFigures& figures = list.figures;
  std::vector<const FunctionElement*> elements;
};

// Whether `text` holds each of `pieces`.
void ExpectPieces(const std::string& text, const std::vector<std::string>& pieces) {
  for (const std::string& piece : pieces) {
    EXPECT_NE(text.find(piece), std::string::npos) << "no " << piece << " in\n" << text;
  }
}

TEST(LargeCounts, EveryWriterWritesThemWhole) {
  const Read read;
  // The text's columns aside: the counts, whole.
  ExpectPieces(FormatCallTreeText(read.list),
               {"hash_step [2]  total calls 2897839619\n", "called 2897839619\n",
                "2843809649/2897839619 hash_step [2]\n", "2843809649/2897839619 main [1]\n",
                "called 1+4294967296\n", " 4294967296 ",
                "9223372036854775807/9223372036854775807 tick [4]\n",
                "tick [4]  total calls 9223372036854775807\n"});

  ExpectPieces(
      FormatCallTreeJson(read.list),
      {"{\"index\":2,\"name\":\"hash_step\",\"total_calls\":2897839619,",
       "\"name\":\"hash_step\",\"calls\":2843809649,",
       "\"children_seconds\":0,\"total\":2897839619}", "\"recursive_calls\":4294967296,",
       "{\"index\":3,\"name\":\"walk\",\"calls\":4294967296,",
       "\"name\":\"tick\",\"calls\":9223372036854775807,", "\"total\":9223372036854775807}",
       "{\"index\":4,\"name\":\"tick\",\"total_calls\":9223372036854775807}",
       "\"self_seconds\":58.09,\"calls\":2897839619,",  // the flat profile's rows
       "\"self_seconds\":0,\"calls\":9223372036854775807,"});

  std::string callgrind;
  WriteCallgrind(
      read.list, [&callgrind](std::string_view chunk) { callgrind.append(chunk); }, "test");
  ExpectPieces(callgrind,
               {"cfn=(2) hash_step\ncalls=2843809649 0\n", "cfn=(2)\ncalls=54029970 0\n",
                "cfn=(4) tick\ncalls=9223372036854775807 0\n", "cfn=(3)\ncalls=4294967296 0\n"});

  std::string dot;
  DotOptions options;
  options.node_threshold = 0;
  options.edge_threshold = 0;
  WriteDot(
      read.list, [&dot](std::string_view chunk) { dot.append(chunk); }, options);
  ExpectPieces(
      dot, {"hash_step\\ntotal 75.00%\\nself 75.00%\\n2897839619 calls\"",
            "walk\\ntotal 6.40%\\nself 5.00%\\n1+4294967296 calls\"", "9223372036854775807 calls\"",
            "n1 -> n2 [label=\"2843809649 calls\\n", "n3 -> n3 [label=\"4294967296 calls\""});
}

}  // namespace
