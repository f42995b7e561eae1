// The callgrind and DOT writers on small reports: the exact callgrind text
// (name compression, arcs without time, callers without an entry, shared
// names, gprof's rounding), short names and DOT text escaping.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "call_graph_reader.h"
#include "callgrind_writer.h"
#include "dot_writer.h"
#include "short_names.h"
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

// Gives the whole callgrind text of a report as one string. The last argument of the writer ends
// up in the "creator:" line of the header.
std::string Callgrind(std::string_view report) {
  DiagnosticCapture capture;
  CallGraph list = ReadCallGraphText(report);
  std::string text;
  // The writer hands over its text in pieces; joining them in order makes the result independent
  // of where it splits them.
  WriteCallgrind(
      list, [&text](std::string_view chunk) { text.append(chunk); }, "calltree-print 1.2.3");
  return text;
}

TEST(CallgrindFormat, WritesEveryFunctionAndArcOnce) {
  const std::string text = Callgrind(kReport);
  // The header ends at the first blank line, so the body is what follows the two newlines.
  const std::string body = text.substr(text.find("\n\n") + 2);
  // A function's name is written at its first mention, as in "cfn=(2) mix [2]", and later mentions
  // carry the number alone, "fn=(2)". The two functions called mix keep their index to stay apart;
  // walk needs none. Costs are microseconds, so 0.01 s is 10000, and leaf's 10000 split over 4 of
  // 8 calls gives 5000 to each caller.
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
  // The summary is the sum of self times: main, both mixes and leaf at 10000 each, and walk at 0,
  // make 40000.
  EXPECT_EQ(text.substr(0, text.find("\n\n")),
            "# callgrind format\nversion: 1\ncreator: calltree-print 1.2.3 from a gprof report\n"
            "positions: line\nevent: Time : Time (microseconds)\nevents: Time\nsummary: 40000");
}

// The microseconds of each arc of a callgrind text, "caller->callee" by
// index, in order.
std::vector<std::string> ArcCosts(const std::string& text) {
  std::vector<std::string> arcs;
  std::string caller;
  std::string callee;
  std::size_t at = 0;
  // Goes line by line and remembers the last caller and callee seen until a "calls=" line
  // completes an arc. The text must end in a newline, since the next position is computed from the
  // one found.
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    // Takes what stands between the first pair of parentheses: "cfn=(4) walk" gives "4", with or
    // without a name behind it.
    const auto number = [&line] {
      return line.substr(line.find('(') + 1, line.find(')') - line.find('(') - 1);
    };
    // rfind with position 0 tests for a prefix, so a "cfn=(" line does not match here and the
    // caller survives through its list of callees.
    if (line.rfind("fn=(", 0) == 0) caller = number();
    if (line.rfind("cfn=(", 0) == 0) callee = number();
    if (line.rfind("calls=", 0) == 0) {
      // The line after "calls=" holds the arc's cost, as in "0 33334". Skipping two characters
      // drops the "0 " position and leaves "33334". A function's self cost follows its "fn=" line
      // instead and is never taken for an arc.
      const std::size_t cost_end = text.find('\n', at);
      std::string arc = caller;
      arc.append("->").append(callee).append(" ").append(text, at + 2, cost_end - at - 2);
      arcs.push_back(arc);
      // Moves past the cost line, which has been used already.
      at = cost_end + 1;
    }
  }
  return arcs;
}

