// Inputs at and past the edges: each has one clear outcome and none crashes.
// Checked on the reader, in this process, under the sanitizers; the exit
// statuses and messages of calltree-print on them are in the CLI's table
// (tests/print/calltree_print_cli_test.py).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

#include "call_graph_reader.h"
#include "call_tree_json.h"
#include "json_check.h"
#include "model_check.h"
#include "name_table.h"
#include "scale_support.h"

namespace {

using namespace std::string_literals;

const std::string kPrinter = CALLTREE_PRINT;
const std::string kSourceDir = CALLTREE_SOURCE_DIR;

// A report in which main [1] has the one child line `child_line`.
std::string WithChildLine(std::string_view child_line) {
  return "[1]    100.0    0.00    0.01                 main [1]\n" + std::string(child_line) +
         "\n-----------------------------------------------\n";
}

// Bytes that look like nothing: a fixed pseudo-random mix in which NUL,
// "[", "]", digits, blanks and newlines are common.
std::string BinaryBytes(std::size_t size) {
  static const char kAlphabet[] = "\0\x01\xff\x80[]] 0123456789/+-\n\r\t\xc3\xa9";
  std::string bytes;
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    bytes.push_back(kAlphabet[(state >> 16) % (sizeof kAlphabet - 1)]);
  }
  return bytes;
}

class EdgeInputs : public testing::Test {
 protected:
  static void SetUpTestSuite() { QuietDiagnostics(); }
};

TEST_F(EdgeInputs, EmptyAndBinaryTextGiveAConsistentModel) {
  const CallGraph empty = ReadCallGraphText("");
  EXPECT_EQ(empty.first, nullptr);
  EXPECT_EQ(FirstName(empty.names), nullptr);

  const std::string binary = BinaryBytes(1 << 20);
  CallGraph list = ReadCallGraphText(binary);
  EXPECT_EQ(CheckModel(list), "");
  EXPECT_EQ(CheckJsonDocument(FormatCallTreeJson(list)), "");
}

// A report cut anywhere reads as the part before the cut: each element that
// a primary line named is the full report's element at the same place, with
// a leading part of its arcs, and the element being read at the cut is kept.
TEST_F(EdgeInputs, ReportCutOffAtEveryByte) {
  TempDir dir;
  const std::string report =
      FileBytes(kSourceDir + "/tests/fuzz/corpus/c_cycle_recursion_brief.txt");
  ASSERT_GT(report.size(), 1000u);
  CallGraph full = ReadCallGraphText(report);
  const auto whole = Elements(full.first);
  ASSERT_GE(whole.size(), 7u);

  for (std::size_t cut = 0; cut <= report.size(); ++cut) {
    SCOPED_TRACE("cut at byte " + std::to_string(cut));
    CallGraph part = ReadCallGraphText(std::string_view(report).substr(0, cut));
    ASSERT_EQ(CheckModel(part), "");
    const auto elements = Elements(part.first);
    ASSERT_LE(elements.size(), whole.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
      const FunctionElement& got = *elements[i];
      const FunctionElement& want = *whole[i];
      if (!got.primary_read) continue;
      ASSERT_EQ(got.index, want.index);
      ASSERT_EQ(got.name, want.name);
      ASSERT_LE(got.num_kids, want.num_kids);
      ASSERT_LE(got.num_parents, want.num_parents);
      for (std::int32_t k = 0; k < got.num_kids; ++k) {
        ASSERT_EQ(got.kids[k], want.kids[k]);
        ASSERT_EQ(got.kid_calls[k], want.kid_calls[k]);
      }
      for (std::int32_t k = 0; k < got.num_parents; ++k) {
        ASSERT_EQ(got.parents[k], want.parents[k]);
        ASSERT_EQ(got.parent_calls[k], want.parent_calls[k]);
      }
    }
  }

  // Cut inside the last child line of the last entry: that entry stays, with
  // the arcs before the cut.
  const std::size_t last_separator = report.rfind("\n-----");
  ASSERT_NE(last_separator, std::string::npos);
  const std::size_t cut = last_separator - 4;  // inside " [N]" of the last child line
  CallGraph part = ReadCallGraphText(std::string_view(report).substr(0, cut));
  const auto elements = Elements(part.first);
  ASSERT_FALSE(elements.empty());
  const FunctionElement& last = *elements.back();
  EXPECT_TRUE(last.primary_read);
  EXPECT_EQ(last.index, whole[elements.size() - 1]->index);
  EXPECT_EQ(last.num_kids, whole[elements.size() - 1]->num_kids - 1);
}

