// The figures drawn beside the names of the three lists, from a report with
// a spontaneous caller, blank counts, recursive calls, a cycle and counts
// past 32 bits.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browser.h"
#include "browser_test_support.h"
#include "call_graph_reader.h"
#include "control_ids.h"
#include "list_figures.h"
#include "report_lines.h"
#include "text_format.h"

namespace {

// main (spontaneous, no call count) calls work 3 times and hot 9e9 times;
// work calls itself twice (blank times on those lines); the cycle's whole
// entry lists its members with "a+b" and lone counts.
constexpr const char* kFiguresReport =
    "\t\t     Call graph\n\n\n"
    "granularity: each sample hit covers 2 byte(s) for 0.10% of 10.00 seconds\n\n"
    "index % time    self  children    called     name\n"
    "                                                 <spontaneous>\n"
    "[1]     90.0    0.50    4.00                 main [1]\n"
    "                2.00    1.50       3/3           work [2]\n"
    "                0.25    0.25 9000000000/9000000001     hot [3]\n"
    "-----------------------------------------------\n"
    "                                   2             work [2]\n"
    "                2.00    1.50       3/3           main [1]\n"
    "[2]     70.0    2.00    1.50       3+2       work [2]\n"
    "                                   2             work [2]\n"
    "-----------------------------------------------\n"
    "                0.25    0.25 9000000000/9000000001     main [1]\n"
    "[3]     10.0    0.25    0.25 9000000001       hot [3]\n"
    "-----------------------------------------------\n"
    "[4]     46.1    0.00    0.01  120006+1460073 <cycle 1 as a whole> [4]\n"
    "                0.00    0.01  700035+60003       parse_factor <cycle 1> [5]\n"
    "                0.00    0.00  340017             parse_expr <cycle 1> [6]\n"
    "-----------------------------------------------\n"
    "                               60003             parse_factor <cycle 1> [5]\n"
    "[5]     34.2    0.00    0.01  700035+60003   parse_factor <cycle 1> [5]\n"
    "                              220011             parse_expr <cycle 1> [6]\n"
    "-----------------------------------------------\n"
    "                              220011             parse_factor <cycle 1> [5]\n"
    "[6]      nan    0.00    0.00  340017         parse_expr <cycle 1> [6]\n"
    "-----------------------------------------------\n";

std::vector<std::string> Columns(const ListFigures& figures) {
  return {figures.columns, figures.columns + figures.count};
}

const FunctionElement& Entry(const CallGraph& graph, const std::string& name) {
  for (const FunctionElement* element = graph.first; element; element = element->next) {
    if (element->name == name) return *element;
  }
  ADD_FAILURE() << "no entry " << name;
  return *graph.first;
}

using Texts = std::vector<std::string>;

TEST(ListFigures, FunctionsShowPercentSelfTotalAndCalls) {
  const MemoryBrowser alone(FakeProgramRunner());  // no base report
  const Browser& browser = alone.browser;
  const CallGraph graph = ReadCallGraphText(kFiguresReport);
  const struct {
    const char* name;
    Texts columns;
  } cases[] = {
      {"main", {"90.0%", "0.50", "4.50", ""}},  // no calls counted: blank
      {"work", {"70.0%", "2.00", "3.50", "3+2"}},
      {"hot", {"10.0%", "0.25", "0.50", "9000000001"}},
      {"<cycle 1 as a whole>", {"46.1%", "0.00", "0.01", "120006+1460073"}},
      {"parse_expr <cycle 1>", {"", "0.00", "0.00", "340017"}},  // "nan" % time
  };
  for (const auto& want : cases) {
    SCOPED_TRACE(want.name);
    EXPECT_EQ(Columns(FunctionFigures(browser, Entry(graph, want.name))), want.columns);
  }
}

TEST(ListFigures, ArcsShowTheirTimeAndCallsOverTotal) {
  const MemoryBrowser alone(FakeProgramRunner());  // no base report
  const Browser& browser = alone.browser;
  const CallGraph graph = ReadCallGraphText(kFiguresReport);
  const struct {
    const char* function;
    bool parent;  // else child
    int position;
    Texts columns;
  } cases[] = {
      {"main", false, 0, {"3.50", "3/3"}},
      {"main", false, 1, {"0.50", "9000000000/9000000001"}},
      {"work", true, 0, {"", "2"}},  // the call to itself: no times, no total
      {"work", true, 1, {"3.50", "3/3"}},
      {"work", false, 0, {"", "2"}},
      {"hot", true, 0, {"0.50", "9000000000/9000000001"}},
      {"<cycle 1 as a whole>", false, 0, {"0.01", "700035+60003"}},
      {"<cycle 1 as a whole>", false, 1, {"0.00", "340017"}},
      {"parse_factor <cycle 1>", false, 0, {"", "220011"}},  // within the cycle
  };
  for (const auto& want : cases) {
    SCOPED_TRACE(testing::Message()
                 << want.function << (want.parent ? " parent " : " child ") << want.position);
    const FunctionElement& chosen = Entry(graph, want.function);
    const ListFigures figures = want.parent ? ParentItemFigures(browser, chosen, want.position)
                                            : ChildItemFigures(browser, chosen, want.position);
    EXPECT_EQ(Columns(figures), want.columns);
  }
}

// Each column is as wide as its sample, so that every row's figures stand
// at the same place: an arc's calls of 8 digits each side (as the callers of
// cppcheck's Token::Match have them) and a function's plain count of 8
// digits fit their columns, so a row with such a count lines up with the
// rows of short ones.
TEST(ListFigures, ColumnsHoldTheFiguresAsWideAsGprofsFields) {
  const MemoryBrowser alone(FakeProgramRunner());  // no base report
  const Browser& browser = alone.browser;
  const CallGraph graph = ReadCallGraphText(
      "index % time    self  children    called     name\n"
      "             5000.00 4999.99 99999999/99999999     g [2]\n"
      "[1]    100.0 5000.00 4999.99 99999999        f [1]\n"
      "             5000.00 4999.99 99999999/99999999     g [2]\n"
      "-----------------------------------------------\n"
      "[2]      0.0    0.00    0.00                 g [2]\n"
      "-----------------------------------------------\n");
  const FunctionElement& f = Entry(graph, "f");
  const struct {
    int list_id = 0;
    ListFigures figures;
  } cases[] = {
      {IDC_FUNCTIONS, FunctionFigures(browser, f)},
      {IDC_PARENTS, ParentItemFigures(browser, f, 0)},
      {IDC_CHILDREN, ChildItemFigures(browser, f, 0)},
  };
  for (const auto& item : cases) {
    SCOPED_TRACE(item.list_id);
    const ListFigures samples = FigureColumnSamples(browser, item.list_id);
    ASSERT_EQ(item.figures.count, samples.count);
    for (int i = 0; i < samples.count; ++i) {
      // The dialog's font draws every digit alike wide, and "+", "/", "."
      // and "%" no wider than a digit.
      EXPECT_LE(item.figures.columns[i].size(), samples.columns[i].size())
          << item.figures.columns[i] << " in a column for " << samples.columns[i];
    }
  }
}

class ListItemFiguresTest : public BrowserTest {};

// The lists ask for an item's figures by position and value; an item that is
// not what the list says (a list being refilled) draws no figures.
TEST_F(ListItemFiguresTest, FollowTheListsOfTheChosenFunction) {
  OpenMemoryDialog(dialog, ReadCallGraphText(kFiguresReport));
  ChooseFunction("main");
  const std::vector<ItemValue> functions = ItemValues(dialog, IDC_FUNCTIONS);
  const std::vector<ItemValue> children = ItemValues(dialog, IDC_CHILDREN);
  ASSERT_EQ(children.size(), 2u);

  EXPECT_EQ(Columns(ListItemFigures(browser, IDC_FUNCTIONS, 1, functions[1])),
            (Texts{"70.0%", "2.00", "3.50", "3+2"}));
  EXPECT_EQ(Columns(ListItemFigures(browser, IDC_CHILDREN, 1, children[1])),
            (Texts{"0.50", "9000000000/9000000001"}));
  EXPECT_EQ(ListItemFigures(browser, IDC_CHILDREN, 0, children[1]).count, 0)
      << "value of another arc";
  EXPECT_EQ(ListItemFigures(browser, IDC_CHILDREN, 2, children[1]).count, 0) << "past the arcs";
  EXPECT_EQ(ListItemFigures(browser, IDC_PARENTS, 0, children[0]).count, 0)
      << "main has no parents";
  EXPECT_EQ(ListItemFigures(browser, IDC_FUNCTIONS, 0, 0).count, 0);

  ChooseFunction("work");
  EXPECT_EQ(Columns(ListItemFigures(browser, IDC_PARENTS, 1, ItemValues(dialog, IDC_PARENTS)[1])),
            (Texts{"3.50", "3/3"}));
  // After a refill no function is chosen: the arc lists draw no figures.
  PressButton(dialog, IDC_CLOSE_FILE);
  EXPECT_EQ(ListItemFigures(browser, IDC_PARENTS, 1, 1).count, 0);
}

// The calls columns are as wide as the widest calls text of the report (or
// of the chosen function's arcs), so that a cycle's "a+b" or a hot callee's
// "a/b" of more digits than usual stands in line with the other items'.
TEST_F(ListItemFiguresTest, CallsColumnsHoldTheWidestCallsOfTheirItems) {
  OpenMemoryDialog(dialog, ReadCallGraphText(kFiguresReport));
  ChooseFunction("main");
  const struct {
    int list_id = 0;
    std::size_t widest = 0;  // of kFiguresReport's functions, or main's arcs
  } lists[] = {{IDC_FUNCTIONS, 3}, {IDC_CHILDREN, 21}, {IDC_PARENTS, 0}};
  for (const auto& list : lists) {
    SCOPED_TRACE(list.list_id);
    const ListFigures samples = FigureColumnSamples(browser, list.list_id);
    const std::string& calls = samples.columns[samples.count - 1];
    EXPECT_GE(calls.size(), list.widest) << calls;
    const std::vector<ItemValue> values = ItemValues(dialog, list.list_id);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const ListFigures item =
          ListItemFigures(browser, list.list_id, static_cast<int>(i), values[i]);
      EXPECT_LE(item.columns[item.count - 1].size(), calls.size()) << "item " << i;
    }
  }
  // Another function's arcs size the arc lists anew; closing the report
  // leaves the usual widths.
  ChooseFunction("work");
  EXPECT_EQ(FigureColumnSamples(browser, IDC_CHILDREN).columns[1], "00000000/00000000");
  PressButton(dialog, IDC_CLOSE_FILE);
  EXPECT_EQ(FigureColumnSamples(browser, IDC_FUNCTIONS).columns[3], "00000000");
}

