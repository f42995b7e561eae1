// What the find box matches: the text anywhere in a name, ASCII letters
// without regard to case and every other byte (UTF-8 included) exactly, in
// Functions' order; and what it says when memory runs out.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser.h"
#include "browser_test_support.h"
#include "control_ids.h"
#include "find.h"
#include "navigation.h"
#include "refusing_allocator.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// main [1] calls every function of `names`, which get the indices 2, 3, ...
std::vector<ReportEntry> Callees(const std::vector<std::string>& names) {
  std::vector<ReportEntry> entries = {{1, "main", "", {}, {}}};
  for (std::size_t i = 0; i < names.size(); ++i) {
    const auto index = static_cast<std::int32_t>(i + 2);
    entries[0].children.push_back({index, names[i], "1/1"});
    entries.push_back({index, names[i], "1", {{1, "main", "1/1"}}, {}});
  }
  return entries;
}

class FindTest : public BrowserTest {
 protected:
  void Open(const std::vector<std::string>& names) {
    OpenMemoryDialog(dialog, Load(Callees(names)));
    DeliverPosted(dialog);
  }
  // The names of the functions that `text` finds, in the order found.
  std::vector<std::string> Found(const std::string& text) {
    std::vector<std::string> names;
    for (const int position : FindFunctions(browser, text, kFindListLimit).positions) {
      names.push_back(browser.navigation.listed[static_cast<std::size_t>(position)]->name);
    }
    return names;
  }
};

struct MatchCase {
  const char* text;
  std::vector<std::string> found;
};

TEST_F(FindTest, MatchesASCIILettersInEitherCaseAndOtherBytesExactly) {
  Open({"FooBar", "foobar", "xFOOy", "Été", "ÉTÉ", "été", "日本語::関数", "aab", "aaab",
        "std::vector<int>", "emoji_😀_name"});
  const MatchCase cases[] = {
      {"foo", {"FooBar", "foobar", "xFOOy"}},
      {"OOY", {"xFOOy"}},
      // É and é differ in their second byte: only ASCII letters are folded.
      {"Été", {"Été"}},
      {"tÉ", {"ÉTÉ"}},
      {"関数", {"日本語::関数"}},
      {"😀", {"emoji_😀_name"}},
      // A text that repeats its own start, at the end of the name.
      {"aab", {"aab", "aaab"}},
      {"<INT>", {"std::vector<int>"}},
      {"vector<int>x", {}},
      {"main", {"main"}},
  };
  for (const MatchCase& c : cases) EXPECT_THAT(Found(c.text), ElementsAreArray(c.found)) << c.text;
  EXPECT_EQ(FindFunctions(browser, "", kFindListLimit).total, 12);
}

// The names searched in place find exactly what a search of lower-case
// copies finds: random names and texts over letters of both cases, a
// two-byte character and bytes that fold to themselves.
TEST_F(FindTest, FindsWhatASearchOfLowerCaseCopiesFinds) {
  const std::vector<std::string> pieces = {"a", "A", "b", "B", "é", "É", "_", "ab", "Ba"};
  std::mt19937 random(18);
  auto text_of = [&](std::size_t most) {
    std::string text;
    const std::size_t count = std::uniform_int_distribution<std::size_t>(1, most)(random);
    for (std::size_t i = 0; i < count; ++i) {
      text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
    }
    return text;
  };
  std::vector<std::string> names;
  names.reserve(400);
  for (int i = 0; i < 400; ++i) names.push_back(text_of(12) + "_" + std::to_string(i));
  Open(names);
  auto lower = [](std::string text) {
    for (char& c : text) c = LowerCaseAscii(c);
    return text;
  };
  for (int i = 0; i < 300; ++i) {
    const std::string text = text_of(4);
    std::vector<std::string> expected;
    for (const FunctionElement* function : browser.navigation.listed) {
      if (lower(function->name).find(lower(text)) != std::string::npos) {
        expected.push_back(function->name);
      }
    }
    EXPECT_EQ(Found(text), expected) << text;
  }
}

