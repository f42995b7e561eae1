// The headers over the three lists in the running browser, with real input:
// their titles, their items standing over the figures they name (read from
// the pixels the lists draw), and a click's order, the other way on a second
// click, the sort's arrow, the order holding from function to function.
// tests/fixtures/gui/small.txt: lex (5 calls), helper (4; called by parse and
// report), parse (2; calls lex and helper), report (1).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "control_ids.h"
#include "gui_test_support.h"
// After windows.h (by the driver), which it needs.
#include <commctrl.h>

namespace {

std::vector<std::string> Titles(const gui::App& app, HWND browser, int header_id) {
  std::vector<std::string> titles;
  for (const gui::HeaderItem& item : gui::HeaderItems(app, GetDlgItem(browser, header_id)))
    titles.push_back(item.text);
  return titles;
}

// Which pixel columns of item `row` of `list` hold text (dark pixels), as
// the screen shows them, by x in the list's client area.
std::vector<bool> InkOfRow(HWND list, int row) {
  RECT client;
  GetClientRect(list, &client);
  const auto height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  const auto top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
  POINT origin = {0, (row - top) * height};
  ClientToScreen(list, &origin);
  const int width = client.right;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  std::vector<bool> ink(static_cast<std::size_t>(std::max(width, 0)), false);
  if (bitmap && bits) {
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    const auto* pixels = static_cast<const DWORD*>(bits);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const DWORD p = pixels[y * width + x];
        if (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 300) ink[x] = true;
      }
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return ink;
}

// Whether the figures of item `row` of list `list_id` stand under the
// items of its header: each figure's text within its item, ending near the
// item's right (the figures are right-aligned), no text across a boundary
// between two items, and the name's text under the first.
::testing::AssertionResult FiguresStandUnderTheirTitles(const gui::App& app, HWND browser,
                                                        int list_id, int header_id, int row) {
  HWND list = GetDlgItem(browser, list_id);
  HWND header = GetDlgItem(browser, header_id);
  const std::vector<gui::HeaderItem> items = gui::HeaderItems(app, header);
  if (items.size() < 2) return ::testing::AssertionFailure() << "the header has no figure items";
  POINT shift = {0, 0};
  MapWindowPoints(header, list, &shift, 1);
  std::vector<bool> ink;
  // The row is drawn once the window is in front.
  gui::WaitUntil(
      [&] {
        ink = InkOfRow(list, row);
        return std::count(ink.begin(), ink.end(), true) > 10;
      },
      5000);
  const auto inked = [&](int from, int to) {
    int last = -1;
    for (int x = std::max(from, 0); x < std::min<int>(to, static_cast<int>(ink.size())); ++x) {
      if (ink[static_cast<std::size_t>(x)]) last = x;
    }
    return last;
  };
  if (inked(items[0].rect.left + shift.x, items[0].rect.right + shift.x) < 0)
    return ::testing::AssertionFailure() << "no name under \"" << items[0].text << "\"";
  for (std::size_t i = 1; i < items.size(); ++i) {
    const int left = items[i].rect.left + shift.x;
    const int right = items[i].rect.right + shift.x;
    const int last = inked(left, right);
    // Half a character's margin and half a gap at most, with the font's side bearing.
    if (last < right - 12) {
      return ::testing::AssertionFailure() << "\"" << items[i].text << "\" [" << left << ", "
                                           << right << "): its figure ends at " << last;
    }
    if (inked(left - 1, left + 2) >= 0) {
      return ::testing::AssertionFailure()
             << "text across the left edge of \"" << items[i].text << "\" at " << left;
    }
  }
  return ::testing::AssertionSuccess();
}

class ListHeaders : public BrowserOnReport {
 protected:
  void SetUp() override { Open(GuiFixture("small.txt")); }

  HWND Header(int header_id) { return GetDlgItem(browser_, header_id); }

  // A real click on the header item titled `title`, then a wait for list
  // `list_id` to read `order`.
  ::testing::AssertionResult ClickShows(int header_id, const std::string& title, int list_id,
                                        const std::vector<std::string>& order) {
    const std::vector<std::string> titles = Titles(started_.app, browser_, header_id);
    const auto at = std::find(titles.begin(), titles.end(), title);
    if (at == titles.end()) return ::testing::AssertionFailure() << "no item \"" << title << "\"";
    if (!gui::ClickHeaderItem(started_.app, Header(header_id),
                              static_cast<int>(at - titles.begin())))
      return ::testing::AssertionFailure() << "could not click \"" << title << "\"";
    std::vector<std::string> shown;
    if (gui::WaitUntil([&] { return (shown = gui::ListItems(browser_, list_id)) == order; }, 5000))
      return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "after \"" << title << "\":";
    for (const std::string& name : shown) failure << " " << name;
    return failure;
  }

