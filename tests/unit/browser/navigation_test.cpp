// Navigation over the in-memory dialog: following arcs, back and forward,
// type-ahead, the find box, copying names, and what the tooltips say.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser.h"
#include "browser_test_support.h"
#include "control_ids.h"
#include "find.h"
#include "memory_message_box.h"
#include "navigation.h"
#include "tooltips.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// main calls foo, bar and lib_call, which has no entry of its own; bar calls
// foo and is called by dispatch, which has none either. FooBar calls bar.
std::vector<ReportEntry> NavigationCase() {
  // Functions lists the entries in this order, so main, foo, bar and FooBar stand at rows 0 to 3.
  // FooBar's gprof index is 5 with no 4 before it, so an index can't be used as a row. lib_call
  // [9] and dispatch [8] occur only inside arcs.
  return {
      {1, "main", "", {}, {{2, "foo", "1/3"}, {3, "bar", "2/3"}, {9, "lib_call", "4/4"}}},
      {2, "foo", "3", {{1, "main", "1/3"}, {3, "bar", "2/3"}}, {}},
      {3,
       "bar",
       "3",
       {{1, "main", "2/3"}, {8, "dispatch", "1/3"}, {5, "FooBar", "0/3"}},
       {{2, "foo", "2/3"}}},
      {5, "FooBar", "1", {{1, "main", "1/1"}}, {{3, "bar", "0/3"}}},
  };
}

class NavigationTest : public BrowserTest {
 protected:
  // Posted messages are delivered before returning, so a test starts from the settled dialog. With
  // the default entries that means main is chosen, which the tests below count on.
  void Open(const std::vector<ReportEntry>& entries = NavigationCase()) {
    OpenMemoryDialog(dialog, Load(entries));
    DeliverPosted(dialog);
  }
  // Close File leaves current_function null, so "(none)" lets a test compare that state as text
  // instead of dereferencing it.
  std::string Chosen() {
    return browser.current_function ? browser.current_function->name : "(none)";
  }
  int FunctionsSelection() { return dialog.lists[IDC_FUNCTIONS].selected; }
  // Finds a row by its text, taking the first if a name repeats. A missing name records a failure
  // but doesn't stop the test, which goes on with row 0.
  int Position(int list_id, const std::string& name) {
    const std::vector<std::string> shown = ItemTexts(dialog, list_id);
    for (std::size_t i = 0; i < shown.size(); ++i) {
      if (shown[i] == name) return static_cast<int>(i);
    }
    ADD_FAILURE() << "list " << list_id << " does not show " << name;
    return 0;
  }
};

TEST_F(NavigationTest, FollowingAnArcChoosesItsFunctionAsFunctionsWould) {
  Open();
  ASSERT_EQ(Chosen(), "main");

  // A double-click on a child, then Enter on a parent.
  EXPECT_TRUE(DoubleClickItem(dialog, IDC_CHILDREN, Position(IDC_CHILDREN, "bar")));
  EXPECT_EQ(Chosen(), "bar");
  EXPECT_EQ(FunctionsSelection(), 2);
  EXPECT_THAT(ItemTexts(dialog, IDC_PARENTS), ElementsAre("main", "dispatch", "FooBar"));
  EXPECT_THAT(ItemTexts(dialog, IDC_CHILDREN), ElementsAre("foo"));
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), "Function : bar");
  // The counts are of arcs: bar has three parents, among them dispatch, which has no entry, and
  // FooBar, whose arc is 0/3. Its only child is foo.
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_TEXT),
            "bar was called by 3 functions\r\n\r\nIt called 1 other functions");
  // Following an arc chooses bar but none of bar's own parents or children, so the arc panel goes
  // back to its prompt.
  EXPECT_EQ(ControlText(dialog, IDC_ARC_PANEL), "Parent/Child Info");
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT), "Choose a Parent or Child Function");

  ChooseItem(dialog, IDC_PARENTS, Position(IDC_PARENTS, "FooBar"));
  EXPECT_TRUE(PressListKey(dialog, IDC_PARENTS, ListKey::kEnter));
  EXPECT_EQ(Chosen(), "FooBar");
  EXPECT_EQ(FunctionsSelection(), 3);
  EXPECT_EQ(dialog.bells, 0);
}

