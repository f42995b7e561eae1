// The browser as a window that grows, the figures drawn in its lists with a
// selection that shows where the keys go, and panels whose counts stay in
// view. The pixels checked are read from the screen, so the window must be
// in front: these tests run alone, with those of real input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_ids.h"
#include "gui_test_support.h"

namespace {

RECT ClientRectIn(HWND browser, int control_id) {
  HWND control = GetDlgItem(browser, control_id);
  RECT area;
  GetWindowRect(control, &area);
  MapWindowPoints(nullptr, browser, reinterpret_cast<POINT*>(&area), 2);
  return area;
}

SIZE ClientSize(HWND window) {
  RECT area;
  GetClientRect(window, &area);
  return {area.right, area.bottom};
}

SIZE WindowSize(HWND window) {
  RECT area;
  GetWindowRect(window, &area);
  return {area.right - area.left, area.bottom - area.top};
}

constexpr int kLists[] = {IDC_PARENTS, IDC_FUNCTIONS, IDC_CHILDREN};
constexpr int kButtons[] = {IDC_OPEN_FILE, IDC_RUN, IDC_CLOSE_FILE, IDC_EXIT};

// Where the controls are, measured the way the checks compare them.
struct Placement {
  SIZE client;
  RECT lists[3];
  RECT buttons[4];
  RECT arc_panel;
};

Placement PlacementOf(HWND browser) {
  Placement placement = {};
  placement.client = ClientSize(browser);
  for (int i = 0; i < 3; ++i) placement.lists[i] = ClientRectIn(browser, kLists[i]);
  for (int i = 0; i < 4; ++i) placement.buttons[i] = ClientRectIn(browser, kButtons[i]);
  placement.arc_panel = ClientRectIn(browser, IDC_ARC_PANEL);
  return placement;
}

void Resize(HWND browser, int width, int height) {
  SetWindowPos(browser, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
}

// The window at its smallest size, which the template's client area gives.
void ShrinkToSmallest(HWND browser) {
  const SIZE opened = WindowSize(browser);
  Resize(browser, 100, 80);
  ASSERT_TRUE(gui::WaitUntil([&] {
    const SIZE now = WindowSize(browser);
    return now.cx < opened.cx && now.cy < opened.cy;
  }));
}

TEST(BrowserWindow, GrowsWithItsFrameAndKeepsTheTemplateSizeAsItsSmallest) {
  StartedCalltree started;
  HWND browser = nullptr;
  ASSERT_TRUE(OpenBrowser({GuiFixture("small.txt")}, started, browser));
  const DWORD style = static_cast<DWORD>(gui::Style(browser));
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MAXIMIZEBOX),
            static_cast<DWORD>(WS_THICKFRAME | WS_MAXIMIZEBOX));
  // It opens larger than its template; the sizes below start from the
  // smallest, the template's.
  ShrinkToSmallest(browser);
  const SIZE smallest = WindowSize(browser);
  const Placement before = PlacementOf(browser);

  Resize(browser, smallest.cx + 300, smallest.cy + 200);
  ASSERT_TRUE(gui::WaitUntil([&] { return ClientSize(browser).cx == before.client.cx + 300; }));
  const Placement after = PlacementOf(browser);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(kLists[i]);
    const RECT& was = before.lists[i];
    const RECT& now = after.lists[i];
    // Functions takes half of the extra width, Parents and Children a quarter.
    const int share = kLists[i] == IDC_FUNCTIONS ? 150 : 75;
    EXPECT_NEAR((now.right - now.left) - (was.right - was.left), share, 1) << "its share";
    // A list box of integral height may stop up to an item short of its room.
    const int item =
        static_cast<int>(SendMessageW(GetDlgItem(browser, kLists[i]), LB_GETITEMHEIGHT, 0, 0));
    EXPECT_GE((now.bottom - now.top) - (was.bottom - was.top), 200 - item);
    EXPECT_EQ(now.top, was.top);
  }
  EXPECT_LT(after.lists[0].right, after.lists[1].left);
  EXPECT_LT(after.lists[1].right, after.lists[2].left);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(kButtons[i]);
    EXPECT_EQ(after.client.cy - after.buttons[i].bottom,
              before.client.cy - before.buttons[i].bottom)
        << "along the bottom";
    EXPECT_EQ(after.buttons[i].right - after.buttons[i].left,
              before.buttons[i].right - before.buttons[i].left);
  }
  EXPECT_EQ(after.arc_panel.top, before.arc_panel.top + 200);
  EXPECT_EQ(after.client.cx - after.arc_panel.right, before.client.cx - before.arc_panel.right);
  // The lists still answer as before.
  EXPECT_EQ(gui::ListCount(browser, IDC_FUNCTIONS), 4);

  // Maximized, the lists take the screen's width.
  PostMessageW(browser, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(gui::WaitUntil([&] { return IsZoomed(browser) != FALSE; }));
  ASSERT_TRUE(
      gui::WaitUntil([&] { return PlacementOf(browser).lists[2].right > after.lists[2].right; }));
  PostMessageW(browser, WM_SYSCOMMAND, SC_RESTORE, 0);
  ASSERT_TRUE(gui::WaitUntil([&] { return IsZoomed(browser) == FALSE; }));

  // It does not shrink below the template, and then lays out as at the start.
  Resize(browser, 100, 80);
  ASSERT_TRUE(gui::WaitUntil([&] {
    const SIZE now = WindowSize(browser);
    return now.cx == smallest.cx && now.cy == smallest.cy;
  })) << WindowSize(browser).cx
      << "x" << WindowSize(browser).cy;
  const Placement again = PlacementOf(browser);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(EqualRect(&again.lists[i], &before.lists[i])) << kLists[i];
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(EqualRect(&again.buttons[i], &before.buttons[i])) << kButtons[i];

  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app));
}

