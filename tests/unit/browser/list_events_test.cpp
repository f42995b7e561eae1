// Refill and the three selection changes over the in-memory dialog: the lists
// and texts of each event.
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browser.h"
#include "browser_test_support.h"
#include "control_ids.h"
#include "list_events.h"
#include "memory_message_box.h"
#include "tooltips.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Follows the name in the arc text when the function at the other end of the arc has no entry of
// its own. The same words serve children (lib_call) and parents (dispatch, main), so a change of
// wording in the dialog needs only this one edit here.
constexpr const char* kUnavailableTail =
    " is not available.\r\nIt is probably an external library function or was not compiled "
    "with -pg option";

// main (no call count, as gprof prints it) calls foo, bar and lib_call, which
// has no entry of its own; bar calls foo and is also called by dispatch, which
// has none either. idle has an entry but no arcs.
std::vector<ReportEntry> ArcsCase() {
  // Indices 8 and 9 occur only inside arcs, which is what leaves dispatch and lib_call without
  // entries. In an arc "1/3" the first number is the calls along that arc and the second the
  // callee's total, so foo's two parent arcs, 1 and 2, add up to its 3 calls.
  return {
      {1, "main", "", {}, {{2, "foo", "1/3"}, {3, "bar", "2/2"}, {9, "lib_call", "4/4"}}},
      {2, "foo", "3", {{1, "main", "1/3"}, {3, "bar", "2/3"}}, {}},
      {3, "bar", "2", {{1, "main", "2/2"}, {8, "dispatch", "1/2"}}, {{2, "foo", "2/3"}}},
      {4, "idle", "1", {}, {}},
  };
}

class ListEventsTest : public BrowserTest {};

// The creation selects the first function and queues its description, as a
// load by Open File does: the panels never say "Open an input file first!"
// over a report on show.
TEST_F(ListEventsTest, OpeningSelectsTheFirstFunctionAndQueuesItsDescription) {
  // The false answer belongs with the focus checked below: in Win32, a dialog procedure that has
  // set the focus itself returns FALSE from WM_INITDIALOG, so that the system does not move it to
  // the default control.
  EXPECT_FALSE(OpenMemoryDialog(dialog, Load(ArcsCase())));

  // idle is left out because it has no arcs, and lib_call and dispatch because they have no
  // entries; Functions needs both.
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("main", "foo", "bar"));
  EXPECT_EQ(dialog.lists[IDC_FUNCTIONS].selected, 0);
  EXPECT_EQ(dialog.focus, IDC_FUNCTIONS);
  EXPECT_THAT(ItemTexts(dialog, IDC_PARENTS), IsEmpty());
  EXPECT_THAT(ItemTexts(dialog, IDC_CHILDREN), IsEmpty());
  // Item 0 is selected, yet no function is current: selecting an item from code does not choose
  // it. That happens only when the selection change queued below is delivered.
  EXPECT_EQ(browser.current_function, nullptr);
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), "Function Info");
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_TEXT), "Open an input file first!");
  EXPECT_EQ(ControlText(dialog, IDC_ARC_PANEL), "Parent/Child Info");
  // This hint and the one after delivery differ only in the case of "child function". The exact
  // comparison therefore tells the hint written by a refill from the one written by the choice of
  // a function.
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT), "Choose a Parent or child function");
  EXPECT_THAT(dialog.posted, ElementsAre(MemoryEvent::kFunctionsSelectionChange));

  EXPECT_EQ(DeliverPosted(dialog), 1);
  EXPECT_EQ(browser.current_function->name, "main");
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), "Function : main");
  EXPECT_NE(ControlText(dialog, IDC_FUNCTION_TEXT), "Open an input file first!");
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT), "Choose a Parent or Child Function");

  // Without a report (as calltree.exe starts) nothing is queued, and the
  // template's texts stay.
  MemoryBrowser made(FakeProgramRunner());
  MemoryDialog& empty = made.dialog;
  OpenMemoryDialog(empty, CallGraph{}, "");
  EXPECT_THAT(empty.posted, IsEmpty());
  EXPECT_EQ(ControlText(empty, IDC_FUNCTION_TEXT), "Open an input file first!");
}

