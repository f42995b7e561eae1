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
  // The height of the header over each list (IDC_FUNCTIONS_HEADER ...;
  // made at run time, so the template has none): it takes the top of the
  // list's place, the list that much less.
  int header_height = 0;
};

// Where each control of `at_start` goes in a client area of `width` x
// `height`, in the same order. A size below the template's is laid out as the
// template's (the window does not shrink below it); a control whose id the
// browser does not know stays where it was.
std::vector<PlacedControl> LayOutDialog(const TemplateLayout& at_start, int width, int height);

// What the browser's size at opening is computed from, in pixels.
struct OpeningMeasures {
  int char_width = 0;         // average character width of the lists' font
  int figures_width = 0;      // Functions' figure columns, each with the gap before it
  int list_frame = 0;         // a list's width beyond its items': border and scroll bar
  int frame_width = 0;        // the window's width beyond its client area
  int frame_height = 0;       // and its height
  LayoutRect work_area = {};  // of the monitor the window opens on, in screen coordinates
};

// A name of this many average characters shows whole beside Functions'
// figures at opening, where the screen has room.
inline constexpr int kOpeningNameChars = 40;

// The window's rectangle at opening, in screen coordinates: wide enough that
// an item of Functions shows a name of kOpeningNameChars characters beside
// all its figures (its text stands half a character inside each side), as
// much taller than the template as it is wider; at most 90% of the work area, never smaller than
// the template. Centred in the work area, or at its top left where the template does not fit in it,
// so the caption stays within reach.
LayoutRect OpeningWindowRect(const TemplateLayout& at_start, const OpeningMeasures& measures);