TEST(CallsTextLength, IsTheLengthOfTheCallsText) {
  const struct {
    std::int64_t calls;
    std::int64_t recursive;
  } cases[] = {{kNoCount, kNoCount},   {0, kNoCount},         {9, kNoCount},
               {10, kNoCount},         {300003, 900009},      {1, 0},
               {INT64_MAX, INT64_MAX}, {999999999, kNoCount}, {1000000000, 5}};
  for (const auto& c : cases) {
    EXPECT_EQ(CallsTextLength(c.calls, c.recursive), CallsText(c.calls, c.recursive).size())
        << c.calls << "+" << c.recursive;
  }
}

// An arc's calls as Parents and Children show them: "a/b", or "a" and
// "a+b" where gprof printed no total.
TEST(CallsTextLength, ArcsAreAOverTheCalleesTotal) {
  const struct {
    std::int64_t calls;
    std::int64_t total;
    std::int64_t recursive;
    const char* text;
  } cases[] = {{600006, 600006, kNoCount, "600006/600006"},
               {7989408, 77367099, kNoCount, "7989408/77367099"},
               {14, kNoCount, kNoCount, "14"},
               {300003, kNoCount, 900009, "300003+900009"},
               {INT64_MAX, INT64_MAX, kNoCount, "9223372036854775807/9223372036854775807"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ArcCallsTextLength(c.calls, c.total, c.recursive), std::string(c.text).size())
        << c.text;
  }
}

}  // namespace
