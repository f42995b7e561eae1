// The menu that a right click (or Shift+F10) opens on an item of Functions,
// Parents or Children: what can be done with that item, each with its key.
// The window only shows the items and reports the one chosen.
#pragma once

#include <string>
#include <vector>

struct Browser;  // browser_state.h

// One item of the menu; a command of 0 is a separator.
struct ListMenuItem {
  int command = 0;   // IDM_* (control_ids.h)
  std::string text;  // "&" before the mnemonic, "\t" before the key
  bool enabled = true;
  bool checked = false;
};

// A right click on item `position` of list `list_id` (-1: off the items, or
// the keyboard's Shift+F10): the list takes the keyboard and the item is
// chosen as a click would choose it, so the menu's commands act on it.
void OnListRightClick(Browser& browser, int list_id, int position);

// The menu of list `list_id` for its selected item: Follow (Parents and
// Children, enabled where the function has an entry to follow to), Call tree
// from here, Callers of this, Copy name, Find…, Short names (checked while
// shown) and Keys.
std::vector<ListMenuItem> ListMenuItems(Browser& browser, int list_id);

// The menu's command `command`, chosen for list `list_id`: the same as the
// item's key. Returns whether it was one of the menu's.
bool OnListMenuCommand(Browser& browser, int list_id, int command);
