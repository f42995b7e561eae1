// The browser's layout at sizes from the template's to a maximized window:
// the lists share the width and take the height, the panels widen below
// them, the buttons stay along the bottom, and the template's margins and
// gaps are kept.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <utility>

#include "control_ids.h"
#include "dialog_layout.h"

namespace {

// The template's rectangles in pixels as Wine makes them with "MS Sans
// Serif" 8 pt (350 x 200 dialog units at 531 x 350 pixels).
LayoutRect Pixels(int x, int y, int cx, int cy) {
  const auto px = [](int units) { return units * 531 / 350; };
  const auto py = [](int units) { return units * 350 / 200; };
  return {px(x), py(y), px(x + cx), py(y + cy)};
}

TemplateLayout BrowserTemplate() {
  return {531,
          350,
          {
              {IDC_OPEN_FILE, Pixels(30, 183, 50, 14)},
              {IDC_RUN, Pixels(110, 183, 50, 14)},
              {IDC_CLOSE_FILE, Pixels(190, 183, 50, 14)},
              {IDC_EXIT, Pixels(270, 183, 50, 14)},
              {IDC_PARENTS, Pixels(20, 20, 90, 100)},
              {IDC_PARENTS_GROUP, Pixels(15, 10, 100, 105)},
              {IDC_FUNCTIONS, Pixels(130, 20, 90, 100)},
              {IDC_FUNCTIONS_GROUP, Pixels(125, 10, 100, 105)},
              {IDC_CHILDREN, Pixels(240, 20, 90, 100)},
              {IDC_CHILDREN_GROUP, Pixels(235, 10, 100, 105)},
              {IDC_FUNCTION_PANEL, Pixels(15, 125, 125, 50)},
              {IDC_FUNCTION_TEXT, Pixels(20, 135, 100, 35)},
              {IDC_ARC_PANEL, Pixels(150, 125, 190, 50)},
              {IDC_ARC_TEXT, Pixels(155, 135, 180, 35)},
              {999, {1, 2, 3, 4}},  // a control the layout does not know
          }};
}

std::map<int, LayoutRect> ById(const std::vector<PlacedControl>& controls) {
  std::map<int, LayoutRect> rects;
  for (const PlacedControl& control : controls) rects[control.id] = control.rect;
  return rects;
}

int Width(const LayoutRect& r) { return r.right - r.left; }
int Height(const LayoutRect& r) { return r.bottom - r.top; }

TEST(DialogLayout, KeepsMarginsAndGapsAtEverySize) {
  const TemplateLayout at_start = BrowserTemplate();
  auto start = ById(at_start.controls);
  const struct {
    int width, height;
    int laid_width, laid_height;  // the size laid out: never below the template's
  } sizes[] = {
      {531, 350, 531, 350},   {532, 351, 532, 351},     {800, 600, 800, 600},
      {1024, 740, 1024, 740}, {3840, 2100, 3840, 2100}, {1000, 350, 1000, 350},
      {531, 900, 531, 900},   {300, 200, 531, 350},     {0, 0, 531, 350},
  };
  for (const auto& size : sizes) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    const std::vector<PlacedControl> placed = LayOutDialog(at_start, size.width, size.height);
    ASSERT_EQ(placed.size(), at_start.controls.size());
    for (std::size_t i = 0; i < placed.size(); ++i)
      EXPECT_EQ(placed[i].id, at_start.controls[i].id);
    auto now = ById(placed);
    const int dx = size.laid_width - at_start.width;
    const int dy = size.laid_height - at_start.height;

    // Lists and group boxes: the height grows by all of dy, the widths share dx.
    const int columns[3][2] = {{IDC_PARENTS_GROUP, IDC_PARENTS},
                               {IDC_FUNCTIONS_GROUP, IDC_FUNCTIONS},
                               {IDC_CHILDREN_GROUP, IDC_CHILDREN}};
    int widened = 0;
    for (const auto& column : columns) {
      for (const int id : column) {
        SCOPED_TRACE(id);
        EXPECT_EQ(now[id].top, start[id].top);
        // Functions takes half of dx, Parents and Children a quarter each.
        const int share = column[1] == IDC_FUNCTIONS ? dx / 2 : dx / 4;
        EXPECT_LE(std::abs(Width(now[id]) - Width(start[id]) - share), 1);
        // The list keeps its place inside its group box.
        EXPECT_EQ(now[column[1]].left - now[column[0]].left,
                  start[column[1]].left - start[column[0]].left);
      }
      // The group box takes all of dy; the list stays inside it, its margin
      // at the bottom as at the sides.
      const LayoutRect& frame = now[column[0]];
      const LayoutRect& list = now[column[1]];
      EXPECT_EQ(Height(frame), Height(start[column[0]]) + dy);
      EXPECT_EQ(frame.bottom - list.bottom, list.left - frame.left);
      widened += Width(now[column[0]]) - Width(start[column[0]]);
    }
    EXPECT_EQ(widened, dx) << "the columns share all the extra width";
    // The gaps between the columns and the right margin stay as they were.
    for (const auto& [left, right] : {std::pair{IDC_PARENTS_GROUP, IDC_FUNCTIONS_GROUP},
                                      std::pair{IDC_FUNCTIONS_GROUP, IDC_CHILDREN_GROUP}}) {
      EXPECT_EQ(now[right].left - now[left].right, start[right].left - start[left].right);
    }
    EXPECT_EQ(size.laid_width - now[IDC_CHILDREN_GROUP].right,
              at_start.width - start[IDC_CHILDREN_GROUP].right);

    // Panels: below the lists as before, their right margin and gap kept.
    for (const int id : {IDC_FUNCTION_PANEL, IDC_FUNCTION_TEXT, IDC_ARC_PANEL, IDC_ARC_TEXT}) {
      SCOPED_TRACE(id);
      EXPECT_EQ(now[id].top, start[id].top + dy);
      EXPECT_EQ(Height(now[id]), Height(start[id]));
      EXPECT_GE(Width(now[id]), Width(start[id]));
    }
    EXPECT_EQ(now[IDC_FUNCTION_PANEL].top - now[IDC_PARENTS_GROUP].bottom,
              start[IDC_FUNCTION_PANEL].top - start[IDC_PARENTS_GROUP].bottom);
    EXPECT_EQ(now[IDC_ARC_PANEL].left - now[IDC_FUNCTION_PANEL].right,
              start[IDC_ARC_PANEL].left - start[IDC_FUNCTION_PANEL].right);
    EXPECT_EQ(size.laid_width - now[IDC_ARC_PANEL].right,
              at_start.width - start[IDC_ARC_PANEL].right);
    EXPECT_EQ(now[IDC_ARC_TEXT].right - now[IDC_ARC_PANEL].right,
              start[IDC_ARC_TEXT].right - start[IDC_ARC_PANEL].right);

    // Buttons: their size kept, at the same distance from the bottom, in
    // order and spread over the width.
    int previous_right = 0;
    for (const int id : {IDC_OPEN_FILE, IDC_RUN, IDC_CLOSE_FILE, IDC_EXIT}) {
      SCOPED_TRACE(id);
      EXPECT_EQ(Width(now[id]), Width(start[id]));
      EXPECT_EQ(Height(now[id]), Height(start[id]));
      EXPECT_EQ(size.laid_height - now[id].bottom, at_start.height - start[id].bottom);
      EXPECT_GT(now[id].left, previous_right);
      previous_right = now[id].right;
    }
    EXPECT_LT(previous_right, size.laid_width);
    EXPECT_EQ(now[999].left, 1);
    EXPECT_EQ(now[999].bottom, 4);
  }
}

