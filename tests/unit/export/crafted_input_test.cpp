// The writers on crafted reports: times past any double, names holding
// control bytes, names longer than dot reads, names that look like another
// one's decorated form, and an index with two entries.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "call_graph_reader.h"
#include "call_table.h"
#include "call_tree_json.h"
#include "call_tree_text.h"
#include "callgrind_writer.h"
#include "dot_writer.h"
#include "tree_dump.h"

namespace {

struct Outputs {
  std::string text;
  std::string table;
  std::string json;
  std::string callgrind;
  std::string dot;
};

Outputs WriteAll(std::string_view report, const DotOptions& dot_options = {}) {
  DiagnosticCapture capture;
  CallGraph list = ReadCallGraphText(report);
  Outputs out{FormatCallTreeText(list), FormatCallTable(list), FormatCallTreeJson(list), {}, {}};
  WriteCallgrind(list, [&out](std::string_view chunk) { out.callgrind.append(chunk); });
  WriteDot(
      list, [&out](std::string_view chunk) { out.dot.append(chunk); }, dot_options);
  return out;
}

// A report of main [1] calling each of `names` ([2], [3], ...) once.
std::string MainCalling(const std::vector<std::string>& names) {
  std::string report = "[1]    100.0    1.00    0.00                 main [1]\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    report += "                0.00    0.00       1/1           " + names[i] + " [" +
              std::to_string(i + 2) + "]\n";
  }
  return report + "-----------------------------------------------\n";
}

// The "fn=" and "cfn=" names of a callgrind text, in order.
std::vector<std::string> CallgrindNames(const std::string& text) {
  std::vector<std::string> names;
  std::size_t at = 0;
  while ((at = text.find("fn=(", at)) != std::string::npos) {
    const std::size_t end = text.find('\n', at);
    const std::size_t close = text.find(')', at);
    if (close + 1 < end) names.push_back(text.substr(close + 2, end - close - 2));
    at = end;
  }
  return names;
}

TEST(CraftedInput, TimesPastAnyDoubleAreNullInJsonAndReadableElsewhere) {
  const std::string huge(320, '9');
  const std::string report = "[1]    100.0 " + huge + ".00    0.00                 main [1]\n" +
                             "                " + huge + ".00    0.00       1/1           f [2]\n" +
                             "-----------------------------------------------\n"
                             "                0.00    0.00       1/1           main [1]\n"
                             "[2]      0.0 " +
                             huge + ".00    0.00       1         f [2]\n" +
                             "-----------------------------------------------\n";
  DotOptions everything;
  everything.node_threshold = 0;
  const Outputs out = WriteAll(report, everything);
  EXPECT_EQ(out.json.find("inf"), std::string::npos) << out.json;
  EXPECT_NE(out.json.find(R"("name":"main","total_calls":0,"percent":100,"self_seconds":null,)"),
            std::string::npos)
      << out.json;
  // The summary is the sum of the self costs, each cut to what is left.
  EXPECT_NE(out.callgrind.find("summary: 1000000000000000\n"), std::string::npos) << out.callgrind;
  EXPECT_NE(out.callgrind.find("fn=(1) main\n0 1000000000000000\n"), std::string::npos);
  EXPECT_NE(out.callgrind.find("fn=(2)\n0 0\n"), std::string::npos) << out.callgrind;
  // dot reads every figure (no "nan" or "inf" where it wants a number).
  EXPECT_EQ(out.dot.find("nan"), std::string::npos) << out.dot;
  EXPECT_EQ(out.dot.find("=inf"), std::string::npos) << out.dot;
}

TEST(CraftedInput, ControlBytesInNamesNeverReachTheOutputRaw) {
  const Outputs out = WriteAll(MainCalling({"red\x1b[31mname", "bell\x07",
                                            "c1\xC2\x9B"
                                            "2J",
                                            "raw\x9B"}));
  for (const auto& [label, text] : {std::pair<const char*, const std::string&>{"text", out.text},
                                    {"json", out.json},
                                    {"callgrind", out.callgrind},
                                    {"dot", out.dot}}) {
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_TRUE(byte >= 0x20 || c == '\n') << label << ": byte " << int{byte};
    }
    EXPECT_EQ(text.find("\xC2\x9B"), std::string::npos) << label;
  }
  EXPECT_NE(out.text.find("red [31mname [2]"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("c1 2J [4]"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("raw\xEF\xBF\xBD [5]"), std::string::npos) << out.text;
  EXPECT_EQ(
      CallgrindNames(out.callgrind),
      (std::vector<std::string>{"main", "red [31mname", "bell ", "c1 2J", "raw\xEF\xBF\xBD"}));
  // JSON keeps the bytes, escaped.
  EXPECT_NE(out.json.find(R"("red\u001b[31mname")"), std::string::npos) << out.json;
}

TEST(CraftedInput, DirectionMarksInNamesShowAsMarksAndJsonKeepsThemEscaped) {
  // U+202E would show "_evil_" as "_live_" and turn the rest of a terminal
  // line around; the neighbours of the marks (U+202F, U+2065, U+200D) are
  // kept as they are.
  const std::string rlo = "\xE2\x80\xAE";
  const std::string marks[] = {"\xE2\x80\xAA", "\xE2\x80\xAE", "\xE2\x81\xA6", "\xE2\x81\xA9",
                               "\xE2\x80\x8E", "\xE2\x80\x8F", "\xD8\x9C"};
  std::string all_marks = "m";
  for (const std::string& mark : marks) all_marks += mark;
  const std::string kept = "k\xE2\x80\xAF\xE2\x81\xA5\xE2\x80\x8D";
  const std::vector<std::string> names = {"_" + rlo + "live_", all_marks, kept};
  // Each name with an entry of its own too, so that the table and dot list it.
  std::string report = MainCalling(names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string index = "[" + std::to_string(i + 2) + "]";
    report.append("                0.00    0.00       1/1           main [1]\n").append(index);
    report.append("      0.0    0.00    0.00       1         ").append(names[i]);
    report.append(" ").append(index).append("\n");
    report.append("-----------------------------------------------\n");
  }
  DotOptions everything;
  everything.node_threshold = 0;
  everything.edge_threshold = 0;
  const Outputs out = WriteAll(report, everything);
  const std::string shown = "\xEF\xBF\xBD";
  std::string all_shown = "m";
  for (std::size_t i = 0; i < std::size(marks); ++i) all_shown += shown;
  for (const auto& [label, text] : {std::pair<const char*, const std::string&>{"text", out.text},
                                    {"table", out.table},
                                    {"callgrind", out.callgrind},
                                    {"dot", out.dot}}) {
    for (const std::string& mark : marks) {
      EXPECT_EQ(text.find(mark), std::string::npos) << label << ": " << text;
    }
    EXPECT_NE(text.find("_" + shown + "live_"), std::string::npos) << label << ": " << text;
    EXPECT_NE(text.find(all_shown), std::string::npos) << label << ": " << text;
    EXPECT_NE(text.find(kept), std::string::npos) << label << ": " << text;
  }
  EXPECT_NE(out.json.find(R"("_\u202elive_")"), std::string::npos) << out.json;
  EXPECT_NE(out.json.find(R"("m\u202a\u202e\u2066\u2069\u200e\u200f\u061c")"), std::string::npos)
      << out.json;
  EXPECT_NE(out.json.find("\"" + kept + "\""), std::string::npos) << out.json;
}

TEST(CraftedInput, DotCutsLabelsAndTooltipsBelowItsQuotedStringLimit) {
  // dot refuses a quoted string of 16,384 bytes or more; "&" and quotes grow
  // when escaped, and a cut never splits an escape or a UTF-8 character.
  const std::string plain(20000, 'x');
  const std::string amps(5000, '&');
  std::string wide;
  for (int i = 0; i < 9000; ++i) wide += "\xC3\xA9";
  for (const bool short_names : {false, true}) {
    DotOptions options;
    options.node_threshold = 0;
    options.edge_threshold = 0;
    options.short_names = short_names;
    const Outputs out = WriteAll(MainCalling({plain, amps, "f<" + wide + ">(int)", wide}), options);
    std::size_t at = 0;
    int cut = 0;
    while ((at = out.dot.find('"', at)) != std::string::npos) {
      std::size_t end = at + 1;
      while (out.dot[end] != '"') end += out.dot[end] == '\\' ? 2 : 1;
      const std::string_view quoted(out.dot.data() + at + 1, end - at - 1);
      EXPECT_LT(quoted.size(), 16384u - 2);
      const std::size_t mark = quoted.find("\xE2\x80\xA6");
      if (mark != std::string_view::npos) {
        ++cut;
        // Cut after a whole "&amp;" or a whole "é".
        const std::string_view before = quoted.substr(0, mark);
        EXPECT_TRUE(before.back() == 'x' || before.substr(before.size() - 5) == "&amp;" ||
                    before.substr(before.size() - 2) == "\xC3\xA9")
            << before.substr(before.size() - 8);
      }
      at = end + 1;
    }
    // Every label and tooltip, but the short name "f" of [4].
    EXPECT_EQ(cut, short_names ? 7 : 8) << short_names;
  }
}

TEST(CraftedInput, CallgrindNamesAreUnique) {
  const struct {
    std::vector<std::string> names;  // [2], [3], ...
    std::vector<std::string> written;
  } kCases[] = {
      // Two "f": each gets its index; "g" stays as it is.
      {{"f", "f", "g"}, {"main", "f [2]", "f [3]", "g"}},
      // A real "f [2]" beside two "f" gets its own index too.
      {{"f", "f [2]", "f"}, {"main", "f [2]", "f [2] [3]", "f [4]"}},
      // And so on down: "f [2] [3]" is taken by a real name as well.
      {{"f", "f [2]", "f", "f [2] [3]"}, {"main", "f [2]", "f [2] [3]", "f [4]", "f [2] [3] [5]"}},
      // A name that is only alike once made printable, and an empty one.
      {{"a\x01", "a\x02", "(no name)"}, {"main", "a  [2]", "a  [3]", "(no name)"}},
  };
  for (const auto& c : kCases) {
    const Outputs out = WriteAll(MainCalling(c.names));
    EXPECT_EQ(CallgrindNames(out.callgrind), c.written) << out.callgrind;
  }
}

TEST(CraftedInput, AnIndexWithTwoEntriesIsItsFirstEverywhere) {
  const Outputs out = WriteAll(R"([1]    100.0    0.50    0.50                 main [1]
                0.50    0.00       1/1           f [2]
-----------------------------------------------
                0.50    0.00       1/1           main [1]
[2]     50.0    0.50    0.00       1         f [2]
-----------------------------------------------
[2]     90.0    9.00    0.00       7         other [2]
                0.00    0.00       7/7           main [1]
-----------------------------------------------
)");
  EXPECT_EQ(out.text.find("other"), std::string::npos) << out.text;
  EXPECT_EQ(out.text.find("9.00"), std::string::npos) << out.text;
  EXPECT_NE(out.text.find("f [2]  total calls 1\n  % time 50.0"), std::string::npos) << out.text;
  EXPECT_EQ(out.json.find("other"), std::string::npos) << out.json;
  EXPECT_EQ(out.callgrind.find("other"), std::string::npos);
  EXPECT_EQ(out.dot.find("other"), std::string::npos);
}

}  // namespace
