// The callgrind writer on small reports: the exact callgrind text (name
// compression, arcs without time, callers without an entry, shared names,
// gprof's rounding).
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "call_graph_reader.h"
#include "callgrind_writer.h"
#include "tree_dump.h"

namespace {

// Two static functions named "mix"; walk calls itself; signal_handler has no
// entry of its own; leaf's callers' lines round its 0.01 s down to 0.00 each.
constexpr const char* kReport = R"(                                                 <spontaneous>
[1]    100.0    0.01    0.03                 main [1]
                0.01    0.00       1/1           mix [2]
                0.01    0.00       1/1           mix [3]
                0.00    0.01       4/4           walk [4]
-----------------------------------------------
                0.01    0.00       1/1           main [1]
[2]     25.0    0.01    0.00       1         mix [2]
-----------------------------------------------
                0.01    0.00       1/1           main [1]
[3]     25.0    0.01    0.00       1         mix [3]
-----------------------------------------------
                0.00    0.01       4/4           main [1]
[4]     25.0    0.00    0.01       4+6       walk [4]
                                   6             walk [4]
                0.00    0.00       4/8           leaf [5]
-----------------------------------------------
                0.00    0.00       4/8           walk [4]
                0.00    0.00       4/8           signal_handler [9]
[5]     25.0    0.01    0.00       8         leaf [5]
-----------------------------------------------
)";

// Runs a report through the reader and the writer. The sink only sees pieces of the output, so
// they are joined in the order they arrive, and the tests compare the text as a whole.
std::string Callgrind(std::string_view report) {
  // Declared first so that it lives through both the reading and the writing below.
  DiagnosticCapture capture;
  CallGraph list = ReadCallGraphText(report);
  std::string text;
  // The last argument comes back in the header's "creator:" line, which the first test spells out.
  WriteCallgrind(
      list, [&text](std::string_view chunk) { text.append(chunk); }, "calltree-print 1.2.3");
  return text;
}

// The header and the body are compared apart, both as exact text, so a change in the order of
// entries, in spacing or in when a name is spelled out fails here.
TEST(CallgrindFormat, WritesEveryFunctionAndArcOnce) {
  const std::string text = Callgrind(kReport);
  // The first blank line ends the header; the 2 steps over both newlines, so the body starts at
  // "fl=".
  const std::string body = text.substr(text.find("\n\n") + 2);
  // A name is spelled out at the first use of its index and left out afterwards: "cfn=(4) walk"
  // under main, then plain "fn=(4)". Only the two "mix" carry their report index in the name, as
  // they would be the same otherwise. Costs are microseconds after a position of 0. The arc from
  // main to walk has walk's self and children time, 0.00 + 0.01 s = 10000, and leaf's 10000 is
  // split 4/8 and 4/8 into 5000 each.
  EXPECT_EQ(body,
            "fl=(1) ???\n"
            "fn=(1) main\n0 10000\n"
            "cfn=(2) mix [2]\ncalls=1 0\n0 10000\n"
            "cfn=(3) mix [3]\ncalls=1 0\n0 10000\n"
            "cfn=(4) walk\ncalls=4 0\n0 10000\n"
            "fn=(2)\n0 10000\n"
            "fn=(3)\n0 10000\n"
            // The call to itself carries its calls and no time; leaf's
            // 0.01 s, which its callers' lines round away, is shared by calls.
            "fn=(4)\n0 0\n"
            "cfn=(4)\ncalls=6 0\n0 0\n"
            "cfn=(5) leaf\ncalls=4 0\n0 5000\n"
            "fn=(5)\n0 10000\n"
            // Named only as a caller: its arcs come from its callees' entries.
            "fn=(9) signal_handler\n0 0\n"
            "cfn=(5)\ncalls=4 0\n0 5000\n");
  // The summary adds up self costs only: 10000 each for main, both "mix" and leaf, and 0 for walk
  // and signal_handler, make 40000. Arc costs are left out, since they would count the same time
  // again.
  EXPECT_EQ(text.substr(0, text.find("\n\n")),
            "# callgrind format\nversion: 1\ncreator: calltree-print 1.2.3 from a gprof report\n"
            "positions: line\nevent: Time : Time (microseconds)\nevents: Time\nsummary: 40000");
}

