// The estimated trees' writers on small reports: the folded lines top down,
// from --root, bottom up and with --hide, exactly; the microseconds keeping
// their sum; names that would break a line or a terminal; the text tree; the
// flame graph's boxes and escaping; names and patterns refused; and a tree
// too large to write being cut rather than written on and on.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "call_chain.h"
#include "call_graph_reader.h"
#include "diagnostics.h"
#include "flame_writer.h"
#include "folded_writer.h"
#include "tree_writer.h"

namespace {

// The body needs only the entries, as the sample line and the column heads are put before it here.
// The joined text is a temporary that is gone when this returns, so the graph must not point into
// it.
CallGraph Report(const std::string& body) {
  SetDiagnosticNotes(false);
  return ReadCallGraphText(
      "Each sample counts as 0.01 seconds.\n\nindex % time    self  children    called     name\n" +
      body);
}

// main (0.10 s of its own) calls work twice and helper once; helper calls
// work once; work (0.15 s) calls "leaf;odd" (0.30 s), whose name holds the
// folded format's separator. The run is 0.55 s.
const char* const kReport = R"(                                                 <spontaneous>
[1]    100.0    0.10    0.45                 main [1]
                0.10    0.20       2/3           work [2]
                0.00    0.15       1/1           helper [4]
-----------------------------------------------
                0.10    0.20       2/3           main [1]
                0.05    0.10       1/3           helper [4]
[2]     81.8    0.15    0.30       3         work [2]
                0.30    0.00       6/6           leaf;odd [3]
-----------------------------------------------
                0.30    0.00       6/6           work [2]
[3]     54.5    0.30    0.00       6         leaf;odd [3]
-----------------------------------------------
                0.00    0.15       1/1           main [1]
[4]     27.3    0.00    0.15       1         helper [4]
                0.05    0.10       1/3           work [2]
-----------------------------------------------
)";

// Takes any of the three writers, as they share one signature. The result is checked with EXPECT
// because gtest's ASSERT macros cannot be used in a function that returns a value; the text comes
// back either way, so a refusal can be compared with "" and a cut tree measured.
std::string Written(TreeResult (*write)(const CallGraph&, const OutputSink&,
                                        const EstimatedTreeOptions&),
                    const CallGraph& graph, const EstimatedTreeOptions& options,
                    TreeResult expected = TreeResult::kWritten) {
  std::string text;
  const OutputSink sink = [&text](std::string_view chunk) { text += chunk; };
  EXPECT_EQ(write(graph, sink, options), expected);
  return text;
}

std::string Folded(const CallGraph& graph, const EstimatedTreeOptions& options) {
  return Written(WriteFolded, graph, options);
}

