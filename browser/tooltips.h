// What the tooltips of the lists and panels say: the gprof index that tells
// apart two static functions of one name, the calls and the times of the
// function's entry, then the whole name, which the lists may cut.
#pragma once

#include <string>

struct Browser;  // browser_state.h

// The tip of item `position` of Functions, Parents or Children; "" for none.
std::string ListItemTip(const Browser& browser, int list_id, int position);

// The tip of IDC_FUNCTION_PANEL (the chosen function) or 202 (the parent or child
// selected); "" when the panel describes no function.
std::string PanelTip(const Browser& browser, int panel_id);