// An item of Functions carries the address of its FunctionElement, in the order of the report's
// linked list. The expected values come from walking that list and skipping idle, which is not
// shown.
TEST_F(ListEventsTest, FunctionItemsCarryTheirElements) {
  OpenMemoryDialog(dialog, Load(ArcsCase()));
  std::vector<ItemValue> expected;
  for (const FunctionElement* element = browser.report.first; element; element = element->next) {
    if (element->name != "idle") expected.push_back(reinterpret_cast<ItemValue>(element));
  }
  // These values are addresses of elements that the report holds, so they are good only as long as
  // those elements live; a list must not outlast the report it was filled from.
  EXPECT_EQ(ItemValues(dialog, IDC_FUNCTIONS), expected);
}

TEST_F(ListEventsTest, ChoosingAFunctionListsItsArcsAndDescribesIt) {
  OpenMemoryDialog(dialog, Load(ArcsCase()));
  ChooseFunction("main");
  ChooseItem(dialog, IDC_CHILDREN, 0);  // the arc panel changes; choosing bar resets it

  ChooseFunction("bar");

  // The assertion ends the test here on a null pointer, before the next line would dereference it.
  ASSERT_NE(browser.current_function, nullptr);
  EXPECT_EQ(browser.current_function->name, "bar");
  EXPECT_THAT(ItemTexts(dialog, IDC_PARENTS), ElementsAre("main", "dispatch"));
  // Unlike Functions, the arc lists carry report indices and not addresses. That is how dispatch,
  // which has no element to point to, can still be listed, with the 8 from its arc.
  EXPECT_THAT(ItemValues(dialog, IDC_PARENTS), ElementsAre(1, 8));
  EXPECT_THAT(ItemTexts(dialog, IDC_CHILDREN), ElementsAre("foo"));
  EXPECT_THAT(ItemValues(dialog, IDC_CHILDREN), ElementsAre(2));
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), "Function : bar");
  // The text counts arcs, not calls: bar has one child, foo, and so called 1 other function,
  // although it called foo 2 times.
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_TEXT),
            "bar was called by 2 functions\r\n\r\nIt called 1 other functions");
  // Choosing foo among main's children had set this caption to name foo. A new function has to
  // clear it, or the panel would describe an arc that is no longer in the lists.
  EXPECT_EQ(ControlText(dialog, IDC_ARC_PANEL), "Parent/Child Info");
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT), "Choose a Parent or Child Function");
}

// One choice of an arc and what the arc panel must then say. The position counts from 0 within the
// arc list as filled for that function, so it depends on the order of the arcs in the report
// entry.
struct ArcCase {
  const char* function;  // chosen in Functions first
  int list;              // IDC_CHILDREN or IDC_PARENTS
  int position;
  std::string arc_text;  // IDC_ARC_TEXT
  std::string caption;   // caption of IDC_ARC_PANEL
};