TEST(FoldedWriter, WritesEachPathWithOwnTimeInMicroseconds) {
  const CallGraph graph = Report(kReport);
  struct Case {
    const char* what = "";
    EstimatedTreeOptions options;
    const char* lines = "";
  };
  // Only what lies below work is written: 150000 + 300000 is its whole 0.45 s, from both of its
  // callers together.
  EstimatedTreeOptions from_work;
  from_work.root = "work";
  // The function is asked for by its name as the report has it, with the plain semicolon; only the
  // written lines replace that by the full-width one. The two lines add up to leaf;odd's own 0.30
  // s.
  EstimatedTreeOptions callers;
  callers.callers = "leaf;odd";
  // work's own 0.15 s is split by calls, two thirds to main and one third to helper. So main gets
  // 100000 + 100000, and helper, which has no time of its own, gets 50000 and with it a line.
  EstimatedTreeOptions hidden;
  hidden.hide = {"^wo"};
  // The root is at depth 0, so its callees are the last to keep a line: main;work takes in its
  // leaf, 100000 + 200000, and main;helper all that is below it, 50000 + 100000.
  EstimatedTreeOptions shallow;
  shallow.max_depth = 1;
  // Lines come depth first, a parent before its callees, and a node without own time has none, as
  // helper in the first case. That case's lines add up to 550000, the whole run.
  const Case cases[] = {
      {"the run, from main",
       {},
       "main 100000\n"
       "main;work 100000\n"
       "main;work;leaf\xEF\xBC\x9Bodd 200000\n"
       "main;helper;work 50000\n"
       "main;helper;work;leaf\xEF\xBC\x9Bodd 100000\n"},
      {"--root work: its total as the whole", from_work,
       "work 150000\n"
       "work;leaf\xEF\xBC\x9Bodd 300000\n"},
      {"--callers: lines start at the function", callers,
       "leaf\xEF\xBC\x9Bodd;work;main 200000\n"
       "leaf\xEF\xBC\x9Bodd;work;helper;main 100000\n"},
      {"--hide: work's time stays in its callers, its callees come up", hidden,
       "main 200000\n"
       "main;leaf\xEF\xBC\x9Bodd 200000\n"
       "main;helper 50000\n"
       "main;helper;leaf\xEF\xBC\x9Bodd 100000\n"},
      {"--max-depth 1: deeper nodes folded into their parents", shallow,
       "main 100000\n"
       "main;work 300000\n"
       "main;helper 150000\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Folded(graph, c.options), c.lines) << c.what;
}

// leaf's 0.01 s shared by three callers: 3333.3 us each. Rounding each line
// on its own would lose a microsecond; carrying the remainder keeps the sum.
// leaf's name holds an escape sequence, a newline's worth of control and a
// right-to-left mark.
TEST(FoldedWriter, CarriesTheRoundingAndKeepsNamesOnOneLine) {
  // The arcs print 0.00 s, too coarse to show a third of a sample, so the shares must come from
  // the calls, 1/3 each. The y after \x8F matters too: a hex digit there would be read as part of
  // the escape.
  const CallGraph graph = Report(
      "[1]  100.0  0.00  0.01         main [1]\n"
      "              0.00  0.00   1/1     a [2]\n"
      "              0.00  0.00   1/1     b [3]\n"
      "              0.00  0.00   1/1     c [4]\n"
      "-----\n"
      "              0.00  0.00   1/1     main [1]\n"
      "[2]   33.3  0.00  0.00    1     a [2]\n"
      "              0.00  0.00   1/3     x\x1b[31m\xE2\x80\x8Fy [5]\n"
      "-----\n"
      "              0.00  0.00   1/1     main [1]\n"
      "[3]   33.3  0.00  0.00    1     b [3]\n"
      "              0.00  0.00   1/3     x\x1b[31m\xE2\x80\x8Fy [5]\n"
      "-----\n"
      "              0.00  0.00   1/1     main [1]\n"
      "[4]   33.3  0.00  0.00    1     c [4]\n"
      "              0.00  0.00   1/3     x\x1b[31m\xE2\x80\x8Fy [5]\n"
      "-----\n"
      "              0.00  0.00   1/3     a [2]\n"
      "              0.00  0.00   1/3     b [3]\n"
      "              0.00  0.00   1/3     c [4]\n"
      "[5]  100.0  0.01  0.00    3     x\x1b[31m\xE2\x80\x8Fy [5]\n"
      "-----\n");
  // 3333.33 is written as 3333 and leaves 0.33; the next, 3333.67, becomes 3334 and leaves -0.33;
  // the last is then 3333. Together they make 10000.
  EXPECT_EQ(Folded(graph, {}),
            "main;a;x [31m\xEF\xBF\xBDy 3333\n"
            "main;b;x [31m\xEF\xBF\xBDy 3334\n"
            "main;c;x [31m\xEF\xBF\xBDy 3333\n");
}

TEST(TreeWriter, IndentsEachPathUnderAHeaderThatSaysItIsEstimated) {
  const CallGraph graph = Report(kReport);
  EstimatedTreeOptions options;
  // Depth 2 cuts only the leaf below main;helper;work, whose 0.100 s goes to work's own: 0.050 +
  // 0.100 = 0.150. The other leaf is at depth 2 itself and stays, with its semicolon, as no
  // separator is needed here.
  options.max_depth = 2;
  const std::string text = Written(WriteTreeText, graph, options);
  const std::size_t header_end = text.find('\n');
  EXPECT_NE(text.substr(0, header_end).find("estimated from call counts"), std::string::npos);
  EXPECT_NE(text.substr(0, header_end).find("0.550 s"), std::string::npos);
  EXPECT_EQ(text.substr(header_end + 1),
            "      time       %        own        calls  name\n"
            "     0.550  100.00      0.100               main\n"
            "     0.300   54.55      0.100            2    work\n"
            "     0.200   36.36      0.200            6      leaf;odd\n"
            "     0.150   27.27      0.000            1    helper\n"
            "     0.150   27.27      0.150            1      work\n");
}

TEST(FlameWriter, OneBoxPerNodeWithItsFiguresAndTheNoteInTheTitle) {
  const CallGraph graph = Report(kReport);
  const std::string svg = Written(WriteFlameGraph, graph, {});
  // rfind with position 0 can match only at the start, and an XML declaration is allowed nowhere
  // else.
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("<title>Flame graph estimated from call counts</title>"), std::string::npos);
  EXPECT_NE(svg.find("<script"), std::string::npos);
  EXPECT_EQ(svg.find("href"), std::string::npos);
  std::size_t boxes = 0;
  for (std::size_t at = svg.find("<g class=\"f\">"); at != std::string::npos;
       at = svg.find("<g class=\"f\">", at + 1)) {
    ++boxes;
  }
  // One box for each path, not each function: work and leaf;odd have two each, main and helper
  // one. helper has its box though its own time is 0.
  EXPECT_EQ(boxes, 6u);
  EXPECT_NE(svg.find("<title>leaf;odd (0.200 s, 36.36%, own 0.200 s)</title>"), std::string::npos);
  // The root across the whole width.
  EXPECT_NE(svg.find("<title>main (0.550 s, 100.00%, own 0.100 s)</title><rect x=\"10.00\" "),
            std::string::npos);
  EXPECT_NE(svg.find("width=\"1180.00\""), std::string::npos);
}

TEST(FlameWriter, EscapesWhatXmlReads) {
  struct Case {
    std::string_view text;
    const char* xml;
  };
  // U+FFFE and U+FFFF are valid UTF-8 but not characters XML 1.0 allows, so each turns into
  // U+FFFD; a U+FFFD already in the name stays.
  const Case cases[] = {
      {"operator<<(std::ostream&, \"a\")", "operator&lt;&lt;(std::ostream&amp;, &quot;a&quot;)"},
      {"it's > 0", "it&#39;s &gt; 0"},
      {"\xEF\xBF\xBE\xEF\xBF\xBF\xEF\xBF\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendXmlText(out, c.text);
    EXPECT_EQ(out, c.xml) << c.text;
  }
}

TEST(EstimatedTrees, RefuseAnUnknownFunctionAndABadPatternWritingNothing) {
  const CallGraph graph = Report(kReport);
  EstimatedTreeOptions unknown_root;
  unknown_root.root = "nowhere";
  EstimatedTreeOptions unknown_callers;
  unknown_callers.callers = "nowhere";
  EstimatedTreeOptions bad_pattern;
  // The good pattern comes first, so the check has to go on to the second and report that one.
  bad_pattern.hide = {"work", "(unclosed"};
  // The empty text shows that a refusal comes before anything reaches the sink, not after a
  // header.
  for (const auto write : {WriteTreeText, WriteFolded, WriteFlameGraph}) {
    EXPECT_EQ(Written(write, graph, unknown_root, TreeResult::kNoFunction), "");
    EXPECT_EQ(Written(write, graph, unknown_callers, TreeResult::kNoFunction), "");
    EXPECT_EQ(Written(write, graph, bad_pattern, TreeResult::kBadPattern), "");
  }
  std::string why;
  const std::string* bad = BadHidePattern(bad_pattern.hide, why);
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(*bad, "(unclosed");
  EXPECT_FALSE(why.empty());
}

// A chain main -> f2 -> ... -> f10000, 0.01 s each: the folded lines would
// hold 50 million frames. The writer stops at kMostTreeFrames.
TEST(EstimatedTrees, ATreeTooLargeIsCutAtTheLimit) {
  constexpr int kLength = 10000;
  const CallGraph graph = Report(CallChainEntries(kLength));
  EstimatedTreeOptions options;
  // Each function has 0.01% of the 100 s run, and the deepest have little more than that in total.
  // A minimum above this could leave out the chain's end and make the tree smaller than the test
  // needs.
  options.min_percent = 0;
  const std::string folded = Written(WriteFolded, graph, options, TreeResult::kTooLarge);
  std::int64_t frames = 0;
  // A line of n frames has n - 1 semicolons and one newline, so "main;f2 10000" counts 2. This
  // holds because a semicolon within a name is never written as such.
  for (const char c : folded) frames += c == ';' || c == '\n' ? 1 : 0;
  EXPECT_LE(frames, kMostTreeFrames);
  // The lower bound catches a writer that gives up early or writes nothing, which the upper one
  // would let pass.
  EXPECT_GT(frames, kMostTreeFrames / 2);
}

}  // namespace