TEST_F(NavigationTest, AFunctionWithNoEntryCannotBeFollowed) {
  Open();
  // The first element spells out std::tuple so that the list's type can be deduced; the second is
  // converted to it.
  for (const auto& [list_id, from, name] :
       {std::tuple{IDC_CHILDREN, "main", "lib_call"}, {IDC_PARENTS, "bar", "dispatch"}}) {
    SCOPED_TRACE(name);
    ChooseFunction(from);
    // Taken after ChooseFunction, so the two rings expected below belong to the double-click and
    // to Enter, one each.
    const int bells = dialog.bells;
    DoubleClickItem(dialog, list_id, Position(list_id, name));
    // The log is copied after the double-click, which itself describes the arc. Enter must then
    // add nothing to it, not even the same text again.
    const std::vector<std::pair<int, std::string>> log = dialog.text_log;
    PressListKey(dialog, list_id, ListKey::kEnter);
    EXPECT_EQ(dialog.bells, bells + 2);
    EXPECT_EQ(Chosen(), from);
    EXPECT_EQ(dialog.text_log, log) << "the panels still describe the arc";
    // rfind with position 0 looks only at the start of the text, so a result of 0 means the text
    // begins with this phrase.
    EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT).rfind("Information about " + std::string(name), 0),
              0u);
  }
}

TEST_F(NavigationTest, EnterInFunctionsDescribesTheSelectedFunction) {
  Open();
  // The row is moved behind the browser's back, so current_function is still main. Enter has to
  // read the list's own selection to arrive at foo.
  dialog.lists[IDC_FUNCTIONS].selected = 1;  // moved there without a notification
  EXPECT_TRUE(PressListKey(dialog, IDC_FUNCTIONS, ListKey::kEnter));
  EXPECT_EQ(Chosen(), "foo");
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), "Function : foo");
  EXPECT_FALSE(dialog.ended);
  EXPECT_EQ(dialog.file_dialogs_shown, 0) << "Enter does not press Open File";
}

TEST_F(NavigationTest, BackAndForwardWalkTheFunctionsChosenAsABrowserDoes) {
  Open();                                    // main
  // Row 1 of main's children foo, bar, lib_call. In the next line, row 2 of bar's parents main,
  // dispatch, FooBar.
  DoubleClickItem(dialog, IDC_CHILDREN, 1);  // bar
  DoubleClickItem(dialog, IDC_PARENTS, 2);   // FooBar
  ChooseFunction("foo");                     // foo
  ChooseFunction("foo");                     // again: no new step
  // The history is main, bar, FooBar, foo. Three steps back reach main and the fourth finds
  // nothing earlier, so it stays there.
  const std::vector<std::string> back_steps = {"FooBar", "bar", "main", "main"};
  for (const std::string& name : back_steps) {
    PressListKey(dialog, IDC_CHILDREN, ListKey::kBack);
    EXPECT_EQ(Chosen(), name);
    EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), "Function : " + name);
    // Back must move the selection in Functions along with the panels, or the list would point at
    // another function than the one described.
    EXPECT_EQ(ItemTexts(dialog, IDC_FUNCTIONS)[static_cast<std::size_t>(FunctionsSelection())],
              name);
  }
  // The same walk the other way from main; the second "foo" is the step past the newest choice,
  // which changes nothing.
  for (const std::string name : {"bar", "FooBar", "foo", "foo"}) {
    PressListKey(dialog, IDC_FUNCTIONS, ListKey::kForward);
    EXPECT_EQ(Chosen(), name);
  }

  // A choice after going back drops the steps ahead of it.
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBack);  // FooBar
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBack);  // bar
  // At bar the history is main, bar with FooBar and foo ahead. This choice cuts those two off and
  // leaves main, bar, main, so forward stays put and two steps back give bar, then main. Only a
  // repeat of the current function adds no step; main may well appear twice.
  ChooseFunction("main");
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kForward);
  EXPECT_EQ(Chosen(), "main");
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBack);
  EXPECT_EQ(Chosen(), "bar");
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBack);
  EXPECT_EQ(Chosen(), "main");
}

TEST_F(NavigationTest, OpenFileAndCloseFileStartANewHistory) {
  Open();
  ChooseFunction("foo");
  // The answer has to be ready before the button is pressed, because the press is what asks for
  // it.
  AnswerFileDialog(dialog, WriteFile("second.txt", GprofReport(WorkedCase())));
  PressButton(dialog, IDC_OPEN_FILE);
  DeliverPosted(dialog);
  ASSERT_EQ(Chosen(), "main");
  ChooseFunction("bar");
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBack);
  EXPECT_EQ(Chosen(), "main");
  // Had foo from the first report stayed in the history, this second step back would leave main.
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBack);
  EXPECT_EQ(Chosen(), "main") << "the first report's choices are gone";

  // With no report open there is no function to go to, so both keys must leave the browser without
  // a choice.
  PressButton(dialog, IDC_CLOSE_FILE);
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBack);
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kForward);
  EXPECT_EQ(Chosen(), "(none)");
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), IsEmpty());
}