// Lines of 10 MB, through the file reader (which reads in blocks of 1 MB)
// and the in-memory one alike.
TEST_F(EdgeInputs, TenMegabyteLines) {
  const std::size_t kLong = 10u << 20;
  std::string long_name(kLong, 'n');
  long_name.replace(kLong / 2, 3, " [ ");  // blanks and brackets inside the name
  const std::string report = std::string(kLong, 'x') + "\n" +   // not a counting line
                             std::string(kLong, 'y') + "]\n" +  // counts, fits no shape
                             "[1]    100.0    0.00    0.01                 " + long_name +
                             " [1]\n" +
                             "                0.00    0.00       1/1           foo [2]\n" +
                             "-----------------------------------------------\n"
                             "[2]      0.0    0.00    0.00       1         foo [2]\n";
  TempDir dir;
  const std::string path = dir.Write("long-lines.txt", report);

  for (const bool from_file : {true, false}) {
    SCOPED_TRACE(from_file ? "ReadCallGraph" : "ReadCallGraphText");
    const CallGraph list = from_file ? ReadCallGraph(path.c_str()) : ReadCallGraphText(report);
    ASSERT_EQ(CheckModel(list), "");
    const auto elements = Elements(list.first);
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0]->index, 1);
    EXPECT_EQ(elements[0]->name, long_name);
    EXPECT_EQ(NameOf(list, 1), long_name);
    ASSERT_EQ(elements[0]->num_kids, 1);
    EXPECT_EQ(elements[0]->kids[0], 2);
    EXPECT_EQ(elements[0]->num_parents, 0);
    EXPECT_EQ(elements[1]->name, "foo");
  }
}

// One entry with 10,000 children and one with 10,000 callers: every arc kept,
// in report order, with the arrays' room always above the count.
TEST_F(EdgeInputs, TenThousandArcsUnderOneEntry) {
  constexpr int kArcs = 10000;
  std::string report = "[1]    100.0    0.00    0.01                 main [1]\n";
  for (int i = 0; i < kArcs; ++i) {
    report += "                0.00    0.00  " + std::to_string(i + 1) + "/" +
              std::to_string(2 * i + 1) + "           child" + std::to_string(i) + " [" +
              std::to_string(i + 2) + "]\n";
  }
  report += "-----------------------------------------------\n";
  for (int i = 0; i < kArcs; ++i) {
    report += "                0.00    0.00       7/70000        caller" + std::to_string(i) +
              " [" + std::to_string(i + 2) + "]\n";
  }
  report += "[20000]    0.0    0.00    0.00   70000         hub [20000]\n";

  CallGraph list = ReadCallGraphText(report);
  ASSERT_EQ(CheckModel(list), "");
  const auto elements = Elements(list.first);
  ASSERT_EQ(elements.size(), 2u);
  const FunctionElement& main_entry = *elements[0];
  ASSERT_EQ(main_entry.num_kids, kArcs);
  EXPECT_GT(main_entry.kids.size(), static_cast<std::size_t>(kArcs));
  for (int i = 0; i < kArcs; ++i) {
    ASSERT_EQ(main_entry.kids[i], i + 2);
    ASSERT_EQ(main_entry.kid_calls[i], i + 1);
    ASSERT_EQ(TotalCallsOf(list, i + 2), 2 * i + 1);
  }
  const FunctionElement& hub = *elements[1];
  ASSERT_EQ(hub.num_parents, kArcs);
  EXPECT_EQ(hub.parents[kArcs - 1], kArcs + 1);
  EXPECT_EQ(hub.parent_calls[kArcs - 1], 7);
  EXPECT_EQ(TotalCallsOf(list, 20000), 70000);
  EXPECT_EQ(NameOf(list, 2), "child0") << "the child line registered index 2 first";
  EXPECT_EQ(CheckJsonDocument(FormatCallTreeJson(list)), "");
}

struct IndexCase {
  const char* index;      // the digits between "[" and "]"
  bool accepted;          // whether the lines with it take effect
  std::int32_t expected;  // the index read, when accepted
};