// A name too long to copy into the box's list: the box says so and stays,
// and a text that leaves it out lists as usual.
TEST_F(FindTest, SaysWhenMemoryRunsOutAndStaysUsable) {
  constexpr std::size_t kRefused = std::size_t{1} << 20;
  Open({"alpha", std::string(kRefused, 'x'), "beta"});
  AnswerFindBox(dialog, "x");
  RefuseAllocationsFrom(kRefused);
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kFind);
  RefuseAllocationsFrom(0);
  ASSERT_NE(dialog.find_box, nullptr);
  EXPECT_THAT(ItemTexts(*dialog.find_box, IDC_FIND_LIST), IsEmpty());
  EXPECT_EQ(ControlText(*dialog.find_box, IDC_FIND_STATUS), "Not enough memory to search");
  EXPECT_EQ(browser.current_function->name, "main") << "nothing found, nothing chosen";

  // The box opens with every function listed, which fails here too; the
  // text typed then lists its match.
  AnswerFindBox(dialog, "BETA");
  RefuseAllocationsFrom(kRefused);
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kFind);
  RefuseAllocationsFrom(0);
  const auto& said = dialog.find_box->text_log;
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[said.size() - 2].second, "Not enough memory to search");
  EXPECT_THAT(ItemTexts(*dialog.find_box, IDC_FIND_LIST), ElementsAre("beta [4]"));
  EXPECT_EQ(ControlText(*dialog.find_box, IDC_FIND_STATUS), "1 function matches");
  EXPECT_EQ(browser.current_function->name, "beta");
}

// The box draws each match as its name cut in the middle to fit, its
// [index] kept, beside its self and total time.
TEST_F(FindTest, ItemsCutTheirNamesInTheMiddleKeepingTheIndex) {
  Open({"std::_Hashtable<int, int>::find(int const&)", "std::_Hashtable<int, int>::erase(int)",
        "f"});
  // A text fits in 24 bytes here; "\u2026" takes 3 of them.
  const auto fits = [](const std::string& text) { return text.size() <= 24; };
  EXPECT_EQ(FitFindItemName(browser, 1, fits), "std::_Has\u2026 const&) [2]");
  EXPECT_EQ(FitFindItemName(browser, 2, fits), "std::_Has\u2026ase(int) [3]");
  EXPECT_EQ(FitFindItemName(browser, 3, fits), "f [4]");
  // Nothing fits: one code point is left, and the index.
  EXPECT_EQ(FitFindItemName(browser, 1, [](const std::string&) { return false; }), "\u2026 [2]");
  EXPECT_EQ(FitFindItemName(browser, 9, fits), "");

  // With short names on, the short name is what is cut.
  browser.short_names = true;
  EXPECT_EQ(FitFindItemName(browser, 1, [](const std::string& text) { return text.size() <= 30; }),
            "std::_Hashtable::find [2]");
}

TEST_F(FindTest, ItemsShowTheirSelfAndTotalTime) {
  CallGraph graph = ReadCallGraphText(
      "\t\t     Call graph\n\n\n"
      "granularity: each sample hit covers 2 byte(s) for 3.00% of 0.33 seconds\n\n"
      "index % time    self  children    called     name\n"
      "                                                 <spontaneous>\n"
      "[1]     80.0    0.02    0.30                 main [1]\n"
      "                0.05    0.03       2/2           a [2]\n"
      "-----------------------------------------------\n"
      "                0.05    0.03       2/2           main [1]\n"
      "[2]     25.0    0.05    0.03       2         a [2]\n"
      "-----------------------------------------------\n");
  ASSERT_NE(graph.first, nullptr);
  OpenMemoryDialog(dialog, std::move(graph));
  DeliverPosted(dialog);
  EXPECT_EQ(FindFigures(browser, 0).self, "0.02");
  EXPECT_EQ(FindFigures(browser, 0).total, "0.32");
  EXPECT_EQ(FindFigures(browser, 1).self, "0.05");
  EXPECT_EQ(FindFigures(browser, 1).total, "0.08");
  EXPECT_EQ(FindFigures(browser, 5).self, "");
}

}  // namespace