TEST_F(NavigationTest, TypingMovesToTheNextNameWithThatPrefix) {
  Open({{1, "main", "", {}, {{2, "Foo", "1/1"}, {3, "fob", "1/1"}, {4, "food", "1/1"}}},
        {2, "Foo", "1", {{1, "main", "1/1"}}, {}},
        {3, "fob", "1", {{1, "main", "1/1"}}, {}},
        {4, "food", "1", {{1, "main", "1/1"}}, {}}});
  struct Case {
    const char* typed;
    // A gap of 100 ms carries the typed text on, while one of 1100 ms starts it afresh. The times
    // must therefore grow from case to case.
    std::uint32_t at_ms;
    const char* chosen;
  };
  // In order: each line types on from where the one before left off.
  const Case cases[] = {
      {"f", 0, "Foo"},        // case ignored
      {"f", 100, "Foo"},      // "ff" matches nothing: the selection stays
      {"f", 1200, "fob"},     // after a pause a lone "f" moves on
      {"oo", 1300, "food"},   // "foo" from fob: the next name with that prefix
      {"f", 2400, "Foo"},     // wraps round past the end
      {"MAI", 3500, "main"},  // a longer prefix
      {"x", 4600, "main"},    // no match: nothing moves
  };
  // Functions holds main, Foo, fob, food. A lone "f" searches from the row after the selection, so
  // from Foo it gives fob, and from food it passes the end and main to reach Foo.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TypeInList(dialog, IDC_FUNCTIONS, c.typed, c.at_ms);
    EXPECT_EQ(Chosen(), c.chosen);
  }

  // In Children the same keys choose a child, whose arc the panel describes.
  TypeInList(dialog, IDC_CHILDREN, "foOd", 6000);
  // The last case left main chosen, so Children shows Foo, fob, food and the match is row 2. The
  // 1400 ms since the "x" keep that letter out of the prefix.
  EXPECT_EQ(dialog.lists[IDC_CHILDREN].selected, 2);
  EXPECT_EQ(ControlText(dialog, IDC_ARC_PANEL), "Child Function : food");
}

TEST_F(NavigationTest, TheFindBoxListsNamesHoldingTheTextAndChoosesOne) {
  Open();
  AnswerFindBox(dialog, "OO");
  EXPECT_TRUE(PressListKey(dialog, IDC_PARENTS, ListKey::kFind));
  ASSERT_NE(dialog.find_box, nullptr);
  // The text may stand anywhere in a name and case is ignored: "OO" is in foo and FooBar but not
  // in main or bar.
  EXPECT_THAT(ItemTexts(*dialog.find_box, IDC_FIND_LIST), ElementsAre("foo [2]", "FooBar [5]"));
  EXPECT_EQ(ControlText(*dialog.find_box, IDC_FIND_STATUS), "2 functions match");
  EXPECT_EQ(Chosen(), "foo") << "Enter with no selection chooses the first match";
  EXPECT_EQ(FunctionsSelection(), 1);

  // The third argument picks row 1 of the matches, FooBar, instead of leaving the choice to Enter.
  AnswerFindBox(dialog, "bar", 1);
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kFind);
  EXPECT_THAT(ItemTexts(*dialog.find_box, IDC_FIND_LIST), ElementsAre("bar [3]", "FooBar [5]"));
  EXPECT_EQ(Chosen(), "FooBar");
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kBack);
  EXPECT_EQ(Chosen(), "foo") << "a find adds to the history";

  // Cancel goes first so that the box left for the checks after the loop is the one that searched
  // for "zzz".
  for (const bool cancel : {true, false}) {
    if (cancel) {
      CancelFindBox(dialog);
    } else {
      AnswerFindBox(dialog, "zzz");
    }
    PressListKey(dialog, IDC_FUNCTIONS, ListKey::kFind);
    EXPECT_EQ(Chosen(), "foo");
  }
  EXPECT_THAT(ItemTexts(*dialog.find_box, IDC_FIND_LIST), IsEmpty());
  EXPECT_EQ(ControlText(*dialog.find_box, IDC_FIND_STATUS), "0 functions match");
  // One box each for "OO", "bar", the cancelled find and "zzz".
  EXPECT_EQ(dialog.find_boxes_shown, 4);
}