// The last index an int32 holds and everything past it. An index cannot be
// held at the limit the way a count is: it would name another function.
TEST_F(EdgeInputs, IndexLimits) {
  const IndexCase cases[] = {
      {"2147483647", true, INT_MAX},
      {"2147483646", true, INT_MAX - 1},
      {"0", true, 0},
      {"2147483648", false, 0},
      {"4294967297", false, 0},
      {"99999999999999999999", false, 0},
      {"-1", false, 0},
      {"+5", false, 0},
      {"0x10", false, 0},
      {"", false, 0},
      {"1 2", false, 0},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(std::string("index \"") + c.index + "\"");
    const std::string index = c.index;
    // As a child of main, and as a primary line of its own (gprof drops the
    // "]" of the leading "[N]" from 10000 on).
    std::string report =
        WithChildLine("                0.00    0.00       3/9           big [" + index + "]");
    report +=
        "[" + index.substr(0, 5) + " 0.0    0.00    0.00       9         big [" + index + "]\n";
    CallGraph list = ReadCallGraphText(report);
    ASSERT_EQ(CheckModel(list), "");
    const auto elements = Elements(list.first);
    // Without its primary line the last element is the one dropped at the end.
    ASSERT_EQ(elements.size(), c.accepted ? 2u : 1u);
    if (c.accepted) {
      ASSERT_EQ(elements[0]->num_kids, 1);
      EXPECT_EQ(elements[0]->kids[0], c.expected);
      EXPECT_TRUE(elements[1]->primary_read);
      EXPECT_EQ(elements[1]->index, c.expected);
      EXPECT_EQ(NameOf(list, c.expected), "big");
      EXPECT_EQ(TotalCallsOf(list, c.expected), 9);
    } else {
      EXPECT_EQ(elements[0]->num_kids, 0);
      EXPECT_EQ(FirstName(list.names)->next, nullptr) << "only main is registered";
    }
  }
}

struct CountCase {
  const char* called;  // the called column of a child line
  bool accepted;       // whether the line takes effect
  std::int64_t calls;  // the arc's count, when accepted
  std::int64_t total;  // the child's total, when accepted
};

// Counts are 64-bit; past what an int64 holds they are held at 2^63 - 1 (the
// arc is real, its count only larger than the model can say); a sign makes
// the line no arc.
TEST_F(EdgeInputs, NegativeAndOverflowingCounts) {
  const CountCase cases[] = {
      {"5/10", true, 5, 10},
      {"2147483647/2147483647", true, INT_MAX, INT_MAX},
      {"2147483648/1", true, 2147483648, 1},
      {"1/4294967296", true, 1, 4294967296},
      {"9223372036854775807/9223372036854775806", true, LLONG_MAX, LLONG_MAX - 1},
      {"9223372036854775808/18446744073709551615", true, LLONG_MAX, LLONG_MAX},
      {"99999999999999999999/3", true, LLONG_MAX, 3},
      {"0/0", true, 0, 0},
      {"-5/10", false, 0, 0},
      {"5/-10", false, 0, 0},
      {"-1", false, 0, 0},
      {"5/", false, 0, 0},
      {"/5", false, 0, 0},
      {"5//5", false, 0, 0},
      {"1e3/5", false, 0, 0},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(std::string("called \"") + c.called + "\"");
    CallGraph list = ReadCallGraphText(WithChildLine(std::string("                0.00    0.00  ") +
                                                     c.called + "           foo [2]"));
    ASSERT_EQ(CheckModel(list), "");
    ASSERT_NE(list.first, nullptr);
    if (c.accepted) {
      ASSERT_EQ(list.first->num_kids, 1);
      EXPECT_EQ(list.first->kid_calls[0], c.calls);
      EXPECT_EQ(TotalCallsOf(list, 2), c.total);
    } else {
      EXPECT_EQ(list.first->num_kids, 0);
      EXPECT_EQ(FindName(list.names, 2), nullptr);
    }
  }

  // A primary line's own count past the limit, and a recursive "a+b" one.
  const CallGraph list(
      ReadCallGraphText("[1]    100.0    0.00    0.01 18446744073709551616         f [1]\n"
                        "-----------------------------------------------\n"
                        "[2]    100.0    0.00    0.01     4+99999999999    g [2]\n"));
  EXPECT_EQ(TotalCallsOf(list, 1), LLONG_MAX);
  EXPECT_EQ(TotalCallsOf(list, 2), 4);
  ASSERT_NE(list.first, nullptr);
  ASSERT_NE(list.first->next, nullptr);
  EXPECT_EQ(list.first->next->recursive_calls, 99999999999);
}

