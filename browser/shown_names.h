// Names as the window shows them: whole, or short (Ctrl+N) as calltree-print
// prints them with --short-names, without template arguments and parameter
// lists. The lists, the panels, the find box and the views show names this
// way; the tooltips and the clipboard's "Copy name" keep the whole name.
#pragma once

#include <string>
#include <string_view>

struct Browser;  // browser_state.h

// `name` as the browser shows it now.
std::string ShownName(const Browser& browser, std::string_view name);

// Ctrl+N: shows short names from now on, or whole names again. The lists
// and an open "Functions by time" view draw their names again and the
// panels describe the chosen function and arc with the names as shown.
void ToggleShortNames(Browser& browser);