TEST_F(ListEventsTest, ChoosingAnArcDescribesIt) {
  // For main's first child the arc is "1/3", giving "1 times" and a total of 3. Seen from the
  // other side, as foo's first parent, the same arc gives the same numbers with the sentence
  // turned round: "main called foo".
  const ArcCase cases[] = {
      {"main", IDC_CHILDREN, 0, "foo was called by main 1 times\r\nTotal calls to foo =  3",
       "Child Function : foo"},
      {"main", IDC_CHILDREN, 1, "bar was called by main 2 times\r\nTotal calls to bar =  2",
       "Child Function : bar"},
      // A child without an entry of its own, though its arc gave it a total.
      {"main", IDC_CHILDREN, 2, std::string("Information about lib_call") + kUnavailableTail,
       "Child Function : lib_call"},
      {"bar", IDC_CHILDREN, 0, "foo was called by bar 2 times\r\nTotal calls to foo =  3",
       "Child Function : foo"},
      // main has no call count yet has an entry, so the arc is described.
      {"foo", IDC_PARENTS, 0, "main called foo 1 times\r\nTotal calls to foo =  3",
       "Parent Function : main"},
      {"foo", IDC_PARENTS, 1, "bar called foo 2 times\r\nTotal calls to foo =  3",
       "Parent Function : bar"},
      {"bar", IDC_PARENTS, 1, std::string("Information about dispatch") + kUnavailableTail,
       "Parent Function : dispatch"},
  };
  OpenMemoryDialog(dialog, Load(ArcsCase()));
  for (const ArcCase& arc : cases) {
    SCOPED_TRACE(std::string(arc.function) + " list " + std::to_string(arc.list) + " item " +
                 std::to_string(arc.position));
    // The function comes first in each case because its choice fills the two arc lists. It also
    // resets the arc panel, so a text left by the case before cannot pass for this one's.
    ChooseFunction(arc.function);
    // Taken after the function is chosen and before the arc is, to show further down that choosing
    // an arc leaves the function's own panel alone.
    const std::string function_caption = ControlText(dialog, IDC_FUNCTION_PANEL);
    const std::string function_text = ControlText(dialog, IDC_FUNCTION_TEXT);

    // True means the command was handled, which holds for arcs without an entry too.
    EXPECT_TRUE(ChooseItem(dialog, arc.list, arc.position));

    EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT), arc.arc_text);
    EXPECT_EQ(ControlText(dialog, IDC_ARC_PANEL), arc.caption);
    EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), function_caption);
    EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_TEXT), function_text);
  }
}

// Counts past 2^31 (a long run's: hash_step was called 2897839619 times) and
// a recursion past 2^32 are shown whole, in texts and tooltips alike.
TEST_F(ListEventsTest, CountsPast32BitsAreShownWhole) {
  // Held in a signed 32-bit integer, 2843809649 would turn into -1451157647, and 4294967296, which
  // is exactly 2^32, would leave 0 in any 32-bit type. The two callers of hash_step add up:
  // 2843809649 + 54029970 = 2897839619.
  const std::vector<ReportEntry> entries = {
      {1, "main", "", {}, {{2, "hash_step", "2843809649/2897839619"}, {3, "walk", "1/1"}}},
      {2,
       "hash_step",
       "2897839619",
       {{1, "main", "2843809649/2897839619"}, {3, "walk", "54029970/2897839619"}},
       {}},
      {3,
       "walk",
       "1+4294967296",
       {{3, "walk", "4294967296"}, {1, "main", "1/1"}},
       {{2, "hash_step", "54029970/2897839619"}, {3, "walk", "4294967296"}}},
  };
  // walk's entry reads "1+4294967296", calls from outside plus recursive ones. The total shown is
  // only the 1 before the plus sign, while the arc from walk to itself has a single number,
  // without a slash, and shows that. The cases must end with walk, since the tooltips below are
  // read for the function chosen last.
  const ArcCase cases[] = {
      {"main", IDC_CHILDREN, 0,
       "hash_step was called by main 2843809649 times\r\nTotal calls to hash_step =  2897839619",
       "Child Function : hash_step"},
      {"hash_step", IDC_PARENTS, 0,
       "main called hash_step 2843809649 times\r\nTotal calls to hash_step =  2897839619",
       "Parent Function : main"},
      {"walk", IDC_PARENTS, 0, "walk called walk 4294967296 times\r\nTotal calls to walk =  1",
       "Parent Function : walk"},
      {"walk", IDC_CHILDREN, 1,
       "walk was called by walk 4294967296 times\r\nTotal calls to walk =  1",
       "Child Function : walk"},
  };
  OpenMemoryDialog(dialog, Load(entries));
  for (const ArcCase& arc : cases) {
    SCOPED_TRACE(arc.arc_text);
    ChooseFunction(arc.function);
    EXPECT_TRUE(ChooseItem(dialog, arc.list, arc.position));
    EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT), arc.arc_text);
    EXPECT_EQ(ControlText(dialog, IDC_ARC_PANEL), arc.caption);
  }
  // walk is chosen: its children are hash_step and walk itself.
  const std::pair<int, std::string> tips[] = {{0, "[2] Calls: 2897839619\r\n"},
                                              {1, "[3] Calls: 1+4294967296\r\n"}};
  // Only the start of each tip is compared, as far as its call count. Here the count keeps both
  // parts, "1+4294967296", where the arc text gave just the 1.
  for (const auto& [position, tip] : tips) {
    EXPECT_EQ(ListItemTip(browser, IDC_CHILDREN, position).substr(0, tip.size()), tip);
  }
}

