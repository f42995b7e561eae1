// Names cut so that a text shows whole, and the panels that use it: their
// counts stay in view whatever the names' length, at every size of the window.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browser.h"
#include "browser_test_support.h"
#include "control_ids.h"
#include "fit_names.h"
#include "list_events.h"
#include "tooltips.h"

namespace {

TEST(CutName, KeepsWholeCodePointsAndEndsInAnEllipsis) {
  const struct {
    std::string name;
    std::size_t keep;
    std::string cut;
  } cases[] = {
      {"parse_expr", 10, "parse_expr"},
      {"parse_expr", 11, "parse_expr"},
      {"parse_expr", 9, "parse_ex\u2026"},
      {"parse_expr", 1, "\u2026"},
      {"parse_expr", 0, "\u2026"},
      {"", 1, ""},
      // Two-byte and three-byte code points are never split.
      {"\u00e9t\u00e9_\u62a5\u544a_x", 5, "\u00e9t\u00e9_\u2026"},
      {"\u62a5\u544a\u62a5", 2, "\u62a5\u2026"},
  };
  for (const auto& want : cases) {
    SCOPED_TRACE(want.name + " " + std::to_string(want.keep));
    EXPECT_EQ(CutName(want.name, want.keep), want.cut);
  }
}

TEST(CutNameInMiddle, KeepsTheStartAndTheEndAroundAnEllipsis) {
  const struct {
    std::string name;
    std::size_t keep;
    std::string cut;
  } cases[] = {
      {"parse_expr", 10, "parse_expr"},
      {"parse_expr", 9, "pars\u2026expr"},
      {"parse_expr", 4, "pa\u2026r"},
      {"parse_expr", 2, "p\u2026"},
      {"parse_expr", 1, "\u2026"},
      {"parse_expr", 0, "\u2026"},
      {"", 1, ""},
      // Names that share a long start stay apart by their ends.
      {"std::_Hashtable<int, int>::find(int const&)", 21, "std::_Hash\u2026nt const&)"},
      {"\u62a5\u544a_\u62a5\u544a", 3, "\u62a5\u2026\u544a"},
  };
  for (const auto& want : cases) {
    SCOPED_TRACE(want.name + " " + std::to_string(want.keep));
    EXPECT_EQ(CutNameInMiddle(want.name, want.keep), want.cut);
  }
}

TEST(FitNames, CutsOnlyWhatDoesNotFitAndLeavesShortNamesWhole) {
  // A text fits when it has at most 30 bytes ("…" counts 3 here).
  const auto fits = [](const std::string& text) { return text.size() <= 30; };
  const auto build = [](const std::vector<std::string>& names) {
    return names[0] + " called " + names[1] + " 7 times";
  };
  EXPECT_EQ(FitNames({"a", "b"}, build, fits), "a called b 7 times");
  // The long name is cut to the longest length that fits; the short one stays.
  const std::string fitted = FitNames({"main", std::string(100, 'x')}, build, fits);
  EXPECT_EQ(fitted, "main called " + std::string(7, 'x') + "\u2026 7 times");
  // Nothing fits: every name becomes "…" and the counts are still there.
  EXPECT_EQ(FitNames({"main", "work"}, build, [](const std::string&) { return false; }),
            "\u2026 called \u2026 7 times");
}

class PanelFitTest : public BrowserTest {
 protected:
  // A panel of 30 columns and 4 rows for IDC_FUNCTION_TEXT, 45 x 2 for IDC_ARC_TEXT, and one
  // row for each caption (fixed-width rule of the in-memory dialog).
  void SizePanels(int extra_columns) {
    dialog.text_rooms[IDC_FUNCTION_TEXT] = {30 + extra_columns, 4};
    dialog.text_rooms[IDC_ARC_TEXT] = {45 + extra_columns, 2};
    dialog.text_rooms[IDC_FUNCTION_PANEL] = {30 + extra_columns, 1};
    dialog.text_rooms[IDC_ARC_PANEL] = {45 + extra_columns, 1};
  }
};

const std::string kLongName = "Token::Match(Token const*, char const*, unsigned int)";

TEST_F(PanelFitTest, ALongNameIsCutSoTheCountsStayAndTheTooltipHasItWhole) {
  SizePanels(0);
  OpenMemoryDialog(dialog, Load({
                               {1, "main", "", {}, {{2, kLongName, "5/5"}}},
                               {2, kLongName, "5", {{1, "main", "5/5"}}, {{3, "f", "1/1"}}},
                               {3, "f", "1", {{2, kLongName, "1/1"}}, {}},
                           }));
  ChooseFunction(kLongName);
  const std::string text = ControlText(dialog, IDC_FUNCTION_TEXT);
  EXPECT_EQ(text,
            "Token::Match(Token const*, char c\u2026 was called by 1 functions"
            "\r\n\r\nIt called 1 other functions");
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), "Function : Token::Match(Token\u2026");
  EXPECT_NE(PanelTip(browser, IDC_FUNCTION_PANEL).find(kLongName), std::string::npos);

  // The child f keeps its short name; the long chosen name is cut.
  ChooseItem(dialog, IDC_CHILDREN, 0);
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT),
            "f was called by Token::Match(Token c\u2026 1 times\r\nTotal calls to f =  1");
  EXPECT_EQ(ControlText(dialog, IDC_ARC_PANEL), "Child Function : f");

  // A short name is never cut.
  ChooseFunction("main");
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_TEXT),
            "main was called by 0 functions\r\n\r\nIt called 1 other functions");
}

TEST_F(PanelFitTest, AResizeFitsThePanelsToTheirNewWidth) {
  SizePanels(0);
  OpenMemoryDialog(dialog, Load({
                               {1, "main", "", {}, {{2, kLongName, "5/5"}}},
                               {2, kLongName, "5", {{1, "main", "5/5"}}, {}},
                           }));
  ChooseFunction(kLongName);
  ChooseItem(dialog, IDC_PARENTS, 0);
  const std::string narrow_arc = ControlText(dialog, IDC_ARC_TEXT);
  ASSERT_NE(narrow_arc.find("\u2026"), std::string::npos);

  SizePanels(40);
  OnDialogResized(browser);
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_TEXT),
            kLongName + " was called by 1 functions\r\n\r\nIt called 0 other functions");
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), "Function : " + kLongName);
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT),
            "main called " + kLongName + " 5 times\r\nTotal calls to " + kLongName + " =  5");
  EXPECT_EQ(ControlText(dialog, IDC_ARC_PANEL), "Parent Function : main");

  SizePanels(0);
  OnDialogResized(browser);
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT), narrow_arc);

  // With no arc chosen the arc panel keeps its hint; with no report nothing changes.
  ChooseFunction("main");
  OnDialogResized(browser);
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT), "Choose a Parent or Child Function");
  PressButton(dialog, IDC_CLOSE_FILE);
  const auto log_size = dialog.text_log.size();
  OnDialogResized(browser);
  EXPECT_EQ(dialog.text_log.size(), log_size);
}

}  // namespace
