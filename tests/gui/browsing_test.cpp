// Choosing functions, parents and children in the browser on small.txt:
//   lex [1]     called by parse (5 of its 5 calls)
//   helper [2]  called by parse (2 of 4) and report (2 of 4)
//   parse [3]   called by main [10] (2), calls lex (5) and helper (2)
//   report [4]  called by main [10] (1), calls helper (2)
// main has no entry of its own in that report.
#include <gtest/gtest.h>

#include "control_ids.h"
#include "gui_test_support.h"

namespace {

using Strings = std::vector<std::string>;
using Indices = std::vector<LRESULT>;

// Positions in the Functions list of small.txt.
enum : int { kLex, kHelper, kParse, kReport };

class Browsing : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(OpenBrowser({GuiFixture("small.txt")}, started_, browser_)); }
  void TearDown() override {
    if (browser_ == nullptr) return;
    gui::Click(browser_, IDC_EXIT);
    EXPECT_TRUE(EndsWithStatus0(started_.app));
  }

  Indices ItemData(int list_id) {
    Indices data;
    for (int i = 0; i < gui::ListCount(browser_, list_id); ++i) {
      data.push_back(gui::ListItemData(browser_, list_id, i));
    }
    return data;
  }

  StartedCalltree started_;
  HWND browser_ = nullptr;
};

struct FunctionCase {
  int position;
  Strings parents;
  Indices parent_indices;  // what the Parents items carry: gprof indices
  Strings children;
  Indices child_indices;
  PanelTexts panels;
};

// In this order, so each choice replaces the lists of the one before.
const FunctionCase kFunctionCases[] = {
    {kParse,
     {"main"},
     {10},
     {"lex", "helper"},
     {1, 2},
     {"Function : parse", "parse was called by 1 functions\r\n\r\nIt called 2 other functions",
      "Parent/Child Info", "Choose a Parent or Child Function"}},
    {kHelper,
     {"parse", "report"},
     {3, 4},
     {},
     {},
     {"Function : helper", "helper was called by 2 functions\r\n\r\nIt called 0 other functions",
      "Parent/Child Info", "Choose a Parent or Child Function"}},
    {kReport,
     {"main"},
     {10},
     {"helper"},
     {2},
     {"Function : report", "report was called by 1 functions\r\n\r\nIt called 1 other functions",
      "Parent/Child Info", "Choose a Parent or Child Function"}},
    {kLex,
     {"parse"},
     {3},
     {},
     {},
     {"Function : lex", "lex was called by 1 functions\r\n\r\nIt called 0 other functions",
      "Parent/Child Info", "Choose a Parent or Child Function"}},
};

TEST_F(Browsing, ChoosingAFunctionShowsItsParentsAndChildren) {
  for (const FunctionCase& test : kFunctionCases) {
    SCOPED_TRACE(test.panels.function_caption);
    gui::SelectListItem(browser_, IDC_FUNCTIONS, test.position);
    EXPECT_EQ(gui::ListItems(browser_, IDC_PARENTS), test.parents);
    EXPECT_EQ(ItemData(IDC_PARENTS), test.parent_indices);
    EXPECT_EQ(gui::ListItems(browser_, IDC_CHILDREN), test.children);
    EXPECT_EQ(ItemData(IDC_CHILDREN), test.child_indices);
    EXPECT_EQ(ReadPanels(browser_), test.panels);
  }
}

struct ArcCase {
  const char* name;
  int function;  // position in Functions
  int list_id;   // IDC_PARENTS or IDC_CHILDREN
  int position;  // position in that list
  const char* caption;
  const char* text;
};

const ArcCase kArcCases[] = {
    {"ChildLex", kParse, IDC_CHILDREN, 0, "Child Function : lex",
     "lex was called by parse 5 times\r\nTotal calls to lex =  5"},
    {"ChildHelper", kParse, IDC_CHILDREN, 1, "Child Function : helper",
     "helper was called by parse 2 times\r\nTotal calls to helper =  4"},
    {"ParentReport", kHelper, IDC_PARENTS, 1, "Parent Function : report",
     "report called helper 2 times\r\nTotal calls to helper =  4"},
    {"ParentParse", kLex, IDC_PARENTS, 0, "Parent Function : parse",
     "parse called lex 5 times\r\nTotal calls to lex =  5"},
    // main is named in the report but has no entry of its own.
    {"ParentWithoutEntry", kParse, IDC_PARENTS, 0, "Parent Function : main",
     "Information about main is not available.\r\nIt is probably an external library function "
     "or was not compiled with -pg option"},
};

TEST_F(Browsing, ChoosingAParentOrChildDescribesTheArc) {
  for (const ArcCase& test : kArcCases) {
    SCOPED_TRACE(test.name);
    gui::SelectListItem(browser_, IDC_FUNCTIONS, test.function);
    PanelTexts function_panels = ReadPanels(browser_);
    gui::SelectListItem(browser_, test.list_id, test.position);
    PanelTexts expected = function_panels;
    expected.arc_caption = test.caption;
    expected.arc_text = test.text;
    EXPECT_EQ(ReadPanels(browser_), expected);
  }
}

TEST_F(Browsing, ASelectionChangeWithNothingSelectedChangesNothing) {
  gui::SelectListItem(browser_, IDC_FUNCTIONS, kParse);
  gui::SelectListItem(browser_, IDC_CHILDREN, 0);
  PanelTexts before = ReadPanels(browser_);
  for (int list_id : {IDC_CHILDREN, IDC_PARENTS, IDC_FUNCTIONS}) {
    SCOPED_TRACE(list_id);
    gui::SelectListItem(browser_, list_id, -1);  // LB_SETCURSEL -1 clears the selection
    EXPECT_EQ(gui::ListSelection(browser_, list_id), LB_ERR);
    EXPECT_EQ(ReadPanels(browser_), before);
  }
  EXPECT_EQ(gui::ListItems(browser_, IDC_CHILDREN), (Strings{"lex", "helper"}));
  // The browser goes on working.
  gui::SelectListItem(browser_, IDC_FUNCTIONS, kReport);
  EXPECT_EQ(gui::ControlText(browser_, IDC_FUNCTION_PANEL), "Function : report");
}

}  // namespace