  // The HDF_SORTUP / HDF_SORTDOWN bits of the item titled `title`.
  int ArrowOf(int header_id, const std::string& title) {
    for (const gui::HeaderItem& item : gui::HeaderItems(started_.app, Header(header_id))) {
      if (item.text == title) return item.format & (HDF_SORTUP | HDF_SORTDOWN);
    }
    return -1;
  }
};

TEST_F(ListHeaders, NameEachColumnAndStandOverItsFigures) {
  EXPECT_EQ(Titles(started_.app, browser_, IDC_FUNCTIONS_HEADER),
            (std::vector<std::string>{"Name", "% time", "Self (s)", "Total (s)", "Calls"}));
  // helper, not selected, has all four figures.
  EXPECT_TRUE(
      FiguresStandUnderTheirTitles(started_.app, browser_, IDC_FUNCTIONS, IDC_FUNCTIONS_HEADER, 1));
  gui::SelectListItem(browser_, IDC_FUNCTIONS, 1);  // helper: parse and report call it
  ASSERT_TRUE(gui::WaitUntil([&] { return gui::ListCount(browser_, IDC_PARENTS) == 2; }));
  for (const int header_id : {IDC_PARENTS_HEADER, IDC_CHILDREN_HEADER}) {
    EXPECT_EQ(Titles(started_.app, browser_, header_id),
              (std::vector<std::string>{"Name", "Time (s)", "Calls"}));
  }
  EXPECT_TRUE(
      FiguresStandUnderTheirTitles(started_.app, browser_, IDC_PARENTS, IDC_PARENTS_HEADER, 0));
  // Each header spans its list, right above it.
  for (const auto& [list_id, header_id] :
       {std::pair{IDC_PARENTS, IDC_PARENTS_HEADER}, std::pair{IDC_FUNCTIONS, IDC_FUNCTIONS_HEADER},
        std::pair{IDC_CHILDREN, IDC_CHILDREN_HEADER}}) {
    RECT list;
    RECT header;
    GetWindowRect(GetDlgItem(browser_, list_id), &list);
    GetWindowRect(Header(header_id), &header);
    EXPECT_EQ(header.left, list.left) << list_id;
    EXPECT_EQ(header.right, list.right) << list_id;
    EXPECT_EQ(header.bottom, list.top) << list_id;
  }
}

TEST_F(ListHeaders, AClickSortsByTheColumnAndAgainTheOtherWay) {
  // lex, chosen at the start, stays chosen wherever it goes.
  EXPECT_TRUE(ClickShows(IDC_FUNCTIONS_HEADER, "Name", IDC_FUNCTIONS,
                         {"helper", "lex", "parse", "report"}));
  EXPECT_EQ(ArrowOf(IDC_FUNCTIONS_HEADER, "Name"), HDF_SORTUP);
  EXPECT_EQ(ArrowOf(IDC_FUNCTIONS_HEADER, "Calls"), 0);
  EXPECT_EQ(gui::ListSelection(browser_, IDC_FUNCTIONS), 1);
  EXPECT_TRUE(ClickShows(IDC_FUNCTIONS_HEADER, "Name", IDC_FUNCTIONS,
                         {"report", "parse", "lex", "helper"}));
  EXPECT_EQ(ArrowOf(IDC_FUNCTIONS_HEADER, "Name"), HDF_SORTDOWN);
  EXPECT_TRUE(ClickShows(IDC_FUNCTIONS_HEADER, "Calls", IDC_FUNCTIONS,
                         {"lex", "helper", "parse", "report"}));
  EXPECT_EQ(ArrowOf(IDC_FUNCTIONS_HEADER, "Calls"), HDF_SORTDOWN);
  EXPECT_EQ(FunctionCaption(browser_), "Function : lex");

  // helper's callers in the report's order until a click; the order chosen
  // holds for the next function chosen.
  gui::SelectListItem(browser_, IDC_FUNCTIONS, 1);
  ASSERT_TRUE(gui::WaitUntil([&] {
    return gui::ListItems(browser_, IDC_PARENTS) == std::vector<std::string>{"parse", "report"};
  }));
  EXPECT_TRUE(ClickShows(IDC_PARENTS_HEADER, "Name", IDC_PARENTS, {"parse", "report"}));
  EXPECT_TRUE(ClickShows(IDC_PARENTS_HEADER, "Name", IDC_PARENTS, {"report", "parse"}));
  gui::SelectListItem(browser_, IDC_FUNCTIONS, 0);
  ASSERT_TRUE(gui::WaitUntil([&] { return FunctionCaption(browser_) == "Function : lex"; }));
  gui::SelectListItem(browser_, IDC_FUNCTIONS, 1);
  EXPECT_TRUE(gui::WaitUntil([&] {
    return gui::ListItems(browser_, IDC_PARENTS) == std::vector<std::string>{"report", "parse"};
  }));
  EXPECT_EQ(ArrowOf(IDC_PARENTS_HEADER, "Name"), HDF_SORTDOWN);
  // Children was not clicked: parse's children stay in the report's order.
  gui::SelectListItem(browser_, IDC_FUNCTIONS, 2);
  EXPECT_TRUE(gui::WaitUntil([&] {
    return gui::ListItems(browser_, IDC_CHILDREN) == std::vector<std::string>{"lex", "helper"};
  }));
}

}  // namespace