// In the first case f has 0.10 s over 3 calls, or 33333 microseconds each with 1 left over,
// although the report's lines say 0.03. With equal remainders the first arc, from main, gets the
// extra one. In the cycle case 0.08 s over 4 outside calls gives 60000 for 3 and 20000 for 1. In
// the third, main would get 1000 and tiny 9000 by calls alone, but tiny has no time to pass on, so
// main's arc holds the full 10000.
TEST(CallgrindFormat, ArcsShareTheCalleesTimeByCalls) {
  const struct {
    const char* what;
    const char* report;
    // Arcs in the order written, grouped by caller; within a caller they follow the report's
    // lines, which is why "1->4" precedes "1->2" in the first case.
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
  // Comparing whole vectors also catches an arc too many or out of order.
  for (const auto& c : kCases) EXPECT_EQ(ArcCosts(Callgrind(c.report)), c.arcs) << c.what;
}

TEST(CallgrindFormat, EmptyReportHasTheHeaderAlone) {
  const std::string text = Callgrind("");
  // Compares up to the end of the text, so anything written after the file line would fail the
  // test.
  EXPECT_EQ(text.substr(text.find("summary:")), "summary: 0\n\nfl=(1) ???\n");
}

TEST(DotFormat, ShortNames) {
  // Argument lists and template arguments go, and so does a trailing const. What tells functions
  // apart stays: "(anonymous namespace)", the symbols of an operator, a lambda's number, and the
  // cycle and clone suffixes. A return type stays too. An opening bracket that is never closed
  // drops the rest of the name.
  const struct {
    const char* name;
    const char* short_name;
  } kCases[] = {
      {"main", "main"},
      {"std::vector<int, std::allocator<int> >::push_back(int const&)", "std::vector::push_back"},
      {"Foo::bar(int) const", "Foo::bar"},
      {"(anonymous namespace)::f(int (&) [3])", "(anonymous namespace)::f"},
      {"Arr::operator[](int)", "Arr::operator[]"},
      {"Vec::operator()(int) const", "Vec::operator()"},
      {"bool std::operator< <char>(std::string const&, std::string const&)", "bool std::operator<"},
      {"std::ostream& operator<<(std::ostream&, Vec const&)", "std::ostream& operator<<"},
      {"main::{lambda(int)#1}::operator()(int) const", "main::{lambda#1}::operator()"},
      {"parse_expr <cycle 1>", "parse_expr <cycle 1>"},
      {"walk(Node*) <cycle 2>", "walk <cycle 2>"},
      {"f(int) [clone .constprop.0]", "f [clone .constprop.0]"},
      {"broken<(int", "broken"},
  };
  for (const auto& c : kCases) EXPECT_EQ(ShortName(c.name), c.short_name) << c.name;
}

// Same steps as Callgrind, with the thresholds and the root left to the caller.
std::string Dot(std::string_view report, const DotOptions& options) {
  DiagnosticCapture capture;
  CallGraph list = ReadCallGraphText(report);
  std::string text;
  WriteDot(
      list, [&text](std::string_view chunk) { text.append(chunk); }, options);
  return text;
}

// The "nA -> nB" edges of a DOT text and the "nA" of its nodes.
std::string Drawn(const std::string& dot) {
  std::string drawn;
  std::size_t at = 0;
  // Looks at what follows each newline, so a node on the very first line of the text would not be
  // seen.
  while ((at = dot.find('\n', at)) != std::string::npos) {
    ++at;
    const std::size_t start = dot.find_first_not_of(' ', at);
    // Asking for a digit after the "n" keeps out other statements that begin with that letter.
    // Reading one past the last character is defined for a const string and gives a NUL, which is
    // no digit.
    if (start == std::string::npos || dot[start] != 'n' || !std::isdigit(dot[start + 1])) continue;
    // Cuts at the attribute list, so "n1 [" gives "n1" and "n1 -> n2 [" gives the edge. Both kinds
    // must carry attributes for the cut to fall on their own line.
    const std::size_t end = dot.find(" [", start);
    drawn += dot.substr(start, end - start) + "; ";
  }
  return drawn;
}

// Thresholds are percentages of the run, here 1.00 s in all: the arcs into t weigh 4 and 6, those
// into a and b 45 each.
TEST(DotFormat, EveryShownFunctionKeepsItsLargestArcInAndNoneIsLeftAlone) {
  // t takes 10% through two arcs under the edge threshold: the larger, from
  // b, is drawn. lonely has no arc at all and is left out.
  constexpr const char* kShapes = R"([1]    100.0    0.10    0.90                 main [1]
                0.41    0.04       1/1           a [2]
                0.39    0.06       1/1           b [3]
-----------------------------------------------
                0.41    0.04       1/1           main [1]
[2]     45.0    0.41    0.04       1         a [2]
                0.04    0.00       4/10          t [4]
-----------------------------------------------
                0.39    0.06       1/1           main [1]
[3]     45.0    0.39    0.06       1         b [3]
                0.06    0.00       6/10          t [4]
-----------------------------------------------
                0.04    0.00       4/10          a [2]
                0.06    0.00       6/10          b [3]
[4]     10.0    0.10    0.00      10         t [4]
-----------------------------------------------
                                                 <spontaneous>
[5]     20.0    0.00    0.00                 lonely [5]
-----------------------------------------------
)";
  DotOptions options;
  // Puts both arcs into t under the limit; b's 6 is the larger and survives, which leaves t
  // connected.
  options.edge_threshold = 10;
  EXPECT_EQ(Drawn(Dot(kShapes, options)), "n1; n2; n3; n4; n1 -> n2; n1 -> n3; n3 -> n4; ");
  // Alone, or as the root, a function is drawn all the same.
  options.root = "lonely";
  // The root is given by name without its index, and nothing else is reachable from lonely.
  EXPECT_EQ(Drawn(Dot(kShapes, options)), "n5; ");
  // The options are reused, so the root must be cleared to get the whole graph back.
  options.root = "";
  // At 15 the node t, with its 10%, disappears along with its arcs. At 50 both arcs of 45 fall
  // below the edge limit, yet they are drawn because each is the largest into its function.
  options.node_threshold = 15;
  options.edge_threshold = 50;
  EXPECT_EQ(Drawn(Dot(kShapes, options)), "n1; n2; n3; n1 -> n2; n1 -> n3; ");
}