// The measures Wine gives the browser: "MS Sans Serif" 8 pt averages 5
// pixels a character, Functions' four figure columns take 188 with their
// gaps, a list's border and scroll bar 18, the window's frame 8 x 27.
OpeningMeasures MeasuresOn(LayoutRect work_area) {
  OpeningMeasures measures;
  measures.char_width = 5;
  measures.figures_width = 188;
  measures.list_frame = 18;
  measures.frame_width = 8;
  measures.frame_height = 27;
  measures.work_area = work_area;
  return measures;
}

int FunctionsWidth(const TemplateLayout& at_start, int width, int height) {
  return Width(ById(LayOutDialog(at_start, width, height))[IDC_FUNCTIONS]);
}

TEST(OpeningSize, RoomForANameAndTheFiguresWithinTheWorkArea) {
  const TemplateLayout at_start = BrowserTemplate();
  // A name of 40 characters, the figures, the text's margins and the frame.
  const int wanted = 40 * 5 + 188 + 5 + 18;
  enum Room { kWhole, kNinetyPercent, kTemplate };
  const struct {
    const char* screen;
    LayoutRect work;
    Room room;
  } cases[] = {
      {"1920x1080, a taskbar below", {0, 0, 1920, 1040}, kWhole},
      {"2560x1440 right of the first", {1920, -200, 4480, 1240}, kWhole},
      {"1024x768", {0, 0, 1024, 738}, kNinetyPercent},
      {"800x600", {0, 0, 800, 570}, kNinetyPercent},
      {"smaller than the template", {100, 50, 500, 350}, kTemplate},
      {"empty", {0, 0, 0, 0}, kTemplate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen);
    const LayoutRect open = OpeningWindowRect(at_start, MeasuresOn(c.work));
    const int width = Width(open) - 8;
    const int height = Height(open) - 27;
    EXPECT_GE(width, at_start.width);
    EXPECT_GE(height, at_start.height);
    switch (c.room) {
      case kWhole:
        // The narrowest window with room enough, its height in proportion.
        EXPECT_GE(FunctionsWidth(at_start, width, height), wanted);
        EXPECT_LT(FunctionsWidth(at_start, width - 1, height), wanted);
        EXPECT_LE(std::abs(height - width * at_start.height / at_start.width), 1);
        EXPECT_LE(Width(open), Width(c.work) * 9 / 10);
        EXPECT_LE(Height(open), Height(c.work) * 9 / 10);
        break;
      case kNinetyPercent:
        EXPECT_LT(FunctionsWidth(at_start, width, height), wanted);
        EXPECT_EQ(Width(open), Width(c.work) * 9 / 10);
        EXPECT_LE(Height(open), Height(c.work) * 9 / 10);
        EXPECT_GT(height, at_start.height);
        break;
      case kTemplate:
        EXPECT_EQ(width, at_start.width);
        EXPECT_EQ(height, at_start.height);
        break;
    }
    if (c.room == kTemplate) {
      // Where the window does not fit, its caption is at the work area's top left.
      EXPECT_EQ(open.left, c.work.left);
      EXPECT_EQ(open.top, c.work.top);
    } else {
      EXPECT_LE(std::abs((open.left + open.right) - (c.work.left + c.work.right)), 1);
      EXPECT_LE(std::abs((open.top + open.bottom) - (c.work.top + c.work.bottom)), 1);
    }
  }
}