TEST_F(ListEventsTest, WorkedCase) {
  OpenMemoryDialog(dialog, Load(WorkedCase()));
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("main", "foo", "bar"));

  ChooseFunction("main");
  EXPECT_THAT(ItemTexts(dialog, IDC_CHILDREN), ElementsAre("foo", "bar"));
  EXPECT_THAT(ItemTexts(dialog, IDC_PARENTS), IsEmpty());
  // A function without parents still gets the full sentence, with a count of 0.
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_TEXT),
            "main was called by 0 functions\r\n\r\nIt called 2 other functions");

  ChooseItem(dialog, IDC_CHILDREN, 0);
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT),
            "foo was called by main 1 times\r\nTotal calls to foo =  1");
  EXPECT_EQ(ControlText(dialog, IDC_ARC_PANEL), "Child Function : foo");
}

// Both arcs lead to index 2, so their items have equal texts and equal values and only the
// position tells them apart. Looking the arc up by value would find the first one twice and show 1
// time for both, instead of 1 and 4.
TEST_F(ListEventsTest, ChildRecordedTwiceIsShownTwiceWithItsOwnCounts) {
  OpenMemoryDialog(dialog, Load({
                               {1, "main", "", {}, {{2, "step", "1/5"}, {2, "step", "4/5"}}},
                               {2, "step", "5", {{1, "main", "5/5"}}, {}},
                           }));
  ChooseFunction("main");
  EXPECT_THAT(ItemTexts(dialog, IDC_CHILDREN), ElementsAre("step", "step"));

  ChooseItem(dialog, IDC_CHILDREN, 0);
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT),
            "step was called by main 1 times\r\nTotal calls to step =  5");
  ChooseItem(dialog, IDC_CHILDREN, 1);
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT),
            "step was called by main 4 times\r\nTotal calls to step =  5");
}

TEST_F(ListEventsTest, RefillEmptiesTheArcListsAndForgetsTheFunction) {
  OpenMemoryDialog(dialog, Load(ArcsCase()));
  ChooseFunction("bar");
  ChooseItem(dialog, IDC_CHILDREN, 0);

  // Called with a function and an arc chosen, so that there is something to forget. Both depend on
  // the lists being refilled.
  EXPECT_FALSE(RefillLists(browser));

  EXPECT_THAT(ItemTexts(dialog, IDC_PARENTS), IsEmpty());
  EXPECT_THAT(ItemTexts(dialog, IDC_CHILDREN), IsEmpty());
  EXPECT_EQ(browser.current_function, nullptr);
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("main", "foo", "bar"));
  // The selection goes back from bar to the first item, but as on opening this alone makes no
  // function current.
  EXPECT_EQ(dialog.lists[IDC_FUNCTIONS].selected, 0);
  // The panels keep what the last choices wrote, but for the arc hint.
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), "Function : bar");
  EXPECT_EQ(ControlText(dialog, IDC_ARC_PANEL), "Child Function : foo");
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT), "Choose a Parent or child function");
}

