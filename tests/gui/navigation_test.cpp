// Navigation in the running browser with real mouse and keyboard input:
// following children and parents, back and forward, type-ahead, the find box
// and the tab order. small.txt (see browsing_test.cpp):
//   lex [1], helper [2], parse [3] (called by main, calls lex and helper),
//   report [4] (called by main, calls helper); main [10] has no entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "control_ids.h"
#include "gui_test_support.h"

namespace {

using Strings = std::vector<std::string>;

enum : int { kLex, kHelper, kParse, kReport };

// Waits until the browser describes `name`, with its item selected in Functions.
::testing::AssertionResult Describes(HWND browser, const std::string& name) {
  const bool shown = gui::WaitUntil([&] {
    const int selected = gui::ListSelection(browser, IDC_FUNCTIONS);
    return FunctionCaption(browser) == "Function : " + name && selected >= 0 &&
           gui::ListItem(browser, IDC_FUNCTIONS, selected) == name;
  });
  if (shown) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "shows \"" << FunctionCaption(browser) << "\", not " << name;
}

class Navigation : public BrowserOnReport {
 protected:
  // The control id of the focused window.
  int FocusedId() { return GetDlgCtrlID(gui::FocusedWindow(browser_)); }
  // Opens the browser on `report` (its text) and the find box with Ctrl+F
  // in Functions.
  void OpenFindBox(const std::string& report, HWND& find) {
    const std::string path = gui::MakeTempDirectory() + "\\report.txt";
    ASSERT_TRUE(gui::WriteFile(path, report));
    ASSERT_NO_FATAL_FAILURE(Open(path));
    ASSERT_TRUE(gui::FocusControl(browser_, IDC_FUNCTIONS));
    gui::PressKey(browser_, 'F', {VK_CONTROL});
    find = gui::WaitForDialog(started_.app, "Find Function", 30000);
    ASSERT_NE(find, nullptr);
  }
};

// Resting the mouse on an item or a panel shows its index, figures and whole name.
TEST_F(Navigation, TooltipsNameTheItemAndThePanelUnderTheMouse) {
  ASSERT_NO_FATAL_FAILURE(Open(GuiFixture("small.txt")));
  ASSERT_TRUE(Describes(browser_, "lex"));
  struct Case {
    int control_id;
    int index;
    const char* figures;  // first
    const char* name;     // after them
  } cases[] = {
      {IDC_FUNCTIONS, kParse, "[3] Calls: 2", "parse"},
      {IDC_FUNCTIONS, kReport, "[4] Calls: 1", "report"},
      {IDC_FUNCTION_TEXT, -1, "[1] Calls: 5", "lex"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gui::HoverControl(browser_, c.control_id, c.index);
    std::string tip;
    EXPECT_TRUE(gui::WaitUntil(
        [&] {
          tip = gui::ShownTooltip(browser_);
          const std::size_t figures = tip.find(c.figures);
          return figures != std::string::npos && tip.find(c.name, figures) != std::string::npos;
        },
        5000))
        << "tooltip: \"" << tip << "\"";
  }
}

TEST_F(Navigation, FollowsChildrenAndParentsThenGoesBackAndForward) {
  ASSERT_NO_FATAL_FAILURE(Open(GuiFixture("small.txt")));
  ASSERT_TRUE(Describes(browser_, "lex"));
  gui::SelectListItem(browser_, IDC_FUNCTIONS, kParse);
  ASSERT_TRUE(Describes(browser_, "parse"));

  ASSERT_TRUE(gui::DoubleClickListItem(browser_, IDC_CHILDREN, 1));  // helper
  ASSERT_TRUE(Describes(browser_, "helper"));
  EXPECT_EQ(gui::ListSelection(browser_, IDC_FUNCTIONS), kHelper);
  EXPECT_EQ(gui::ListItems(browser_, IDC_PARENTS), (Strings{"parse", "report"}));
  EXPECT_EQ(gui::ControlText(browser_, IDC_ARC_TEXT), "Choose a Parent or Child Function");

  ASSERT_TRUE(gui::DoubleClickListItem(browser_, IDC_PARENTS, 1));  // report
  ASSERT_TRUE(Describes(browser_, "report"));
  EXPECT_EQ(gui::ListItems(browser_, IDC_CHILDREN), Strings{"helper"});

  // main has no entry: its first click describes the arc, and the
  // double-click changes nothing.
  ASSERT_TRUE(gui::DoubleClickListItem(browser_, IDC_PARENTS, 0));
  ASSERT_TRUE(gui::WaitUntil(
      [&] { return gui::ControlText(browser_, IDC_ARC_PANEL) == "Parent Function : main"; }));
  Sleep(300);
  EXPECT_TRUE(Describes(browser_, "report"));
  EXPECT_EQ(gui::ListSelection(browser_, IDC_PARENTS), 0);

  // The focus is in Parents after the clicks.
  gui::PressKey(browser_, VK_BACK);
  ASSERT_TRUE(Describes(browser_, "helper"));
  gui::PressKey(browser_, VK_LEFT, {VK_MENU});
  ASSERT_TRUE(Describes(browser_, "parse"));
  gui::PressKey(browser_, VK_LEFT, {VK_MENU});
  ASSERT_TRUE(Describes(browser_, "lex"));
  gui::PressKey(browser_, VK_RIGHT, {VK_MENU});
  ASSERT_TRUE(Describes(browser_, "parse"));
  gui::PressKey(browser_, VK_RIGHT, {VK_MENU});
  ASSERT_TRUE(Describes(browser_, "helper"));
  gui::PressKey(browser_, VK_RIGHT, {VK_MENU});
  ASSERT_TRUE(Describes(browser_, "report"));
  EXPECT_EQ(gui::FindDialog(started_.app, "Open"), nullptr);
}

TEST_F(Navigation, EnterFollowsInParentsAndDescribesInFunctions) {
  ASSERT_NO_FATAL_FAILURE(Open(GuiFixture("small.txt")));
  gui::SelectListItem(browser_, IDC_FUNCTIONS, kHelper);
  ASSERT_TRUE(Describes(browser_, "helper"));
  ASSERT_TRUE(gui::FocusControl(browser_, IDC_PARENTS));
  gui::PressKey(browser_, VK_DOWN);  // selects parse, the first parent
  ASSERT_TRUE(gui::WaitUntil([&] { return gui::ListSelection(browser_, IDC_PARENTS) == 0; }));
  gui::PressKey(browser_, VK_RETURN);
  ASSERT_TRUE(Describes(browser_, "parse"));

  // Enter in Functions describes the item selected there, and opens no file dialog.
  ASSERT_TRUE(gui::FocusControl(browser_, IDC_FUNCTIONS));
  SendMessageW(GetDlgItem(browser_, IDC_FUNCTIONS), LB_SETCURSEL, kReport, 0);
  gui::PressKey(browser_, VK_RETURN);
  ASSERT_TRUE(Describes(browser_, "report"));
  Sleep(300);
  EXPECT_EQ(gui::FindDialog(started_.app, "Open"), nullptr);
}

TEST_F(Navigation, OpenFileStartsANewHistory) {
  ASSERT_NO_FATAL_FAILURE(Open(GuiFixture("small.txt")));
  gui::SelectListItem(browser_, IDC_FUNCTIONS, kParse);
  ASSERT_TRUE(Describes(browser_, "parse"));
  gui::PostClick(browser_, IDC_OPEN_FILE);
  HWND open = gui::WaitForOpenDialog(started_.app);
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(gui::ChooseInOpenDialog(open, GuiFixture("second.txt")));
  ASSERT_TRUE(Describes(browser_, "read_block"));
  gui::SelectListItem(browser_, IDC_FUNCTIONS, 2);
  ASSERT_TRUE(Describes(browser_, "walk"));

  ASSERT_TRUE(gui::FocusControl(browser_, IDC_FUNCTIONS));
  gui::PressKey(browser_, VK_BACK);
  ASSERT_TRUE(Describes(browser_, "read_block"));
  gui::PressKey(browser_, VK_BACK);
  Sleep(300);
  EXPECT_TRUE(Describes(browser_, "read_block")) << "small.txt's choices are gone";
}

TEST_F(Navigation, TabReachesTheListsAndTheButtons) {
  ASSERT_NO_FATAL_FAILURE(Open(GuiFixture("small.txt")));
  ASSERT_TRUE(gui::FocusControl(browser_, IDC_FUNCTIONS));
  for (const int next : {IDC_CHILDREN, IDC_OPEN_FILE, IDC_RUN, IDC_CLOSE_FILE, IDC_EXIT,
                         IDC_PARENTS, IDC_FUNCTIONS}) {
    gui::PressKey(browser_, VK_TAB);
    EXPECT_TRUE(gui::WaitUntil([&] { return FocusedId() == next; }, 5000))
        << "focus on " << FocusedId() << ", not " << next;
  }
}

TEST_F(Navigation, TypeAheadAndTheFindBoxOnTwentyThousandFunctions) {
  const std::string report = gui::MakeTempDirectory() + "\\chain.txt";
  ASSERT_TRUE(gui::WriteFile(report, ChainReport(20000)));
  ASSERT_NO_FATAL_FAILURE(Open(report));
  ASSERT_TRUE(Describes(browser_, FunctionName(1)));

  ASSERT_TRUE(gui::FocusControl(browser_, IDC_FUNCTIONS));
  gui::TypeKeys(browser_, "f1999");
  ASSERT_TRUE(Describes(browser_, FunctionName(19990)));
  Sleep(1100);  // a pause: the next keys start a new text
  gui::TypeKeys(browser_, "F0001");
  ASSERT_TRUE(Describes(browser_, FunctionName(10)));
  EXPECT_EQ(gui::ListSelection(browser_, IDC_FUNCTIONS), 9);

  for (const bool double_click : {true, false}) {
    gui::PressKey(browser_, 'F', {VK_CONTROL});
    HWND find = gui::WaitForDialog(started_.app, "Find Function", 30000);
    ASSERT_NE(find, nullptr);
    ASSERT_TRUE(gui::WaitUntil([&] { return gui::ListCount(find, IDC_FIND_LIST) == 1000; }));
    EXPECT_EQ(gui::ControlText(find, IDC_FIND_STATUS),
              "20000 functions match; the first 1000 are listed");
    gui::TypeKeys(find, "9999");
    ASSERT_TRUE(gui::WaitUntil([&] { return gui::ListCount(find, IDC_FIND_LIST) == 2; }));
    EXPECT_EQ(gui::ListItems(find, IDC_FIND_LIST), (Strings{"f09999 [9999]", "f19999 [19999]"}));
    EXPECT_EQ(gui::ControlText(find, IDC_FIND_STATUS), "2 functions match");
    if (double_click) {
      ASSERT_TRUE(gui::DoubleClickListItem(find, IDC_FIND_LIST, 1));
    } else {
      gui::PressKey(find, VK_RETURN);
    }
    ASSERT_TRUE(gui::WaitUntilGone(find));
    ASSERT_TRUE(Describes(browser_, FunctionName(double_click ? 19999 : 9999)));
  }
  gui::PressKey(browser_, VK_BACK);
  ASSERT_TRUE(Describes(browser_, FunctionName(19999)));
}

// The find box takes a text outside the ANSI code page and lists names
// that hold it as they are; ASCII letters alone match in either case.
TEST_F(Navigation, TheFindBoxFindsNamesOutsideTheAnsiCodePage) {
  HWND find = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenFindBox(
      ChainReport({"main", "разбор_строки", "関数::処理<整数>", "emoji_😀_🚀", "Разбор_Чисел"}),
      find));
  HWND edit = GetDlgItem(find, IDC_FIND_TEXT);
  struct Case {
    const wchar_t* text;
    Strings listed;
  };
  const Case cases[] = {
      {L"разбор", {"разбор_строки [2]"}},
      {L"<整数>", {"関数::処理<整数> [3]"}},
      {L"_Ч", {"Разбор_Чисел [5]"}},
      {L"EMOJI_😀", {"emoji_😀_🚀 [4]"}},
  };
  for (const Case& c : cases) {
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.text));
    EXPECT_EQ(gui::ListItems(find, IDC_FIND_LIST), c.listed);
    EXPECT_EQ(gui::ControlText(find, IDC_FIND_STATUS), "1 function matches");
  }
  gui::PressKey(find, VK_RETURN);
  ASSERT_TRUE(gui::WaitUntilGone(find));
  ASSERT_TRUE(Describes(browser_, "emoji_😀_🚀"));
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

