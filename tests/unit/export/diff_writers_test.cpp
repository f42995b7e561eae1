// The text of calltree-print --diff read line by line, and the order the
// writers share: what a reader of the text is told, without a golden file;
// and the JSON, whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "call_graph_reader.h"
#include "comparison.h"
#include "diff_writers.h"
#include "report_generator.h"
#include "small_report.h"

namespace {

// A repeatable stream of 64-bit numbers (xorshift), the same on every
// platform, for the tests that try many values.
struct XorShift {
  std::uint64_t state = 88172645463325252ULL;
  std::uint64_t operator()() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
};

// helper doubles its time and calls; steady moves by one sample; the
// template function keeps its figures.
constexpr const char* kBase = R"(
[1]    100.0    0.00    0.30       1         part_a [1]
                0.28    0.00  400000/400000      helper [2]
                0.01    0.00      10/10          steady [3]
                0.01    0.00       1/1           std::vector<int>::push_back(int const&) [4]
-----------------------------------------------
                0.28    0.00  400000/400000      part_a [1]
[2]     93.3    0.28    0.00  400000         helper [2]
-----------------------------------------------
                0.01    0.00      10/10          part_a [1]
[3]      3.3    0.01    0.00      10         steady [3]
-----------------------------------------------
                0.01    0.00       1/1           part_a [1]
[4]      3.3    0.01    0.00       1         std::vector<int>::push_back(int const&) [4]
-----------------------------------------------
)";
constexpr const char* kNew = R"(
[1]    100.0    0.00    0.72       1         part_a [1]
                0.69    0.00  800000/800000      helper [2]
                0.02    0.00      10/10          steady [3]
                0.01    0.00       1/1           std::vector<int>::push_back(int const&) [4]
-----------------------------------------------
                0.69    0.00  800000/800000      part_a [1]
[2]     95.8    0.69    0.00  800000         helper [2]
-----------------------------------------------
                0.02    0.00      10/10          part_a [1]
[3]      2.8    0.02    0.00      10         steady [3]
-----------------------------------------------
                0.01    0.00       1/1           part_a [1]
[4]      1.4    0.01    0.00       1         std::vector<int>::push_back(int const&) [4]
-----------------------------------------------
)";