// The client area of a window as the screen shows it.
struct Capture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;  // rows top down, as GetPixel gives them

  COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  // Pixels of rows [top, bottom) and columns [left, right) that are `colour`.
  int Count(int left, int top, int right, int bottom, COLORREF colour, bool equal = true) const {
    int count = 0;
    for (int y = top; y < bottom && y < height; ++y) {
      for (int x = left; x < right && x < width; ++x) count += (At(x, y) == colour) == equal;
    }
    return count;
  }
};

Capture CaptureClient(HWND window) {
  Capture capture;
  RECT client;
  GetClientRect(window, &client);
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  capture.width = client.right;
  capture.height = client.bottom;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = capture.width;
  info.bmiHeader.biHeight = -capture.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, capture.width, capture.height, screen, origin.x, origin.y, SRCCOPY);
  GdiFlush();
  const auto* rgb = static_cast<const DWORD*>(bits);
  for (int i = 0; i < capture.width * capture.height; ++i) {
    const DWORD p = rgb[i];  // 0x00RRGGBB
    capture.pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
  }
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return capture;
}

TEST(ListDrawing, FiguresBesideTheNamesAndTheSelectionShowsWhereTheKeysGo) {
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF pale = GetSysColor(COLOR_BTNFACE);
  ASSERT_NE(pale, window);
  ASSERT_NE(pale, highlight);
  std::string report = gui::MakeTempDirectory() + "\\chain.txt";
  ASSERT_TRUE(gui::WriteFile(report, ChainReport(5)));
  StartedCalltree started;
  HWND browser = nullptr;
  ASSERT_TRUE(OpenBrowser({report}, started, browser));
  ASSERT_TRUE(gui::WaitUntil([&] { return gui::ListCount(browser, IDC_CHILDREN) == 1; }));
  HWND functions = GetDlgItem(browser, IDC_FUNCTIONS);
  ASSERT_TRUE(gui::FocusControl(browser, IDC_FUNCTIONS));
  const int item = static_cast<int>(SendMessageW(functions, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(item, 4);
  // The screen is read, so nothing may stand over the list: the mouse goes
  // off the browser, where no tooltip of an item or a panel can come up.
  RECT frame = {};
  GetWindowRect(browser, &frame);
  SetCursorPos(frame.right + 40, frame.bottom + 40);

  // Item 0 is selected in the list with the keys: the highlight fills its row.
  Capture list;
  ASSERT_TRUE(gui::WaitUntil([&] {
    list = CaptureClient(functions);
    return list.Count(0, 0, list.width, item, highlight) > list.width * item / 2;
  })) << "no highlighted row";
  // Every item draws ink in its name's part (left) and its figures' part
  // (the right quarter, where "0.0%" stands right-aligned); below the last
  // item nothing is drawn.
  const int quarter = list.width * 3 / 4;
  for (int row = 1; row < 5; ++row) {
    SCOPED_TRACE(row);
    EXPECT_GT(list.Count(0, row * item, list.width / 4, (row + 1) * item, window, false), 0)
        << "no name";
    EXPECT_GT(list.Count(quarter, row * item, list.width, (row + 1) * item, window, false), 0)
        << "no figures";
  }
  EXPECT_TRUE(gui::WaitUntil([&] {
    list = CaptureClient(functions);
    return list.Count(0, 5 * item, list.width, list.height, window, false) == 0;
  })) << "something drawn below the last item";

  // The keys go to Children: Functions' selection turns pale, Children's
  // is highlighted.
  ASSERT_TRUE(gui::FocusControl(browser, IDC_CHILDREN));
  gui::SelectListItem(browser, IDC_CHILDREN, 0);
  HWND children = GetDlgItem(browser, IDC_CHILDREN);
  EXPECT_TRUE(gui::WaitUntil([&] {
    list = CaptureClient(functions);
    return list.Count(0, 0, list.width, item, highlight) == 0 &&
           list.Count(0, 0, list.width, item, pale) > list.width * item / 2;
  })) << "Functions' selection is not pale";
  EXPECT_TRUE(gui::WaitUntil([&] {
    const Capture kids = CaptureClient(children);
    return kids.Count(0, 0, kids.width, item, highlight) > kids.width * item / 2;
  })) << "Children's selection is not highlighted";

  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app));
}

