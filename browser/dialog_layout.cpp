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

// A row of cells, each a group box (whose width weighs its share) and what
// it frames; `tall` cells take the extra height, the others move down by it.
struct Row {
  int frames[3];
  int contents[3];
  int cells;
  bool tall;
};

const Row kRows[] = {
    {{IDC_PARENTS_GROUP, IDC_FUNCTIONS_GROUP, IDC_CHILDREN_GROUP},
     {IDC_PARENTS, IDC_FUNCTIONS, IDC_CHILDREN},
     3,
     true},
    {{IDC_FUNCTION_PANEL, IDC_ARC_PANEL, 0}, {IDC_FUNCTION_TEXT, IDC_ARC_TEXT, 0}, 2, false},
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
      widths[i] = frame ? Width(*frame) : 0;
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

}  // namespace

std::vector<PlacedControl> LayOutDialog(const TemplateLayout& at_start, int width, int height) {
  const int extra_width = std::max(0, width - at_start.width);
  const int extra_height = std::max(0, height - at_start.height);
  std::vector<PlacedControl> placed = at_start.controls;
  for (PlacedControl& control : placed) {
    Place(at_start, extra_width, extra_height, control.id, control.rect);
  }
  return placed;
}
