// Whole or short names in the window, and the toggle between them.
#include "shown_names.h"

#include "browser_state.h"
#include "list_events.h"
#include "short_names.h"

std::string ShownName(const Browser& browser, std::string_view name) {
  if (!browser.short_names) return std::string(name);
  return ShortTextName(name);
}

void ToggleShortNames(Browser& browser) {
  browser.short_names = !browser.short_names;
  // The list boxes keep the whole names (type-ahead, screen readers); only
  // what is drawn changes, so nothing is refilled and the selections stay.
  browser.port.RedrawListFigures();
  OnDialogResized(browser);
}