// Where each run of ink along rows [top, bottom) of `capture` begins, left
// to right: a run ends where `gap` columns in a row hold nothing but
// `background`.
std::vector<int> InkRunStarts(const Capture& capture, int top, int bottom, COLORREF background,
                              int gap) {
  std::vector<int> starts;
  int blank = gap;
  for (int x = 0; x < capture.width; ++x) {
    if (capture.Count(x, top, x + 1, bottom, background, false) == 0) {
      ++blank;
      continue;
    }
    if (blank >= gap) starts.push_back(x);
    blank = 0;
  }
  return starts;
}

int InkRuns(const Capture& capture, int top, int bottom, COLORREF background, int gap) {
  return static_cast<int>(InkRunStarts(capture, top, bottom, background, gap).size());
}

// Rows [first, end) of Functions, drawn on the window's colour, each show
// five runs of ink: the name and "% time", self, total and calls, apart by a
// column's gap (one and a half average characters, more than any gap inside
// a name or a figure).
void ExpectEveryFigureOfFunctionsRows(HWND browser, int first, int end) {
  HWND functions = GetDlgItem(browser, IDC_FUNCTIONS);
  const int item = static_cast<int>(SendMessageW(functions, LB_GETITEMHEIGHT, 0, 0));
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  for (int row = first; row < end; ++row) {
    SCOPED_TRACE(row);
    Capture list;
    EXPECT_TRUE(gui::WaitUntil([&] {
      list = CaptureClient(functions);
      return InkRuns(list, row * item, (row + 1) * item, background, 4) == 5;
    })) << InkRuns(list, row * item, (row + 1) * item, background, 4)
        << " runs in " << list.width << " pixels";
  }
}

// A calls text wider than usual ("300003+900009", a recursive function's)
// widens the calls column of the whole list: every item shows all its
// figures (as wide as the screen, where they fit), each column in line with the other
// items' (the figures of the chain's items are alike but for the calls).
TEST(ListDrawing, AWideCallsTextKeepsEveryFigureOfItsItem) {
  std::string chain = ChainReport(5);
  const std::size_t primary = chain.find("\n[3]");
  ASSERT_NE(primary, std::string::npos);
  const std::size_t calls = chain.find("      1        ", primary);
  ASSERT_NE(calls, std::string::npos);
  chain.replace(calls, 15, "300003+900009  ");
  std::string report = gui::MakeTempDirectory() + "\\recursive.txt";
  ASSERT_TRUE(gui::WriteFile(report, chain));
  StartedCalltree started;
  HWND browser = nullptr;
  ASSERT_TRUE(OpenBrowser({report}, started, browser));
  ASSERT_TRUE(gui::WaitUntil([&] { return FunctionCaption(browser) != "Function Info"; }));
  const SIZE opened = WindowSize(browser);
  Resize(browser, GetSystemMetrics(SM_CXSCREEN), opened.cy);
  ASSERT_TRUE(gui::WaitUntil([&] { return WindowSize(browser).cx > opened.cx; }));
  RECT frame = {};
  GetWindowRect(browser, &frame);
  SetCursorPos(frame.right - 2, frame.bottom - 2);

  ExpectEveryFigureOfFunctionsRows(browser, 1, 5);
  HWND functions = GetDlgItem(browser, IDC_FUNCTIONS);
  const int item = static_cast<int>(SendMessageW(functions, LB_GETITEMHEIGHT, 0, 0));
  const Capture list = CaptureClient(functions);
  const std::vector<int> first = InkRunStarts(list, item, 2 * item, GetSysColor(COLOR_WINDOW), 4);
  ASSERT_EQ(first.size(), 5u);
  for (int row = 2; row < 5; ++row) {
    SCOPED_TRACE(row);
    const std::vector<int> runs =
        InkRunStarts(list, row * item, (row + 1) * item, GetSysColor(COLOR_WINDOW), 4);
    ASSERT_EQ(runs.size(), 5u);
    for (std::size_t column = 1; column < 4; ++column) EXPECT_EQ(runs[column], first[column]);
  }

  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app));
}