TEST(DotFormat, CycleMembersAreDrawnInABoxOfTheCycleAsAWhole) {
  const std::string dot = Dot(FileBytes(SourcePath("examples/sample/prof.log")), {});
  // The two leading spaces and the brace are part of the match, so the position is that of the
  // box's opening line.
  const std::size_t box = dot.find("  subgraph cluster_cycle1 {\n");
  ASSERT_NE(box, std::string::npos) << dot;
  // The box closes at a brace indented by two spaces; searching from the box onwards skips any
  // such brace before it.
  const std::string inside = dot.substr(box, dot.find("\n  }\n", box) - box);
  EXPECT_NE(inside.find("label=\"<cycle 1 as a whole>\\ntotal 85.10%\\nself 8.33%\\n"
                        "600006+7300073 calls\";"),
            std::string::npos)
      << inside;
  // Members are indented by four spaces, so the slice starts at the first of them, past the label.
  // The result holds nodes and no edges: arcs between members are drawn outside the box.
  EXPECT_EQ(Drawn("\n" + inside.substr(inside.find("\n    n"))), "n5; n6; n7; ");
  // The others are outside it.
  EXPECT_NE(dot.find("\n  n4 ["), std::string::npos);
}

TEST(DotFormat, TextIsEscapedForQuotedStrings) {
  const struct {
    // A view, so that the last case can include its closing NUL: 9 counts the eight visible and
    // tab characters plus that byte.
    std::string_view text;
    const char* escaped;
  } kCases[] = {
      {"say \"hi\"", "say \\\"hi\\\""}, {"back\\slash\\n", "back\\\\slash\\\\n"},
      {"a<b>&c", "a<b>&amp;c"},         {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"caf\xE9!", "caf\xEF\xBF\xBD!"}, {std::string_view("tab\there\0", 9), "tab here "},
  };
  for (const auto& c : kCases) {
    // AppendDotText adds to what is there, hence a new string for each case.
    std::string out;
    AppendDotText(out, c.text);
    EXPECT_EQ(out, c.escaped) << c.text;
  }
}

}  // namespace