// How long the find box takes to list the matches of a text on 50,000
// functions: the text is set from here, and the box has listed the matches
// when the message returns. Printed and recorded, not checked.
TEST_F(Navigation, FindTimingOnFiftyThousandFunctions) {
  HWND find = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenFindBox(ChainReport(50000), find));
  HWND edit = GetDlgItem(find, IDC_FIND_TEXT);
  struct Case {
    const char* text;
    int listed;
  };
  for (const Case& c : {Case{"49999", 1}, Case{"f4", 1000}, Case{"", 1000}, Case{"x", 0}}) {
    double best = 1e12;
    for (int round = 0; round < 3; ++round) {
      SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"-"));
      LARGE_INTEGER before, after;
      const std::wstring wide(c.text, c.text + std::string(c.text).size());
      QueryPerformanceCounter(&before);
      SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
      QueryPerformanceCounter(&after);
      best = std::min(best, Milliseconds(before, after));
    }
    EXPECT_EQ(gui::ListCount(find, IDC_FIND_LIST), c.listed) << c.text;
    std::printf("find \"%s\" on 50,000 functions: %.1f ms, %d listed\n", c.text, best, c.listed);
    RecordProperty(std::string("find_50000_ms_") + (c.text[0] ? c.text : "empty"),
                   static_cast<int>(best));
  }
  PostMessageW(find, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(gui::WaitUntilGone(find));
}

}  // namespace