std::string Text(const Comparison& comparison, const DiffOptions& options) {
  std::string text;
  WriteDiffText(
      comparison, [&text](std::string_view chunk) { text.append(chunk); }, options);
  return text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       start = end + 1, end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

// The line that ends with `tail` (a function's line ends with its name).
std::string LineEnding(const std::string& text, const std::string& tail) {
  for (const std::string& line : Lines(text)) {
    if (line.size() >= tail.size() &&
        line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
      return line;
  }
  return "";
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

DiffOptions Paths() {
  DiffOptions options;
  options.base_path = "before.txt";
  options.new_path = "after.txt";
  return options;
}

TEST(DiffText, HeaderLinesAndArcsSayWhatChanged) {
  const CallGraph base = Report(kBase);
  const CallGraph now = Report(kNew);
  const std::string text = Text(CompareGraphs(base, now), Paths());
  SCOPED_TRACE(text);
  EXPECT_TRUE(Has(text, "base: before.txt\nnew:  after.txt\n"));
  EXPECT_TRUE(Has(text, "total self time: 0.30 s -> 0.72 s, +0.42 s (+140.0%)\n"));
  EXPECT_TRUE(Has(text, "at most 0.02 s"));
  EXPECT_TRUE(Has(text, "functions: 3 changed, 1 same, 0 new, 0 gone, 0 ambiguous\n"));
  EXPECT_FALSE(Has(text, "normalised"));

  const std::string helper = LineEnding(text, "changed    helper");
  EXPECT_TRUE(Has(helper, "+0.41 s  +146.4%")) << helper;
  EXPECT_TRUE(Has(helper, "400000         800000")) << helper;
  EXPECT_FALSE(Has(helper, "~")) << helper;
  // One sample more is within the noise of two; the function still changed.
  const std::string steady = LineEnding(text, "changed    steady");
  EXPECT_TRUE(Has(steady, "+0.01 s  +100.0% ~")) << steady;
  EXPECT_TRUE(
      Has(LineEnding(text, "same       std::vector<int>::push_back(int const&)"), "+0.00 s"));

  // Largest change of self time first, details in the same order.
  const std::vector<std::string> lines = Lines(text);
  // Each function's details begin after a blank line past the column heads.
  std::vector<std::string> firsts;
  bool past_heads = false;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (past_heads && lines[i - 1].empty()) firsts.push_back(lines[i]);
    past_heads = past_heads || Has(lines[i], "self change");
  }
  const std::vector<std::string> expected = {"helper: changed", "steady: changed",
                                             "part_a: changed",
                                             "std::vector<int>::push_back(int const&): same"};
  EXPECT_EQ(firsts, expected);
  EXPECT_TRUE(Has(text,
                  "helper: changed\n"
                  "  self 0.28 -> 0.69 s, children 0.00 -> 0.00 s, calls 400000 -> 800000\n"
                  "  callers: (calls before -> after, time before -> after)\n"
                  "    part_a  calls 400000 -> 800000, time 0.28 -> 0.69 s\n"
                  "  callees: none\n"));
}

TEST(DiffText, TopShortNamesAndNormalizeAreSaid) {
  const CallGraph base = Report(kBase);
  const CallGraph now = Report(kNew);
  DiffOptions options = Paths();
  options.top = 2;
  options.short_names = true;
  options.sort = CompareSort::kName;
  const std::string text = Text(CompareGraphs(base, now, CompareOptions{true}), options);
  SCOPED_TRACE(text);
  EXPECT_TRUE(Has(text, "base times normalised by a factor of 2.4000 (base total 0.30 s as read)"));
  EXPECT_TRUE(Has(text, "total self time: 0.72 s -> 0.72 s, +0.00 s (+0.0%)\n"));
  EXPECT_TRUE(Has(text, "  self 0.67 -> 0.69 s,"));
  // Only the first two by name, in both parts; a callee by its short name.
  EXPECT_TRUE(Has(text, "changed    helper\n"));
  // part_a's 0.30 s scaled is its new 0.72 s exactly, not 0.7199999999999999.
  EXPECT_TRUE(Has(text, "same       part_a\n"));
  EXPECT_FALSE(Has(text, "steady: "));
  EXPECT_FALSE(Has(text, "std::vector::push_back: "));
  EXPECT_TRUE(Has(text, "    std::vector::push_back  calls 1 -> 1, time 0.02 -> 0.01 s\n"));
  EXPECT_FALSE(Has(text, "(int const&)"));
}

TEST(DiffText, NamesAreMadePrintableAndAmbiguousOnesSayWhich) {
  const std::string body =
      "[1]    100.0    0.00    0.30       1         main [1]\n"
      "                0.10    0.00       1/1           le\x1b[2Jaf [2]\n"
      "                0.20    0.00       1/1           le\x1b[2Jaf [3]\n"
      "-----------------------------------------------\n"
      "                0.10    0.00       1/1           main [1]\n"
      "[2]     33.3    0.10    0.00       1         le\x1b[2Jaf [2]\n"
      "-----------------------------------------------\n"
      "                0.20    0.00       1/1           main [1]\n"
      "[3]     66.7    0.20    0.00       1         le\x1b[2Jaf [3]\n"
      "-----------------------------------------------\n";
  const CallGraph graph = Report(body);
  const std::string text = Text(CompareGraphs(graph, graph), Paths());
  SCOPED_TRACE(text);
  EXPECT_FALSE(Has(text, "\x1b"));
  EXPECT_TRUE(Has(text, "ambiguous  le [2Jaf (base [2])\n"));
  EXPECT_TRUE(Has(text, "ambiguous  le [2Jaf (new [3])\n"));
}

TEST(DiffText, StaticsOfOneNameSayWhichEntriesTheyAre) {
  // Two static helpers, told apart by their callers (part_a's doubled its
  // time), and a third that only the base has: each line and each heading
  // names the entries, so "helper" is not left to guess twice.
  const CallGraph base = Report(R"(
[1]     40.0    0.00    0.10       1         part_a [1]
                0.10    0.00       5/5           helper [2]
-----------------------------------------------
                0.10    0.00       5/5           part_a [1]
[2]     40.0    0.10    0.00       5         helper [2]
-----------------------------------------------
[3]     40.0    0.00    0.10       1         part_b [3]
                0.10    0.00       7/7           helper [4]
-----------------------------------------------
                0.10    0.00       7/7           part_b [3]
[4]     40.0    0.10    0.00       7         helper [4]
-----------------------------------------------
[5]     20.0    0.05    0.00       1         helper [5]
-----------------------------------------------
)");
  const CallGraph now = Report(R"(
[1]     40.0    0.00    0.10       1         part_b [1]
                0.10    0.00       7/7           helper [2]
-----------------------------------------------
                0.10    0.00       7/7           part_b [1]
[2]     40.0    0.10    0.00       7         helper [2]
-----------------------------------------------
[3]     40.0    0.00    0.20       1         part_a [3]
                0.20    0.00       5/5           helper [4]
-----------------------------------------------
                0.20    0.00       5/5           part_a [3]
[4]     40.0    0.20    0.00       5         helper [4]
-----------------------------------------------
)");
  const std::string text = Text(CompareGraphs(base, now), Paths());
  SCOPED_TRACE(text);
  EXPECT_EQ(LineEnding(text, " helper (base [2], new [4])").find("+0.10 s"), 3u);
  EXPECT_NE(LineEnding(text, "same       helper (base [4], new [2])"), "");
  EXPECT_NE(LineEnding(text, "gone       helper (base [5])"), "");
  EXPECT_TRUE(Has(text, "\nhelper (base [2], new [4]): changed\n"));
  // A name of one function stays as it is.
  EXPECT_TRUE(Has(text, "changed    part_a\n"));

  // Overloads are one name once shortened.
  const CallGraph overloads = Report(R"(
[1]     50.0    0.10    0.00       1         scale(int) [1]
-----------------------------------------------
[2]     50.0    0.10    0.00       1         scale(double) [2]
-----------------------------------------------
)");
  DiffOptions short_names = Paths();
  short_names.short_names = true;
  const std::string shortened = Text(CompareGraphs(overloads, overloads), short_names);
  EXPECT_TRUE(Has(shortened, "same       scale (base [1], new [1])\n")) << shortened;
  EXPECT_TRUE(Has(shortened, "same       scale (base [2], new [2])\n")) << shortened;
  EXPECT_TRUE(Has(Text(CompareGraphs(overloads, overloads), Paths()), "same       scale(int)\n"));
}

std::string Json(const Comparison& comparison, const DiffOptions& options) {
  std::string json;
  WriteDiffJson(
      comparison, [&json](std::string_view chunk) { json.append(chunk); }, options);
  return json;
}

// One line, spaced as the report's JSON: no blank between two tokens. A
// function in one report only has null for the other side and the deltas.
TEST(DiffJson, IsOneLineSpacedAsTheReportsJson) {
  const CallGraph base = Report(kBase);
  const CallGraph now = Report(kNew);
  DiffOptions options = Paths();
  options.top = 1;
  EXPECT_EQ(
      Json(CompareGraphs(base, now), options),
      R"({"base":{"path":"before.txt","total_seconds":0.3},"new":{"path":"after.txt","total_seconds":0.72},)"
      R"("functions":[{"name":"helper","status":"changed",)"
      R"("base":{"index":2,"self_seconds":0.28,"children_seconds":0,"calls":400000,"recursive_calls":null},)"
      R"("new":{"index":2,"self_seconds":0.69,"children_seconds":0,"calls":800000,"recursive_calls":null},)"
      R"("delta":{"self_seconds":0.41,"children_seconds":0,"calls":400000},"within_noise":false,)"
      R"("parents":[{"name":"part_a","base_calls":400000,"new_calls":800000,"base_seconds":0.28,"new_seconds":0.69}],)"
      R"("children":[]}]})"
      "\n");
  const CallGraph alone = Report(R"(
[1]    100.0    0.02    0.00       1         "quoted" [1]
-----------------------------------------------
)");
  EXPECT_EQ(
      Json(CompareGraphs(Report(""), alone), Paths()),
      R"({"base":{"path":"before.txt","total_seconds":0},"new":{"path":"after.txt","total_seconds":0.02},)"
      R"("functions":[{"name":"\"quoted\"","status":"new","base":null,)"
      R"("new":{"index":1,"self_seconds":0.02,"children_seconds":0,"calls":1,"recursive_calls":null},)"
      R"("delta":{"self_seconds":null,"children_seconds":null,"calls":null},"within_noise":true,)"
      R"("parents":[],"children":[]}]})"
      "\n");
}

// The signed changes the lines show are made without printf: each must be
// what printf's "%+.2f s" and "%+.1f%%" make, ties and near-ties of the
// rounding (x.x5, whose binary value lies a hair above or below) included.
TEST(DiffText, SignedChangesReadAsPrintfWritesThem) {
  const auto printed = [](const char* format, double value) {
    char text[400];
    std::snprintf(text, sizeof text, format, value);
    return std::string(text);
  };
  std::vector<std::pair<double, double>> cases;  // change, base
  for (int i = -2000; i <= 2000; ++i) {
    const double near_tie = i / 100.0 + 0.005;  // x.xx5 near a tie of two places
    cases.push_back({near_tie, 100});           // and x.x5 % near a tie of one
    cases.push_back({std::nextafter(near_tie, 0.0), 100});
    cases.push_back({std::nextafter(near_tie, 1e9), 100});
    cases.push_back({i * 0.25, 100});  // exact ties of one place: to the even tenth
    cases.push_back({i / 8.0, 1});
  }
  XorShift next;
  for (int i = 0; i < 200000; ++i) {
    const double change =
        static_cast<double>(static_cast<std::int64_t>(next() % 2000001) - 1000000) /
        static_cast<double>(1 + next() % 1000);
    const double base =
        static_cast<double>(1 + next() % 100000) / static_cast<double>(1 + next() % 100);
    cases.push_back({change, base});
  }
  cases.push_back({1e300, 1e-300});  // a share too large for the fast path
  cases.push_back({-0.0, 5});
  cases.push_back({1e13, 1});
  for (const auto& [change, base] : cases) {
    const std::string expected_seconds =
        printed("%+.2f s", std::fabs(change) < 0.005 ? 0.0 : change);
    ASSERT_EQ(SignedSeconds(change), expected_seconds) << change;
    ASSERT_EQ(SignedPercent(change, base), printed("%+.1f%%", 100 * change / base))
        << change << " of " << base;
  }
}

TEST(OrderedFunctions, TheTopIsTheStartOfTheWholeOrder) {
  const CallGraph base = Report(kBase);
  const CallGraph now = Report(kNew);
  const Comparison comparison = CompareGraphs(base, now);
  for (const CompareSort sort : {CompareSort::kSelf, CompareSort::kTime, CompareSort::kCalls,
                                 CompareSort::kName, CompareSort::kFaster}) {
    DiffOptions options;
    options.sort = sort;
    const std::vector<const FunctionComparison*> all = OrderedFunctions(comparison, options);
    ASSERT_EQ(all.size(), comparison.functions.size());
    for (std::int32_t top = 1; top <= 5; ++top) {
      options.top = top;
      const std::vector<const FunctionComparison*> first = OrderedFunctions(comparison, options);
      const std::size_t expected = std::min<std::size_t>(static_cast<std::size_t>(top), all.size());
      EXPECT_EQ(first, std::vector<const FunctionComparison*>(all.begin(), all.begin() + expected))
          << static_cast<int>(sort) << " top " << top;
    }
  }
}

// A comparison large enough to be sorted on threads, with the ties that
// matter: many functions of one name (told apart by their place), names
// that share their first 8 and 16 bytes, and most changes 0. Every order is
// the stable sort of the functions by ComesBefore, as SortFunctions makes it.
TEST(OrderedFunctions, ALargeComparisonIsInTheStableOrderOfComesBefore) {
  const std::string names[] = {"std::vector<int>::push_back(int const&)",
                               "std::vector<int>::reserve(unsigned long)",
                               "std::vector<int>::push_back(int&&)",
                               "std::vector<",
                               "main",
                               "a",
                               ""};
  // Only whether a function has an entry on each side is looked at.
  const CallGraph report = Report(kBase);
  const FunctionElement* const entry = report.first;
  Comparison comparison;
  XorShift next;
  for (int i = 0; i < 150001; ++i) {
    FunctionComparison f;
    f.name = names[next() % 7];
    const std::uint64_t kind = next() % 10;
    f.status = kind < 6   ? CompareStatus::kSame
               : kind < 8 ? CompareStatus::kChanged
               : kind < 9 ? CompareStatus::kNew
                          : CompareStatus::kGone;
    f.base_entry = f.status == CompareStatus::kNew ? nullptr : entry;
    f.new_entry = f.status == CompareStatus::kGone ? nullptr : entry;
    const double step = static_cast<double>(next() % 5) / 100;
    f.base.self_seconds = f.now.self_seconds = step;
    f.base.children_seconds = f.now.children_seconds = 2 * step;
    f.base.calls = f.now.calls = static_cast<std::int64_t>(next() % 3);
    if (f.base_entry && f.new_entry) {
      f.delta_self_seconds = f.status == CompareStatus::kSame ? 0 : step - 0.02;
      f.delta_children_seconds = f.status == CompareStatus::kSame ? 0 : 0.01;
      f.delta_calls = f.status == CompareStatus::kSame ? 0 : 1;
    }
    comparison.functions.push_back(f);
  }
  for (const CompareSort sort : {CompareSort::kSelf, CompareSort::kTime, CompareSort::kCalls,
                                 CompareSort::kName, CompareSort::kFaster}) {
    std::vector<const FunctionComparison*> expected;
    for (const FunctionComparison& f : comparison.functions) expected.push_back(&f);
    std::stable_sort(expected.begin(), expected.end(),
                     [sort](const FunctionComparison* a, const FunctionComparison* b) {
                       return ComesBefore(*a, *b, sort);
                     });
    DiffOptions options;
    options.sort = sort;
    EXPECT_TRUE(OrderedFunctions(comparison, options) == expected) << static_cast<int>(sort);
  }
}

// The comparison is made on threads: the comparison of a generated report
// with its variant, as text and JSON, is the same on 1, 2 and 7 threads,
// and with the reports read in pieces, whose function lists lie in several
// arenas, not in the order of their addresses.
TEST(DiffWriters, AComparisonMadeOnThreadsWritesAsOneMadeOnOne) {
  const auto generated = [](std::uint64_t variant, int pieces) {
    ReportOptions options;
    options.functions = 3000;
    options.hub_callers = 100;
    options.variant = variant;
    std::string text;
    WriteReport(options, [&text](std::string_view piece) { text.append(piece); });
    ReadOptions read;
    read.threads = pieces;
    read.min_piece_bytes = 4096;
    return ReadCallGraphText(text, read);
  };
  const CallGraph base = generated(0, 1);
  const CallGraph now = generated(1, 1);
  const CallGraph base_pieces = generated(0, 7);
  const CallGraph new_pieces = generated(1, 7);
  for (const bool normalize : {false, true}) {
    CompareOptions compare;
    compare.normalize = normalize;
    compare.threads = 1;
    const Comparison one = CompareGraphs(base, now, compare);
    ASSERT_GT(one.functions.size(), 2900U);
    const std::string text = Text(one, Paths());
    const std::string json = Json(one, Paths());
    for (const int threads : {2, 7}) {
      compare.threads = threads;
      const Comparison many = CompareGraphs(base, now, compare);
      EXPECT_EQ(Text(many, Paths()), text) << threads << " threads";
      EXPECT_EQ(Json(many, Paths()), json) << threads << " threads";
      const Comparison pieced = CompareGraphs(base_pieces, new_pieces, compare);
      EXPECT_EQ(Text(pieced, Paths()), text) << threads << " threads, read in pieces";
      EXPECT_EQ(Json(pieced, Paths()), json) << threads << " threads, read in pieces";
    }
  }
}

}  // namespace
