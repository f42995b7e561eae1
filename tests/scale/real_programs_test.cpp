// The reports of real programs (examples/real: Lua, SQLite and cppcheck, the
// last with 19,059 entries) read into a consistent model that holds every
// entry of the report, indices past 10,000 included.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "call_graph_reader.h"
#include "model_check.h"
#include "name_table.h"
#include "scale_support.h"

namespace {

// The gprof indices of the report's primary lines: those that start with "["
// (the flat profile's and the index's rows never do), from the " [N]" that
// ends each one.
std::set<std::int32_t> PrimaryIndices(const std::string& path) {
  std::set<std::int32_t> indices;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] != '[' || line.back() != ']') continue;
    const std::size_t open = line.rfind('[');
    indices.insert(std::stoi(line.substr(open + 1)));
  }
  return indices;
}

struct RealReport {
  const char* name;
  std::size_t min_entries;  // fewer means the file is not the report it should be
};

class RealProgram : public testing::TestWithParam<RealReport> {
 protected:
  static void SetUpTestSuite() { QuietDiagnostics(); }
};

TEST_P(RealProgram, ReadsEveryEntryIntoAConsistentModel) {
  const std::string path = std::string(CALLTREE_REAL_REPORTS) + "/" + GetParam().name + ".txt";
  const std::set<std::int32_t> expected = PrimaryIndices(path);
  ASSERT_GE(expected.size(), GetParam().min_entries) << path;

  ReadResult result = LoadCallGraph(path.c_str());
  ASSERT_EQ(result.status, ReadStatus::kRead) << result.message;
  EXPECT_EQ(CheckModel(result.graph), "");

  // Every entry is read, and the name table names each as its entry does.
  // (Arcs may lead to functions without an entry: gprof lists cppcheck's
  // static initialisers, which ran before profiling began, only as children.)
  std::set<std::int32_t> read;
  for (const FunctionElement* element = result.graph.first; element; element = element->next) {
    if (!element->primary_read) continue;
    read.insert(element->index);
    ASSERT_EQ(NameOf(result.graph, element->index), element->name);
  }
  EXPECT_EQ(read, expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, RealProgram,
                         testing::Values(RealReport{"lua", 300}, RealReport{"sqlite", 500},
                                         RealReport{"cppcheck", 19000}),
                         [](const testing::TestParamInfo<RealReport>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