struct NameCase {
  const char* label;
  std::string name;  // the bytes of the name in the report
  std::string json;  // how calltree-print's JSON writes it
};

// Names are bytes: the model keeps them exactly; the JSON keeps well-formed
// UTF-8, escapes control characters and NUL, and turns every other byte into
// U+FFFD, so the document stays valid.
TEST_F(EdgeInputs, NamesWithBytesOutsideAscii) {
  const NameCase cases[] = {
      {"utf8",
       "app::Gr\xC3\xB6\xC3\x9F"
       "e::z\xC3\xA4hlen()",
       "app::Gr\xC3\xB6\xC3\x9F"
       "e::z\xC3\xA4hlen()"},
      {"four_byte_utf8", "emoji_\xF0\x9F\x94\xA5", "emoji_\xF0\x9F\x94\xA5"},
      {"latin1", "caf\xE9", "caf\\ufffd"},
      {"lone_continuations", "\x80\x80x", "\\ufffd\\ufffdx"},
      {"overlong_slash",
       "a\xC0\xAF"
       "b",
       "a\\ufffd\\ufffdb"},
      {"surrogate", "s\xED\xA0\x80", "s\\ufffd\\ufffd\\ufffd"},
      {"cut_sequence", "cut\xE2\x82", "cut\\ufffd\\ufffd"},
      {"ff_fe", "\xFF\xFE", "\\ufffd\\ufffd"},
      {"nul", "fo\0o"s, "fo\\u0000o"},
      {"controls",
       "a\x01\x1f\x7f"
       "b",
       "a\\u0001\\u001f\\u007fb"},
      {"quote_backslash", "q\"\\q", "q\\\"\\\\q"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.label);
    CallGraph list = ReadCallGraphText(
        WithChildLine("                0.00    0.00       1/1           " + c.name + " [2]"));
    ASSERT_NE(list.first, nullptr);
    ASSERT_EQ(list.first->num_kids, 1);
    EXPECT_EQ(NameOf(list, 2), c.name);
    const std::string json = FormatCallTreeJson(list);
    EXPECT_EQ(CheckJsonDocument(json), "");
    EXPECT_NE(json.find("{\"index\":2,\"name\":\"" + c.json + "\",\"calls\":1,"), std::string::npos)
        << json;
  }
}

// NUL bytes inside lines: in a name they are part of it; where a number or
// the index belongs they make the line fit no shape. calltree-print reads them
// from a file as any other byte.
TEST_F(EdgeInputs, NulBytesInsideLines) {
  struct NulCase {
    const char* label;
    std::string child_line;
    bool accepted;
  };
  const NulCase cases[] = {
      {"in_name", "                0.00    0.00       1/1           f\0g [2]"s, true},
      {"name_start", "                0.00    0.00       1/1           \0 [2]"s, true},
      {"in_count", "                0.00    0.00       1\0/1           f [2]"s, false},
      {"in_time", "                0.\0    0.00       1/1           f [2]"s, false},
      {"in_index", "                0.00    0.00       1/1           f [\0]"s, false},
      {"before_index", "                0.00    0.00       1/1           f\0[2]"s, false},
  };
  for (const NulCase& c : cases) {
    SCOPED_TRACE(c.label);
    CallGraph list = ReadCallGraphText(WithChildLine(c.child_line));
    ASSERT_NE(list.first, nullptr);
    ASSERT_EQ(CheckModel(list), "");
    EXPECT_EQ(list.first->num_kids, c.accepted ? 1 : 0);
    EXPECT_EQ(CheckJsonDocument(FormatCallTreeJson(list)), "");
  }

  TempDir dir;
  const std::string path = dir.Write(
      "nul.txt", WithChildLine("                0.00    0.00       1/1           f\0g [2]"s));
  const ProgramResult result = RunProgram(kPrinter, {"--json", path});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_NE(result.out.find("\"name\":\"f\\u0000g\""), std::string::npos) << result.out;
}

}  // namespace
