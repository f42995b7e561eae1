// Every committed input that once broke the reader (tests/fixtures/regressions,
// kept from fuzzing) and every fuzz seed, read the way calltree-print reads a
// file, under the sanitizers: no crash, a consistent model, valid JSON, and
// the same result as reading the bytes from memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "call_graph_reader.h"
#include "call_tree_json.h"
#include "call_tree_text.h"
#include "callgrind_writer.h"
#include "dot_writer.h"
#include "json_check.h"
#include "model_check.h"
#include "scale_support.h"

namespace {

std::vector<std::string> CommittedInputs() {
  std::vector<std::string> files;
  for (const char* folder : {"tests/fixtures/regressions", "tests/fuzz/corpus"}) {
    const std::filesystem::path dir = std::filesystem::path(CALLTREE_SOURCE_DIR) / folder;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
      if (entry.is_regular_file() && entry.path().filename().string()[0] != '.' &&
          entry.path().extension() != ".md") {
        files.push_back(entry.path().string());
      }
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

class CommittedInput : public testing::TestWithParam<std::string> {
 protected:
  static void SetUpTestSuite() { QuietDiagnostics(); }
};

TEST_P(CommittedInput, ReadsSafely) {
  const std::string& path = GetParam();
  CallGraph list = ReadCallGraph(path.c_str());
  ASSERT_EQ(CheckModel(list), "");
  const std::string json = FormatCallTreeJson(list);
  EXPECT_EQ(CheckJsonDocument(json), "");
  FormatCallTreeText(list);
  // The exporters too, with nothing left out of the picture.
  const OutputSink discard = [](std::string_view) {};
  WriteCallgrind(list, discard);
  DotOptions everything;
  everything.node_threshold = 0;
  everything.edge_threshold = 0;
  WriteDot(list, discard, everything);

  CallGraph from_memory = ReadCallGraphText(FileBytes(path));
  EXPECT_EQ(FormatCallTreeJson(from_memory), json);
}

INSTANTIATE_TEST_SUITE_P(Files, CommittedInput, testing::ValuesIn(CommittedInputs()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = std::filesystem::path(info.param).filename().string();
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace

namespace {

// A file of separator lines once cost a new element of four arrays (some
// 600 bytes) per two-byte line: 10 MB of "-" lines made a model of 2.9 GB.
// A run of separators opens one element now.
TEST(Regressions, RunsOfSeparatorsOpenOneElement) {
  QuietDiagnostics();
  const std::string path =
      std::string(CALLTREE_SOURCE_DIR) + "/tests/fixtures/regressions/separator-runs.txt";
  CallGraph list = ReadCallGraph(path.c_str());
  ASSERT_EQ(CheckModel(list), "");
  const auto elements = Elements(list.first);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0]->name, "main");
  EXPECT_EQ(elements[0]->num_kids, 1);
  EXPECT_EQ(elements[1]->name, "foo");
  EXPECT_EQ(elements[1]->num_parents, 1);

  std::string dashes;
  for (int i = 0; i < 1000000; ++i) dashes += "-\n";
  EXPECT_EQ(ReadCallGraphText(dashes).first, nullptr);
  CallGraph one = ReadCallGraphText(dashes + "[1] 100.0 0.00 0.00 main [1]\n" + dashes);
  EXPECT_EQ(Elements(one.first).size(), 1u);
}

}  // namespace
