// Reports from generate-report, read back: what the reader makes of them
// must match what the generator put in, for full, brief and CRLF reports,
// with cycles, recursion, hubs of thousands of callers and long C++ names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "call_graph_reader.h"
#include "call_tree_json.h"
#include "json_check.h"
#include "model_check.h"
#include "name_table.h"
#include "report_generator.h"
#include "scale_support.h"

namespace {

std::string Generate(const ReportOptions& options, ReportSummary* summary = nullptr) {
  std::string report;
  const ReportSummary written =
      WriteReport(options, [&](std::string_view piece) { report.append(piece); });
  if (summary) *summary = written;
  return report;
}

struct GeneratedCase {
  const char* label;
  std::uint64_t seed;
  bool brief;
  bool crlf;
  std::uint64_t variant;  // 0, or the variant of the seed's report written
};

class GeneratedReports : public testing::TestWithParam<GeneratedCase> {
 protected:
  static void SetUpTestSuite() { QuietDiagnostics(); }
};

TEST_P(GeneratedReports, ReadBackAsWritten) {
  ReportOptions options;
  options.seed = GetParam().seed;
  options.brief = GetParam().brief;
  options.crlf = GetParam().crlf;
  options.variant = GetParam().variant;
  options.functions = 4000;
  options.hub_callers = 2500;
  options.fan_out = 1500;
  ReportSummary summary;
  const std::string report = Generate(options, &summary);
  ASSERT_EQ(summary.bytes, static_cast<std::int64_t>(report.size()));
  ASSERT_EQ(summary.lines, std::count(report.begin(), report.end(), '\n'));
  ASSERT_GT(summary.cycles, 0);
  ASSERT_GE(summary.max_parents, 2000) << "a hub has thousands of callers";

  CallGraph list = ReadCallGraphText(report);
  ASSERT_EQ(CheckModel(list), "");
  std::int64_t elements = 0;
  std::int64_t parents = 0;
  std::int64_t children = 0;
  std::int64_t most_parents = 0;
  std::int64_t most_children = 0;
  std::int64_t cycles = 0;
  for (const FunctionElement* e = list.first; e; e = e->next) {
    ++elements;
    EXPECT_TRUE(e->primary_read) << "element " << elements;
    parents += e->num_parents;
    children += e->num_kids;
    most_parents = std::max<std::int64_t>(most_parents, e->num_parents);
    most_children = std::max<std::int64_t>(most_children, e->num_kids);
    if (e->name.find(" as a whole>") != std::string::npos) ++cycles;
  }
  EXPECT_EQ(elements, summary.entries);
  EXPECT_EQ(parents, summary.parent_lines);
  EXPECT_EQ(children, summary.child_lines);
  EXPECT_EQ(most_parents, summary.max_parents);
  EXPECT_EQ(most_children, summary.max_children);
  EXPECT_EQ(cycles, summary.cycles);
  std::int64_t names = 0;
  for (const NameElement* n = FirstName(list.names); n; n = n->next) ++names;
  EXPECT_EQ(names, summary.entries) << "every index is registered once";
  EXPECT_EQ(list.first->name, "main");
  const std::string json = FormatCallTreeJson(list);
  EXPECT_EQ(CheckJsonDocument(json), "");

  // The file reader takes the report in blocks of 1 MB, so lines of this
  // report of several MB straddle block ends; it must read the same.
  TempDir dir;
  const std::string path = dir.Write("generated.txt", report);
  CallGraph from_file = ReadCallGraph(path.c_str());
  EXPECT_EQ(FormatCallTreeJson(from_file), json);
}

const GeneratedCase kCases[] = {
    {"Full", 1, false, false, 0},
    {"Brief", 2, true, false, 0},
    {"FullCrlf", 3, false, true, 0},
    {"BriefCrlf", 4, true, true, 0},
    // Its dropped functions leave no line behind, and the lines it writes
    // are counted.
    {"Variant", 1, false, false, 7},
};

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedReports, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<GeneratedCase>& info) {
                           return std::string(info.param.label);
                         });