TEST_F(ListEventsTest, SelectionChangeWithNoSelectedItemIsIgnored) {
  OpenMemoryDialog(dialog, Load(ArcsCase()));
  ChooseFunction("bar");  // Functions, Parents and Children all have items now
  for (int list : {IDC_FUNCTIONS, IDC_CHILDREN, IDC_PARENTS}) {
    SCOPED_TRACE(list);
    // With nothing selected, a Win32 list box gives LB_ERR, which is -1, as its selection. The
    // handler has to stop there and not use it as a position.
    ClearSelection(dialog, list);
    const std::size_t texts_set = dialog.text_log.size();
    // A copy, not a reference, so that the sizes compared after the event are those from before
    // it.
    const auto lists = dialog.lists;

    // Still answered as handled: ignoring the event means changing nothing, not passing it on.
    EXPECT_TRUE(SendSelectionChange(dialog, list));

    EXPECT_EQ(dialog.text_log.size(), texts_set);
    for (int other : {IDC_FUNCTIONS, IDC_CHILDREN, IDC_PARENTS}) {
      EXPECT_EQ(ItemTexts(dialog, other).size(), lists.at(other).items.size());
    }
    ASSERT_NE(browser.current_function, nullptr);
    EXPECT_EQ(browser.current_function->name, "bar");
  }
}

TEST_F(ListEventsTest, NamesOfAnyLengthAreShownWhole) {
  // Longer than any fixed field, with the characters a printf format would take.
  const std::string caller =
      "ns::Registry<" + std::string(300, 'k') + ">::operator%(int) [clone .isra.0]";
  const std::string callee = "std::vector<" + std::string(400, 'v') + "%s%d>::push_back()";
  // No text_rooms are set in this test, so nothing is cut to fit. The arc text below holds the
  // callee twice and the caller once, more than 1200 characters in all.
  OpenMemoryDialog(dialog, Load({
                               {1, caller, "1", {{3, "main", "1/1"}}, {{2, callee, "7/7"}}},
                               {2, callee, "7", {{1, caller, "7/7"}}, {}},
                           }));
  ChooseFunction(caller);
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_PANEL), "Function : " + caller);
  EXPECT_EQ(ControlText(dialog, IDC_FUNCTION_TEXT),
            caller + " was called by 1 functions\r\n\r\nIt called 1 other functions");

  ChooseItem(dialog, IDC_CHILDREN, 0);
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT),
            callee + " was called by " + caller + " 7 times\r\nTotal calls to " + callee + " =  7");
  ChooseItem(dialog, IDC_PARENTS, 0);  // main has no entry of its own here
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT),
            std::string("Information about main") + kUnavailableTail);
}

TEST_F(ListEventsTest, ListsAreFilledInOneUpdateThatAnnouncesTheirItems) {
  // main calls each of 500 functions once.
  std::vector<ReportEntry> entries{{1, "main", "", {}, {}}};
  // Indices 2 to 501 make 500 callees, and with main 501 functions, the two sizes expected below.
  for (std::int32_t index = 2; index <= 501; ++index) {
    const std::string name = "f" + std::to_string(index);
    // entries[0] is looked up anew on each round because the push_back that follows may move the
    // whole vector, which would leave a reference kept from before the loop dangling.
    entries[0].children.push_back({index, name, "1/1"});
    entries.push_back({index, name, "1", {{1, "main", "1/1"}}, {}});
  }
  OpenMemoryDialog(dialog, Load(entries));
  ChooseFunction("main");

  for (auto [list, items] : {std::pair{IDC_FUNCTIONS, 501}, std::pair{IDC_CHILDREN, 500}}) {
    SCOPED_TRACE(list);
    const MemoryList& shown = dialog.lists[list];
    EXPECT_EQ(shown.items.size(), static_cast<std::size_t>(items));
    // The number of items was announced to the list and equals what was then added, so the
    // announcement must count only functions that are really listed.
    EXPECT_EQ(shown.expected_items, items);
    EXPECT_EQ(shown.appended_in_update, items);
    EXPECT_EQ(shown.appended_outside_update, 0);
  }
  // Every update that was begun has also been ended, in all the dialog's lists and not just the
  // two checked above.
  for (const auto& [id, list] : dialog.lists) EXPECT_EQ(list.open_updates, 0) << id;
}