TEST_F(NavigationTest, TheFindBoxListsAtMostItsLimit) {
  std::vector<ReportEntry> entries = {{1, "main", "", {}, {}}};
  const int functions = kFindListLimit + 500;
  for (int i = 2; i <= functions + 1; ++i) {
    const std::string name = "f" + std::to_string(i);
    // entries[0] is looked up anew on each round because the push_back below may move the vector's
    // elements, which would leave a kept reference dangling.
    entries[0].children.push_back({i, name, "1/1"});
    entries.push_back({i, name, "1", {{1, "main", "1/1"}}, {}});
  }
  Open(entries);
  CancelFindBox(dialog);
  PressListKey(dialog, IDC_FUNCTIONS, ListKey::kFind);
  // The box is cancelled without any text typed, and an empty text matches every function: 1500
  // generated ones and main make the 1501 in the status, of which the list takes 1000.
  EXPECT_EQ(ItemTexts(*dialog.find_box, IDC_FIND_LIST).size(),
            static_cast<std::size_t>(kFindListLimit));
  EXPECT_EQ(ControlText(*dialog.find_box, IDC_FIND_STATUS),
            "1501 functions match; the first 1000 are listed");
  // The total is a count of matches, not of listed rows, and here it is below the limit: 1 + 10 +
  // 2 = 13.
  EXPECT_EQ(FindFunctions(browser, "F15", kFindListLimit).total,
            13);  // f15, f150-f159, f1500, f1501
}

TEST_F(NavigationTest, CtrlCCopiesTheSelectedName) {
  Open();
  EXPECT_TRUE(PressListKey(dialog, IDC_FUNCTIONS, ListKey::kCopy));
  EXPECT_EQ(dialog.clipboard, "main");
  // Row 2 is lib_call. Copying needs only the row's text, so a function that can't be followed can
  // still be copied.
  ChooseItem(dialog, IDC_CHILDREN, 2);
  EXPECT_TRUE(PressListKey(dialog, IDC_CHILDREN, ListKey::kCopy));
  EXPECT_EQ(dialog.clipboard, "lib_call");
  // A copy with no selection reports the key as not handled and leaves the clipboard as it was.
  EXPECT_FALSE(PressListKey(dialog, IDC_PARENTS, ListKey::kCopy)) << "nothing selected there";
  EXPECT_EQ(dialog.clipboard, "lib_call");
}

TEST_F(NavigationTest, ChoosingAParentClearsTheChildAndTheOtherWayRound) {
  Open();
  ChooseFunction("bar");
  ChooseItem(dialog, IDC_CHILDREN, 0);
  // The arc panel describes one arc at a time, so the two lists never both keep a selection; -1
  // means no row is selected.
  ChooseItem(dialog, IDC_PARENTS, 1);
  EXPECT_EQ(dialog.lists[IDC_CHILDREN].selected, -1);
  ChooseItem(dialog, IDC_CHILDREN, 0);
  EXPECT_EQ(dialog.lists[IDC_PARENTS].selected, -1);
  EXPECT_EQ(ControlText(dialog, IDC_ARC_PANEL), "Child Function : foo");
}