TEST(GeneratedReportsText, SameSeedSameBytesAndCrlfReadsAlike) {
  QuietDiagnostics();
  ReportOptions options;
  options.functions = 600;
  options.seed = 9;
  const std::string first = Generate(options);
  EXPECT_EQ(Generate(options), first);
  options.seed = 10;
  EXPECT_NE(Generate(options), first);

  options.seed = 9;
  options.crlf = true;
  const std::string crlf = Generate(options);
  EXPECT_EQ(std::count(crlf.begin(), crlf.end(), '\r'), std::count(crlf.begin(), crlf.end(), '\n'));
  CallGraph lf_list = ReadCallGraphText(first);
  const std::string lf_json = FormatCallTreeJson(lf_list);
  CallGraph crlf_list = ReadCallGraphText(crlf);
  EXPECT_EQ(FormatCallTreeJson(crlf_list), lf_json);
}

// A variant is the same program after a change: every function of the
// seed's report is in it under its name, but for the few renamed
// ("renamed_" before the name) or gone; most keep their figures, and the
// changed ones are called twice as often or take twice or half the time.
TEST(GeneratedReportsText, VariantChangesAFewFunctionsOfTheSameProgram) {
  QuietDiagnostics();
  ReportOptions options;
  options.functions = 5000;
  options.hub_callers = 500;
  options.fan_out = 300;
  CallGraph base = ReadCallGraphText(Generate(options));
  options.variant = 3;
  CallGraph changed = ReadCallGraphText(Generate(options));
  ASSERT_EQ(CheckModel(changed), "");

  // Static functions share names ("init", ...): compare the unique ones.
  std::map<std::string, const FunctionElement*> in_changed;
  std::map<std::string, int> uses;
  for (const FunctionElement* e = changed.first; e; e = e->next) {
    if (!e->cycle_whole && ++uses[e->name] == 1) in_changed[e->name] = e;
  }
  int same = 0, more_calls = 0, other_time = 0, renamed = 0, gone = 0;
  for (const FunctionElement* b = base.first; b; b = b->next) {
    if (b->cycle_whole || uses[b->name] > 1) continue;
    const auto found = in_changed.find(b->name);
    if (found == in_changed.end()) {
      ++(in_changed.count("renamed_" + b->name) ? renamed : gone);
      continue;
    }
    const FunctionElement& c = *found->second;
    if (c.calls != b->calls) {
      EXPECT_EQ(c.calls, 2 * b->calls) << b->name;
      ++more_calls;
    } else if (c.self_seconds != b->self_seconds || c.children_seconds != b->children_seconds) {
      const double total = b->self_seconds + b->children_seconds;
      const double ratio = total > 0 ? (c.self_seconds + c.children_seconds) / total : 1;
      EXPECT_TRUE(std::abs(ratio - 2) < 0.02 || std::abs(ratio - 0.5) < 0.02)
          << b->name << ": " << total << " s, now " << c.self_seconds + c.children_seconds;
      ++other_time;
    } else {
      ++same;
    }
  }
  EXPECT_GT(same, 4000);
  EXPECT_GT(more_calls, 50);
  EXPECT_GT(other_time, 300);
  EXPECT_GT(renamed, 0);
  EXPECT_GT(gone, 0);
  EXPECT_EQ(in_changed.count("main"), 1u);
}

// The sizes asked for are the sizes written, within a few percent.
TEST(GeneratedReportsText, SizeTargets) {
  ReportOptions options;
  options.hub_callers = 500;
  options.fan_out = 300;
  options.functions = FunctionsForSize(options, 8 << 20, 0);
  ReportSummary summary;
  Generate(options, &summary);
  EXPECT_NEAR(static_cast<double>(summary.bytes), 8 << 20, 0.1 * (8 << 20));

  options.functions = FunctionsForSize(options, 0, 100000);
  Generate(options, &summary);
  EXPECT_NEAR(static_cast<double>(summary.lines), 100000, 10000);
}

}  // namespace