// At opening the window fits its screen and Functions has room for its
// names and all four figures: each item shows five runs of ink, its name and
// "% time", self, total and calls, apart by a column's gap.
TEST(BrowserWindow, OpensWithEveryFigureOfFunctionsInView) {
  std::string report = gui::MakeTempDirectory() + "\\chain.txt";
  ASSERT_TRUE(gui::WriteFile(report, ChainReport(5)));
  StartedCalltree started;
  HWND browser = nullptr;
  ASSERT_TRUE(OpenBrowser({report}, started, browser));
  ASSERT_TRUE(gui::WaitUntil([&] { return gui::ListCount(browser, IDC_FUNCTIONS) == 5; }));
  RECT window;
  GetWindowRect(browser, &window);
  RECT work = {};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_GE(window.left, work.left);
  EXPECT_GE(window.top, work.top);
  EXPECT_LE(window.right, work.right);
  EXPECT_LE(window.bottom, work.bottom);
  const SIZE opened = WindowSize(browser);
  ShrinkToSmallest(browser);
  const SIZE smallest = WindowSize(browser);
  EXPECT_GT(opened.cx, smallest.cx);
  EXPECT_GT(opened.cy, smallest.cy);
  Resize(browser, opened.cx, opened.cy);
  ASSERT_TRUE(gui::WaitUntil([&] { return WindowSize(browser).cx == opened.cx; }));

  // Row 0 is selected; rows 1-4 are drawn on the window's colour.
  ExpectEveryFigureOfFunctionsRows(browser, 1, 5);

  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app));
}