TEST_F(NavigationTest, TooltipsGiveTheWholeNameIndexCallsAndTimes) {
  const std::string report =
      "\t\t     Call graph\n\n\n"
      "granularity: each sample hit covers 2 byte(s) for 10.00% of 0.10 seconds\n\n"
      "index % time    self  children    called     name\n"
      "                                                 <spontaneous>\n"
      "[1]    100.0    0.02    0.08                 main [1]\n"
      "                0.05    0.03       2/2           "
      "std::vector<int, std::allocator<int> >::push_back(int const&) [2]\n"
      "                0.00    0.00       1/1           ext [9]\n"
      "-----------------------------------------------\n"
      "                0.05    0.03       2/2           main [1]\n"
      "[2]     80.0    0.05    0.03       2+1       "
      "std::vector<int, std::allocator<int> >::push_back(int const&) [2]\n"
      "-----------------------------------------------\n";
  CallGraph list = ReadCallGraphText(report);
  ASSERT_NE(list.first, nullptr);
  // Taken before the graph is moved into the dialog, because the test later changes an entry
  // through this pointer.
  FunctionElement* const first = list.first;  // the browser's from here on
  OpenMemoryDialog(dialog, std::move(list));
  DeliverPosted(dialog);
  const std::string push_back = "std::vector<int, std::allocator<int> >::push_back(int const&)";

  // The total is self plus children, 0.02 + 0.08 = 0.10, and the empty called column becomes "not
  // counted".
  EXPECT_EQ(ListItemTip(browser, IDC_FUNCTIONS, 0),
            "[1] Calls: not counted\r\nSelf: 0.02 s, total: 0.10 s\r\nmain");
  EXPECT_EQ(ListItemTip(browser, IDC_FUNCTIONS, 1),
            "[2] Calls: 2+1\r\nSelf: 0.05 s, total: 0.08 s\r\n" + push_back);
  // A child with an entry of its own gets that entry's tip, the same as its row in Functions.
  EXPECT_EQ(ListItemTip(browser, IDC_CHILDREN, 0), ListItemTip(browser, IDC_FUNCTIONS, 1));
  EXPECT_EQ(ListItemTip(browser, IDC_CHILDREN, 1), "[9] No entry of its own in the report\r\next");
  // Children has only rows 0 and 1, and main's <spontaneous> caller makes no row in Parents, so
  // both lookups fall outside their lists and give an empty tip.
  EXPECT_EQ(ListItemTip(browser, IDC_CHILDREN, 2), "");
  EXPECT_EQ(ListItemTip(browser, IDC_PARENTS, 0), "");

  EXPECT_EQ(PanelTip(browser, IDC_FUNCTION_PANEL), ListItemTip(browser, IDC_FUNCTIONS, 0));
  // No arc is chosen yet, so there is nothing for this panel's tip to tell until the choice below.
  EXPECT_EQ(PanelTip(browser, IDC_ARC_PANEL), "");
  ChooseItem(dialog, IDC_CHILDREN, 1);
  EXPECT_EQ(PanelTip(browser, IDC_ARC_PANEL), ListItemTip(browser, IDC_CHILDREN, 1));

  // A report without times.
  first->next->self_seconds = kAbsent;
  // Only the self time was taken away, and that is enough to replace the whole times line; the
  // calls stay.
  EXPECT_EQ(ListItemTip(browser, IDC_FUNCTIONS, 1),
            "[2] Calls: 2+1\r\nTimes: none in the report\r\n" + push_back);
}

}  // namespace

// Where a gprof index stands, for indices as gprof numbers them and for ones
// spread too far for a table by index; a repeated index keeps its first place.
TEST(ListedPositions, AnswerTheFirstPlaceOfEachIndexAndNoneForOthers) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> listed;                   // gprof indices, in list order
    std::vector<std::pair<std::int32_t, int>> queries;  // index, position expected
  };
  // Besides listed indices, the queries try a gap between them (4), the values just outside (0 and
  // 8), a negative one and the largest 32-bit value. In the wide case 2000000000 stands at places
  // 0 and 3 and must answer 0.
  const std::vector<Case> cases = {
      {"numbered from 1",
       {3, 1, 2, 7},
       {{1, 1}, {2, 2}, {3, 0}, {7, 3}, {0, -1}, {4, -1}, {8, -1}, {-1, -1}, {2147483647, -1}}},
      {"repeated", {5, 4, 5, 4}, {{5, 0}, {4, 1}, {6, -1}}},
      {"spread wide",
       {2000000000, 1, -3, 2000000000, 70000},
       {{2000000000, 0}, {1, 1}, {-3, 2}, {70000, 4}, {0, -1}, {69999, -1}, {2147483647, -1}}},
      {"none", {}, {{0, -1}, {1, -1}}},
  };
  for (const Case& c : cases) {
    // Sized once and never grown, so the pointers gathered in listed stay valid.
    std::vector<FunctionElement> elements(c.listed.size());
    std::vector<const FunctionElement*> listed;
    for (std::size_t i = 0; i < c.listed.size(); ++i) {
      elements[i].index = c.listed[i];
      listed.push_back(&elements[i]);
    }
    ListedPositions positions;
    // Set twice: what the first call noted must not linger.
    SetListedPositions(positions, {});
    SetListedPositions(positions, listed);
    for (const auto& [index, expected] : c.queries) {
      EXPECT_EQ(PositionOfIndex(positions, index), expected) << c.what << ", index " << index;
    }
  }
}
