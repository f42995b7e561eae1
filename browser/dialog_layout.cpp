#include "dialog_layout.h"

#include <algorithm>

#include "control_ids.h"

namespace {

// A row of cells that shares `extra` width in proportion to the cells'
// widths in the template: cell `i` moves right by `shift` and widens by
// `grow`.
struct Share {
  int shift;
  int grow;
};

Share ShareOf(int extra, const int* widths, int cells, int i) {
  long long total = 0;
  long long before = 0;
  for (int j = 0; j < cells; ++j) {
    total += widths[j];
    if (j < i) before += widths[j];
  }
  if (total <= 0) return {0, 0};
  const auto at = [&](long long width) { return static_cast<int>(extra * width / total); };
  return {at(before), at(before + widths[i]) - at(before)};
}

int Width(const LayoutRect& rect) { return rect.right - rect.left; }

const LayoutRect* Find(const TemplateLayout& layout, int id) {
  for (const PlacedControl& control : layout.controls) {
    if (control.id == id) return &control.rect;
  }
  return nullptr;
}

// A row of cells, each a group box and what it frames; a cell's share of
// the extra width is its group box's width times its weight. `tall` cells
// take the extra height, the others move down by it.
struct Row {
  int frames[3];
  int contents[3];
  int weights[3];
  int cells;
  bool tall;
};

// Functions, with a name and four figures on each line, takes half of the
// extra width; Parents and Children, with two figures each, a quarter each.
const Row kRows[] = {
    {{IDC_PARENTS_GROUP, IDC_FUNCTIONS_GROUP, IDC_CHILDREN_GROUP},
     {IDC_PARENTS, IDC_FUNCTIONS, IDC_CHILDREN},
     {1, 2, 1},
     3,
     true},
    {{IDC_FUNCTION_PANEL, IDC_ARC_PANEL, 0},
     {IDC_FUNCTION_TEXT, IDC_ARC_TEXT, 0},
     {1, 1, 0},
     2,
     false},
};

const int kButtons[] = {IDC_OPEN_FILE, IDC_RUN, IDC_CLOSE_FILE, IDC_EXIT};

// Moves `rect`, of control `id`, to where it goes; a control of no row and
// no button stays.
void Place(const TemplateLayout& at_start, int extra_width, int extra_height, int id,
           LayoutRect& rect) {
  for (const Row& row : kRows) {
    int widths[3] = {};
    for (int i = 0; i < row.cells; ++i) {
      const LayoutRect* frame = Find(at_start, row.frames[i]);
      widths[i] = frame ? Width(*frame) * row.weights[i] : 0;
    }
    for (int i = 0; i < row.cells; ++i) {
      if (id != row.frames[i] && id != row.contents[i]) continue;
      const Share share = ShareOf(extra_width, widths, row.cells, i);
      rect.left += share.shift;
      rect.right += share.shift + share.grow;
      if (row.tall) {
        rect.bottom += extra_height;
        // The template's lists reach below their group boxes (a list box of
        // integral height used to shrink into them): a list stays inside its
        // frame, as far from its bottom as from its sides.
        const LayoutRect* frame = Find(at_start, row.frames[i]);
        if (frame && id == row.contents[i]) {
          rect.bottom = std::min(
              rect.bottom, frame->bottom + extra_height - (rect.left - share.shift - frame->left));
        }
      } else {
        rect.top += extra_height;
        rect.bottom += extra_height;
      }
      return;
    }
  }
  for (const int button : kButtons) {
    if (id != button) continue;
    // Each button keeps its centre at the same fraction of the width.
    const long long centre = (rect.left + rect.right) / 2;
    const int shift =
        at_start.width > 0 ? static_cast<int>(extra_width * centre / at_start.width) : 0;
    rect.left += shift;
    rect.right += shift;
    rect.top += extra_height;
    rect.bottom += extra_height;
    return;
  }
}

// Each list's header, where there is one, takes the top of the list's place.
void PlaceHeaders(std::vector<PlacedControl>& placed, int header_height) {
  const struct {
    int list;
    int header;
  } kHeaders[] = {{IDC_FUNCTIONS, IDC_FUNCTIONS_HEADER},
                  {IDC_CHILDREN, IDC_CHILDREN_HEADER},
                  {IDC_PARENTS, IDC_PARENTS_HEADER}};
  const auto find = [&placed](int id) -> LayoutRect* {
    for (PlacedControl& control : placed) {
      if (control.id == id) return &control.rect;
    }
    return nullptr;
  };
  for (const auto& pair : kHeaders) {
    LayoutRect* list = find(pair.list);
    LayoutRect* header = find(pair.header);
    if (!list || !header) continue;
    const int height = std::min(std::max(header_height, 0), list->bottom - list->top);
    *header = {list->left, list->top, list->right, list->top + height};
    list->top += height;
  }
}

}  // namespace

std::vector<PlacedControl> LayOutDialog(const TemplateLayout& at_start, int width, int height) {
  const int extra_width = std::max(0, width - at_start.width);
  const int extra_height = std::max(0, height - at_start.height);
  std::vector<PlacedControl> placed = at_start.controls;
  for (PlacedControl& control : placed) {
    Place(at_start, extra_width, extra_height, control.id, control.rect);
  }
  PlaceHeaders(placed, at_start.header_height);
  return placed;
}

namespace {

// The width of the Functions list in a client area `width` wide.
int FunctionsWidthAt(const TemplateLayout& at_start, int width) {
  for (const PlacedControl& control : LayOutDialog(at_start, width, at_start.height)) {
    if (control.id == IDC_FUNCTIONS) return Width(control.rect);
  }
  return 0;
}

// Where a window `size` long starts in a work area from `low` to `high`.
int Centred(int low, int high, int size) {
  return size >= high - low ? low : low + (high - low - size) / 2;
}

}  // namespace

LayoutRect OpeningWindowRect(const TemplateLayout& at_start, const OpeningMeasures& measures) {
  const LayoutRect& work = measures.work_area;
  const int char_width = std::max(0, measures.char_width);
  // A name of kOpeningNameChars before the figures, and half a character of
  // margin on each side: an item with room for such a name has room for all
  // its figures (the drawing keeps fewer characters of a name beside them).
  const long long wanted = static_cast<long long>(kOpeningNameChars) * char_width +
                           std::max(0, measures.figures_width) + char_width +
                           std::max(0, measures.list_frame);
  // At most 90% of the work area, as a client area; never below the template.
  const int widest =
      std::max(at_start.width, static_cast<int>(Width(work) * 9LL / 10) - measures.frame_width);
  const int tallest =
      std::max(at_start.height,
               static_cast<int>((work.bottom - work.top) * 9LL / 10) - measures.frame_height);
  // The smallest width whose Functions list is `wanted` wide, the widest
  // where none is: the list widens with the window, so a bisection finds it.
  // Without a Functions list there is nothing to make room for.
  int low = at_start.width;
  int high = FunctionsWidthAt(at_start, low) > 0 ? widest : low;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (FunctionsWidthAt(at_start, middle) >= wanted) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  const int width = low;
  // As much taller as wider, within the work area.
  const long long in_proportion =
      at_start.width > 0 ? static_cast<long long>(at_start.height) * width / at_start.width : 0;
  const int height =
      std::max(at_start.height, static_cast<int>(std::min<long long>(tallest, in_proportion)));
  const int window_width = width + measures.frame_width;
  const int window_height = height + measures.frame_height;
  const int left = Centred(work.left, work.right, window_width);
  const int top = Centred(work.top, work.bottom, window_height);
  return {left, top, left + window_width, top + window_height};
}
