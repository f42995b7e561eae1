/*
 * Opens the context menu of one of the three lists and carries out the choice. The browser logic
 * hears of the right click first, then supplies the menu's items, and gets the chosen command once
 * the menu has closed. Screen coordinates are used throughout, except while a list is asked about
 * its items.
 */
#include "list_menu_win32.h"

#include <string>

#include "browser_window_win32.h"
#include "control_ids.h"
#include "list_menu.h"
#include "unicode_names.h"

namespace {

bool IsBrowserList(int control_id) {
  return control_id == IDC_FUNCTIONS || control_id == IDC_PARENTS || control_id == IDC_CHILDREN;
}

// The item of `list` under screen point `at`, -1 below the last one.
int ItemAt(HWND list, POINT at) {
  ScreenToClient(list, &at);
  const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(at.x, at.y));
  return HIWORD(hit) != 0 ? -1 : LOWORD(hit);
}

// Where the keyboard's menu opens: at the selected item, else the list's corner.
POINT KeyboardMenuPoint(HWND list) {
  RECT area = {};
  const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
  if (selected == LB_ERR ||
      SendMessageW(list, LB_GETITEMRECT, selected, reinterpret_cast<LPARAM>(&area)) == LB_ERR) {
    // Collapsed to its top edge, the client area gives the point (8, 0), just inside the list's
    // top left corner.
    GetClientRect(list, &area);
    area.bottom = area.top;
  }
  POINT at = {area.left + 8, area.bottom};
  ClientToScreen(list, &at);
  return at;
}

}  // namespace

void ShowListMenu(BrowserWindow& window, HWND control, LPARAM point) {
  const int list_id = GetDlgCtrlID(control);
  if (!IsBrowserList(list_id)) return;
  const bool from_keyboard = point == static_cast<LPARAM>(-1);
  // The halves are signed: on a monitor left of the primary one x can be -20, which LOWORD alone
  // would give as 65516.
  POINT at = {static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
  if (from_keyboard) {
    // -1 stands for no item under the pointer, as for a click below the last one.
    OnListRightClick(window.browser, list_id, -1);
    at = KeyboardMenuPoint(control);
  } else {
    OnListRightClick(window.browser, list_id, ItemAt(control, at));
  }
  HMENU menu = CreatePopupMenu();
  if (!menu) return;
  for (const ListMenuItem& item : ListMenuItems(window.browser, list_id)) {
    // Command 0 marks a separator, so it can't clash with the 0 that TrackPopupMenu returns when
    // nothing is chosen.
    if (item.command == 0) {
      AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    const UINT flags = MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED) |
                       (item.checked ? MF_CHECKED : MF_UNCHECKED);
    AppendMenuW(menu, flags, static_cast<UINT_PTR>(item.command), WideFromUtf8(item.text).c_str());
  }
  // The command comes back here rather than as WM_COMMAND, so it is carried
  // out for this list.
  const int command = static_cast<int>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, at.x,
                     at.y, 0, window.port.window(), nullptr));
  DestroyMenu(menu);
  if (command != 0) OnListMenuCommand(window.browser, list_id, command);
}