// The microseconds of each arc of a callgrind text, "caller->callee" by
// index, in order.
std::vector<std::string> ArcCosts(const std::string& text) {
  std::vector<std::string> arcs;
  // Kept from line to line: one "fn=" line holds for all the arcs that follow it, until the next
  // one.
  std::string caller;
  std::string callee;
  std::size_t at = 0;
  while (at < text.size()) {
    // Counts on every line ending in a newline, as the next line is taken to start at end + 1.
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    // The digits between the first pair of parentheses, so "cfn=(2) mix [2]" gives "2", and
    // parentheses later in a name do no harm. Called only once a prefix with "(" has matched.
    const auto number = [&line] {
      return line.substr(line.find('(') + 1, line.find(')') - line.find('(') - 1);
    };
    // rfind from position 0 matches at the start of the line only, so a "cfn=(" line, which
    // contains "fn=(", does not replace the caller.
    if (line.rfind("fn=(", 0) == 0) caller = number();
    if (line.rfind("cfn=(", 0) == 0) callee = number();
    if (line.rfind("calls=", 0) == 0) {
      // Here at is already past the "calls=" line, at the arc's cost line. From "0 33334" the 2
      // drops the position and its space and leaves "33334".
      const std::size_t cost_end = text.find('\n', at);
      std::string arc = caller;
      arc.append("->").append(callee).append(" ").append(text, at + 2, cost_end - at - 2);
      arcs.push_back(arc);
      // Steps over the cost line just read. A function's self cost line needs no such step: it
      // matches none of the prefixes and is passed by.
      at = cost_end + 1;
    }
  }
  return arcs;
}

// In the first case f's 0.10 s over three single calls is 33333.3 each; the floors add up to
// 99999, and the microsecond left goes to main, first of three equal remainders. The callers'
// printed 0.03 would give just 30000. In the second the cycle's 0.06 + 0.02 s is split 3/4 and 1/4
// into 60000 and 20000. In the third, shares by calls would be 1000 and 9000, but tiny has no time
// to hold its part.
TEST(CallgrindFormat, ArcsShareTheCalleesTimeByCalls) {
  const struct {
    const char* what;
    const char* report;
    std::vector<std::string> arcs;
  } kCases[] = {
      {"by calls, unrounded; the microsecond the floors leave goes to the largest remainder",
       R"([1]    100.0    0.00    0.10                 main [1]
                0.03    0.00       1/3           f [4]
                0.00    0.04       1/1           g [2]
                0.00    0.04       1/1           h [3]
-----------------------------------------------
[2]     40.0    0.00    0.04       1         g [2]
                0.03    0.00       1/3           f [4]
-----------------------------------------------
[3]     40.0    0.00    0.04       1         h [3]
                0.03    0.00       1/3           f [4]
-----------------------------------------------
[4]    100.0    0.10    0.00       3         f [4]
-----------------------------------------------
)",
       {"1->4 33334", "1->2 40000", "1->3 40000", "2->4 33333", "3->4 33333"}},
      {"into a cycle from outside: shares of the cycle as a whole; none within it",
       R"([1]    100.0    0.00    0.08                 main [1]
                0.05    0.01       3/4           a <cycle 1> [3]
                0.01    0.01       1/4           b <cycle 1> [4]
-----------------------------------------------
[2]    100.0    0.06    0.02     4+5       <cycle 1 as a whole> [2]
                0.04    0.02       3+2           a <cycle 1> [3]
                0.02    0.00       1+3           b <cycle 1> [4]
-----------------------------------------------
                0.05    0.01       3/4           main [1]
                                   3             b <cycle 1> [4]
[3]     75.0    0.04    0.02       3+2       a <cycle 1> [3]
                                   2             b <cycle 1> [4]
-----------------------------------------------
                0.01    0.01       1/4           main [1]
                                   2             a <cycle 1> [3]
[4]     25.0    0.02    0.00       1+3       b <cycle 1> [4]
                                   3             a <cycle 1> [3]
-----------------------------------------------
)",
       {"1->3 60000", "1->4 20000", "3->4 0", "4->3 0"}},
      {"no arc above its caller: tiny's 0.00 s cannot carry 0.009 s of leaf, so main takes it",
       R"([1]    100.0    0.00    0.01                 main [1]
                0.00    0.00       1/10          leaf [3]
                0.00    0.00       1/1           tiny [2]
-----------------------------------------------
                0.00    0.00       1/1           main [1]
[2]      0.0    0.00    0.00       1         tiny [2]
                0.01    0.00       9/10          leaf [3]
-----------------------------------------------
[3]    100.0    0.01    0.00      10         leaf [3]
-----------------------------------------------
)",
       {"1->3 10000", "1->2 0", "2->3 0"}},
      {"none into a function whose calls from outside are none",
       R"([1]    100.0    0.00    0.01                 main [1]
                0.01    0.00       1/1           odd [2]
-----------------------------------------------
[2]    100.0    0.01    0.00                 odd [2]
-----------------------------------------------
)",
       {"1->2 0"}},
  };
  // EXPECT_EQ lets the remaining cases run after a mismatch, and the caption tells which one
  // failed.
  for (const auto& c : kCases) EXPECT_EQ(ArcCosts(Callgrind(c.report)), c.arcs) << c.what;
}

// With no functions read, the summary is 0 and the "fl=" line is still written, with no "fn="
// after it. The comparison runs from "summary:" to the end of the text, so anything written after
// the file line would fail it.
TEST(CallgrindFormat, EmptyReportHasTheHeaderAlone) {
  const std::string text = Callgrind("");
  EXPECT_EQ(text.substr(text.find("summary:")), "summary: 0\n\nfl=(1) ???\n");
}

}  // namespace
