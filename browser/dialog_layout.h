// Where the controls of the browser go when its window is resized: the three
// lists and their group boxes share the width and take the height, the two
// panels move down and share the width, the buttons stay along the bottom,
// spread as in the template. A plain function of the sizes, in whatever unit
// the caller measures (pixels under Win32).
#pragma once

#include <vector>

struct LayoutRect {
  int left, top, right, bottom;
};

struct PlacedControl {
  int id;           // control id (control_ids.h)
  LayoutRect rect;  // in the dialog's client area
};

// The dialog as created from its template: its client size and where each
// control was placed.
struct TemplateLayout {
  int width = 0;
  int height = 0;
  std::vector<PlacedControl> controls;
};

// Where each control of `at_start` goes in a client area of `width` x
// `height`, in the same order. A size below the template's is laid out as the
// template's (the window does not shrink below it); a control whose id the
// browser does not know stays where it was.
std::vector<PlacedControl> LayOutDialog(const TemplateLayout& at_start, int width, int height);