// Children of main: three arcs alike but for their calls, the middle one of
// 8 digits each side, as the callers of a hot function have them. Its time stands where the others'
// does: the rows are the same pixel for pixel left of its calls.
TEST(ListDrawing, ARowWithAWideCountKeepsItsTimeInLineWithTheOthers) {
  const char* const kCalls[] = {"1/1", "10493370/10493370", "5/5"};
  std::string text =
      "\t\t     Call graph\n\n\ngranularity: each sample hit covers 2 byte(s) for 0.33% of 3.00 "
      "seconds\n\nindex % time    self  children    called     name\n"
      "                                                 <spontaneous>\n"
      "[1]    100.0    0.00    3.00                 main [1]\n";
  for (int i = 0; i < 3; ++i) {
    text += "                1.00    0.00 " + std::string(kCalls[i]) + "     same [" +
            std::to_string(i + 2) + "]\n";
  }
  text += "-----------------------------------------------\n";
  for (int i = 0; i < 3; ++i) {
    const std::string calls = kCalls[i];
    const std::string index = std::to_string(i + 2);
    text += "                1.00    0.00 " + calls + "     main [1]\n";
    text += "[" + index + "]     33.3    1.00    0.00 ";
    text += calls.substr(calls.find('/') + 1);
    text += "         same [" + index + "]\n";
    text += "-----------------------------------------------\n";
  }
  std::string report = gui::MakeTempDirectory() + "\\wide.txt";
  ASSERT_TRUE(gui::WriteFile(report, text));
  StartedCalltree started;
  HWND browser = nullptr;
  ASSERT_TRUE(OpenBrowser({report}, started, browser));
  ASSERT_TRUE(gui::WaitUntil([&] { return FunctionCaption(browser) == "Function : main"; }))
      << FunctionCaption(browser);
  ASSERT_EQ(gui::ListCount(browser, IDC_CHILDREN), 3);
  RECT frame = {};
  GetWindowRect(browser, &frame);
  SetCursorPos(frame.right + 40, frame.bottom + 40);

  HWND children = GetDlgItem(browser, IDC_CHILDREN);
  const int item = static_cast<int>(SendMessageW(children, LB_GETITEMHEIGHT, 0, 0));
  const COLORREF background = GetSysColor(COLOR_WINDOW);
  // Rows 1 and 2: neither is selected nor has the focus frame.
  Capture list;
  int calls_start = -1;
  ASSERT_TRUE(gui::WaitUntil([&] {
    list = CaptureClient(children);
    const std::vector<int> runs = InkRunStarts(list, item, 2 * item, background, 4);
    calls_start = runs.empty() ? -1 : runs.back();
    return calls_start > list.width / 2 &&
           list.Count(0, 2 * item, list.width, 3 * item, background, false) > 0;
  })) << "the wide row's calls are not drawn: "
      << calls_start << " of " << list.width;
  int differing = 0;
  for (int y = 0; y < item; ++y) {
    for (int x = 0; x < calls_start - 1; ++x) {
      differing += list.At(x, item + y) != list.At(x, 2 * item + y);
    }
  }
  EXPECT_EQ(differing, 0) << "the wide row's time is out of line";

  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app));
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(Panels, ALongNameIsCutSoTheCountsStayInViewAtEverySize) {
  std::string long_name = "calltree::detail::Visitor<";
  for (int i = 0; i < 30; ++i) long_name += "std::vector<int>, ";
  long_name += "char>::operator()(Token const*, char const*, unsigned int)";
  const std::string ellipsis = "\xE2\x80\xA6";
  std::string report = gui::MakeTempDirectory() + "\\long.txt";
  ASSERT_TRUE(gui::WriteFile(report, ChainReport({"head", long_name, "tail"})));
  StartedCalltree started;
  HWND browser = nullptr;
  ASSERT_TRUE(OpenBrowser({report}, started, browser));
  // The browser describes its first function once the read has ended; a
  // choice made before that would be undone by it.
  ASSERT_TRUE(gui::WaitUntil([&] { return FunctionCaption(browser) == "Function : head"; }))
      << FunctionCaption(browser);
  ASSERT_EQ(gui::ListCount(browser, IDC_FUNCTIONS), 3);
  gui::SelectListItem(browser, IDC_FUNCTIONS, 1);

  const std::string summary = gui::ControlText(browser, IDC_FUNCTION_TEXT);
  EXPECT_TRUE(EndsWith(summary, " was called by 1 functions\r\n\r\nIt called 1 other functions"))
      << summary;
  EXPECT_EQ(summary.rfind("calltree::detail::Visitor<", 0), 0u) << summary;
  EXPECT_NE(summary.find(ellipsis), std::string::npos) << summary;
  EXPECT_NE(gui::ControlText(browser, IDC_FUNCTION_PANEL).find(ellipsis), std::string::npos);

  gui::SelectListItem(browser, IDC_PARENTS, 0);
  EXPECT_TRUE(EndsWith(gui::ControlText(browser, IDC_ARC_TEXT), " =  1"))
      << gui::ControlText(browser, IDC_ARC_TEXT);
  gui::SelectListItem(browser, IDC_CHILDREN, 0);
  const std::string child = gui::ControlText(browser, IDC_ARC_TEXT);
  EXPECT_TRUE(EndsWith(child, " 1 times\r\nTotal calls to tail =  1")) << child;

  // Maximized, the panels show more of the name, their counts still last.
  PostMessageW(browser, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  ASSERT_TRUE(gui::WaitUntil([&] { return IsZoomed(browser) != FALSE; }));
  ASSERT_TRUE(gui::WaitUntil([&] {
    return gui::ControlText(browser, IDC_FUNCTION_TEXT).size() > summary.size();
  })) << gui::ControlText(browser, IDC_FUNCTION_TEXT)
      << "\nwidth " << ClientSize(browser).cx;
  EXPECT_TRUE(
      EndsWith(gui::ControlText(browser, IDC_FUNCTION_TEXT), "It called 1 other functions"));
  EXPECT_TRUE(EndsWith(gui::ControlText(browser, IDC_ARC_TEXT), "Total calls to tail =  1"));

  // The panel's tooltip has the whole name. The first tip after a start can
  // miss a rest of the mouse under Wine; a second rest shows it.
  bool whole = false;
  for (int rest = 0; rest < 3 && !whole; ++rest) {
    gui::HoverControl(browser, IDC_FUNCTION_TEXT);
    whole = gui::WaitUntil(
        [&] { return gui::ShownTooltip(browser).find(long_name) != std::string::npos; }, 5000);
  }
  EXPECT_TRUE(whole) << gui::ShownTooltip(browser);

  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app));
}

}  // namespace