TEST(OpeningSize, TheTemplateWhereNothingNeedsMoreRoom) {
  const LayoutRect work = {0, 0, 1920, 1040};
  // Measures of nothing to show, and a layout without Functions.
  OpeningMeasures none;
  none.work_area = work;
  TemplateLayout no_functions = BrowserTemplate();
  no_functions.controls.erase(no_functions.controls.begin() + 6);  // IDC_FUNCTIONS
  ASSERT_EQ(ById(no_functions.controls).count(IDC_FUNCTIONS), 0u);
  for (const auto& [layout, measures] :
       {std::pair{BrowserTemplate(), none}, std::pair{no_functions, MeasuresOn(work)}}) {
    const LayoutRect open = OpeningWindowRect(layout, measures);
    EXPECT_EQ(Width(open) - measures.frame_width, 531);
    EXPECT_EQ(Height(open) - measures.frame_height, 350);
    EXPECT_LE(std::abs((open.left + open.right) - 1920), 1);
  }
}

}  // namespace

namespace {

// A header over each list takes the top of the list's place at every size:
// as wide as the list, right above it, the list that much shorter.
TEST(DialogLayout, EachListsHeaderTakesTheTopOfItsPlace) {
  TemplateLayout without = BrowserTemplate();
  TemplateLayout with = without;
  with.header_height = 17;
  for (const int header : {IDC_PARENTS_HEADER, IDC_FUNCTIONS_HEADER, IDC_CHILDREN_HEADER})
    with.controls.push_back({header, {0, 0, 5, 5}});
  for (const auto& size : {std::pair{531, 350}, std::pair{1000, 700}}) {
    auto plain = ById(LayOutDialog(without, size.first, size.second));
    auto placed = ById(LayOutDialog(with, size.first, size.second));
    const struct {
      int list, header;
    } pairs[] = {{IDC_PARENTS, IDC_PARENTS_HEADER},
                 {IDC_FUNCTIONS, IDC_FUNCTIONS_HEADER},
                 {IDC_CHILDREN, IDC_CHILDREN_HEADER}};
    for (const auto& pair : pairs) {
      const LayoutRect& list = placed[pair.list];
      const LayoutRect& header = placed[pair.header];
      const LayoutRect& alone = plain[pair.list];
      EXPECT_EQ(header.left, alone.left);
      EXPECT_EQ(header.right, alone.right);
      EXPECT_EQ(header.top, alone.top);
      EXPECT_EQ(Height(header), 17);
      EXPECT_EQ(list.top, header.bottom);
      EXPECT_EQ(list.bottom, alone.bottom);
      EXPECT_EQ(Width(list), Width(alone));
    }
  }
}

}  // namespace
