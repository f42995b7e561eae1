// The DOT writer on small reports: short names, what the picture keeps,
// cycles in their boxes and DOT text escaping.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "call_graph_reader.h"
#include "dot_writer.h"
#include "short_names.h"
#include "tree_dump.h"

namespace {

// A name loses its parameter list, what follows it such as const, and its template arguments,
// while a trailing cycle or clone mark stays. The brackets of an operator's own name are no
// brackets to drop: in "std::operator< <char>(" the first < belongs to the name and the second
// opens the arguments. An unclosed bracket, as in "broken<(int", drops the rest.
TEST(DotFormat, ShortNames) {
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
  // The search goes from newline to newline, so the text's first line is never looked at. Pieces
  // come out in the order of the text: "  n3 -> n4 [" adds "n3 -> n4; ".
  std::string drawn;
  std::size_t at = 0;
  while ((at = dot.find('\n', at)) != std::string::npos) {
    ++at;
    const std::size_t start = dot.find_first_not_of(' ', at);
    // The digit after the n keeps out lines that begin with a word such as "node". An n at the
    // very end is no problem, since a const string gives a null character at its size.
    if (start == std::string::npos || dot[start] != 'n' || !std::isdigit(dot[start + 1])) continue;
    const std::size_t end = dot.find(" [", start);
    drawn += dot.substr(start, end - start) + "; ";
  }
  return drawn;
}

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
  // The arcs into t carry 4% and 6% of the 1.00 s run, both under 10, so only the rule of the
  // largest arc in can draw n3 -> n4.
  DotOptions options;
  options.edge_threshold = 10;
  EXPECT_EQ(Drawn(Dot(kShapes, options)), "n1; n2; n3; n4; n1 -> n2; n1 -> n3; n3 -> n4; ");
  // Alone, or as the root, a function is drawn all the same.
  options.root = "lonely";
  EXPECT_EQ(Drawn(Dot(kShapes, options)), "n5; ");
  options.root = "";
  // t's 10% now falls short as a node. The arcs from main carry 45% each, under 50, yet stay as
  // the largest into a and b. lonely passes with 20% but has no arc.
  options.node_threshold = 15;
  options.edge_threshold = 50;
  EXPECT_EQ(Drawn(Dot(kShapes, options)), "n1; n2; n3; n1 -> n2; n1 -> n3; ");
}

TEST(DotFormat, CycleMembersAreDrawnInABoxOfTheCycleAsAWhole) {
  const std::string dot = Dot(FileBytes(SourcePath("examples/sample/prof.log")), {});
  const std::size_t box = dot.find("  subgraph cluster_cycle1 {\n");
  // This has to stop the test, because substr throws when it is given npos as its start.
  ASSERT_NE(box, std::string::npos) << dot;
  // The box ends at a brace indented by two blanks; its nodes are indented by four, which the
  // search for "\n    n" below relies on.
  const std::string inside = dot.substr(box, dot.find("\n  }\n", box) - box);
  EXPECT_NE(inside.find("label=\"<cycle 1 as a whole>\\ntotal 85.10%\\nself 8.33%\\n"
                        "600006+7300073 calls\";"),
            std::string::npos)
      << inside;
  EXPECT_EQ(Drawn("\n" + inside.substr(inside.find("\n    n"))), "n5; n6; n7; ");
  // The others are outside it.
  EXPECT_NE(dot.find("\n  n4 ["), std::string::npos);
}

// Bytes that are not UTF-8 become U+FFFD and control characters a blank each. An & is escaped
// because Graphviz reads entities in labels, while < and > may stay. The tab case gives its
// length, 9, since a view made from the bare literal would end before the null byte.
TEST(DotFormat, TextIsEscapedForQuotedStrings) {
  const struct {
    std::string_view text;
    const char* escaped;
  } kCases[] = {
      {"say \"hi\"", "say \\\"hi\\\""}, {"back\\slash\\n", "back\\\\slash\\\\n"},
      {"a<b>&c", "a<b>&amp;c"},         {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"caf\xE9!", "caf\xEF\xBF\xBD!"}, {std::string_view("tab\there\0", 9), "tab here "},
  };
  for (const auto& c : kCases) {
    std::string out;
    AppendDotText(out, c.text);
    EXPECT_EQ(out, c.escaped) << c.text;
  }
}

}  // namespace