TEST_F(ListEventsTest, AFunctionsListOutOfRoomSaysHowManyItHolds) {
  // Set before the dialog opens, because opening it already fills Functions.
  dialog.lists[IDC_FUNCTIONS].room = 2;
  OpenMemoryDialog(dialog, Load(ArcsCase()));

  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("main", "foo"));
  // Nothing is tried once the list has refused an item.
  EXPECT_EQ(dialog.lists[IDC_FUNCTIONS].refused, 1);
  // The 3 counts the functions that belong in the list, main, foo and bar, and not the report's 4
  // entries: idle would not have been listed anyway.
  EXPECT_THAT(ShownMessageBoxes(),
              ElementsAre(MemoryMessageBox{"Functions", "Only 2 of 3 functions could be listed"}));
  // What is listed still works as usual.
  EXPECT_EQ(dialog.lists[IDC_FUNCTIONS].selected, 0);
  EXPECT_EQ(dialog.focus, IDC_FUNCTIONS);
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT), "Choose a Parent or child function");
  ChooseFunction("foo");
  // bar found no room in Functions but is listed here, as the arc lists are filled from the chosen
  // function's arcs and have room of their own.
  EXPECT_THAT(ItemTexts(dialog, IDC_PARENTS), ElementsAre("main", "bar"));
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);

  // Every refill tries again, and says so again.
  dialog.lists[IDC_FUNCTIONS].room = -1;
  RefillLists(browser);
  EXPECT_THAT(ItemTexts(dialog, IDC_FUNCTIONS), ElementsAre("main", "foo", "bar"));
  // The one box is still that of the opening; a refill in which everything fits adds none.
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);
}

TEST_F(ListEventsTest, AnArcListOutOfRoomKeepsPositionsAndSaysSo) {
  OpenMemoryDialog(dialog, Load(ArcsCase()));
  // Set after opening, so Functions is complete and only the arc lists run short.
  dialog.lists[IDC_CHILDREN].room = 1;
  dialog.lists[IDC_PARENTS].room = 0;
  ChooseFunction("main");

  EXPECT_THAT(ItemTexts(dialog, IDC_CHILDREN), ElementsAre("foo"));
  EXPECT_THAT(ItemTexts(dialog, IDC_PARENTS), IsEmpty());
  // Parents has room for nothing, yet stays silent: main has no parents, so no item was refused.
  // The 3 for Children includes lib_call, since arcs are listed whether or not their function has
  // an entry.
  EXPECT_THAT(ShownMessageBoxes(),
              ElementsAre(MemoryMessageBox{"Children", "Only 1 of 3 functions could be listed"}));
  // The item listed is still the first arc, with its own call count.
  ChooseItem(dialog, IDC_CHILDREN, 0);
  EXPECT_EQ(ControlText(dialog, IDC_ARC_TEXT),
            "foo was called by main 1 times\r\nTotal calls to foo =  3");

  // Message boxes pile up over the test, so the one about Children is dropped before the next
  // choice is checked.
  ForgetMessageBoxes();
  ChooseFunction("bar");
  // bar's only child, foo, fits the room of 1, so this time only Parents speaks, with both of its
  // arcs refused.
  EXPECT_THAT(ShownMessageBoxes(),
              ElementsAre(MemoryMessageBox{"Parents", "Only 0 of 2 functions could be listed"}));
}

}  // namespace
