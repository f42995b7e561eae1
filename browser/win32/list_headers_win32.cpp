#include "list_headers_win32.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "browser_window_win32.h"
#include "control_ids.h"
#include "list_drawing_win32.h"
#include "list_order.h"
#include "unicode_names.h"

namespace {

struct ListHeader {
  int list_id;
  int header_id;
};

constexpr ListHeader kHeaders[] = {{IDC_PARENTS, IDC_PARENTS_HEADER},
                                   {IDC_FUNCTIONS, IDC_FUNCTIONS_HEADER},
                                   {IDC_CHILDREN, IDC_CHILDREN_HEADER}};

int HeaderIdOf(int list_id) {
  for (const ListHeader& pair : kHeaders) {
    if (pair.list_id == list_id) return pair.header_id;
  }
  return 0;
}

int ListIdOf(UINT_PTR header_id) {
  for (const ListHeader& pair : kHeaders) {
    if (static_cast<UINT_PTR>(pair.header_id) == header_id) return pair.list_id;
  }
  return 0;
}

// One item of a header: the column it names and where it stands in the
// header's client area.
struct HeaderCell {
  ListColumn column;
  int left;
  int right;
};

// The items of the header over `list`: the name from the left edge to the
// middle of the gap before the first figure shown, each figure from the
// middle of the gap before it to the middle of the gap after it, the last
// to the list's client edge (the scroll bar's part stays blank). Columns
// that do not fit beside the name, as the items leave them out, have none.
std::vector<HeaderCell> HeaderCells(const BrowserWindow& window, HWND list, HWND header,
                                    int list_id) {
  const std::vector<ListColumn> columns = ListColumnsOf(window.browser, list_id);
  const FigureCells cells = MeasureFigureCells(window.browser, list, list_id);
  RECT client;
  GetClientRect(list, &client);
  // The list's client area in the header's coordinates: past the list's border.
  POINT origin = {0, 0};
  MapWindowPoints(list, header, &origin, 1);
  const int half_gap = cells.gap / 2;
  const int shown = std::min(cells.shown, static_cast<int>(columns.size()) - 1);
  const int name_right =
      shown > 0 ? origin.x + cells.left[0] - half_gap : origin.x + static_cast<int>(client.right);
  std::vector<HeaderCell> result;
  result.push_back({ListColumn::kName, 0, name_right});
  for (int i = 0; i < shown; ++i) {
    const int left = origin.x + cells.left[i] - half_gap;
    const int right = i + 1 < shown ? origin.x + cells.left[i + 1] - half_gap
                                    : origin.x + static_cast<int>(client.right);
    result.push_back({columns[static_cast<std::size_t>(i)], left, right});
  }
  return result;
}

void SetHeaderItem(HWND header, int index, const HeaderCell& cell, const ListSort& sort) {
  std::wstring text = WideFromUtf8(ListColumnTitle(cell.column));
  HDITEMW item = {};
  item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT | HDI_LPARAM;
  item.cxy = std::max(cell.right - cell.left, 0);
  item.pszText = text.data();
  item.cchTextMax = static_cast<int>(text.size());
  item.fmt = HDF_STRING | (cell.column == ListColumn::kName ? HDF_LEFT : HDF_RIGHT);
  if (sort.column == cell.column) item.fmt |= sort.descending ? HDF_SORTDOWN : HDF_SORTUP;
  item.lParam = static_cast<LPARAM>(cell.column);
  SendMessageW(header, HDM_SETITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

void AddListHeaders(HWND dialog) {
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&classes);
  const LPARAM font = SendMessageW(dialog, WM_GETFONT, 0, 0);
  const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
  for (const ListHeader& pair : kHeaders) {
    RECT area;
    GetWindowRect(GetDlgItem(dialog, pair.list_id), &area);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
    // No tab stop: the keyboard sorts nothing, and Tab keeps to the lists
    // and buttons.
    HWND header = CreateWindowExW(
        0, WC_HEADERW, nullptr, WS_CHILD | WS_VISIBLE | HDS_HORZ | HDS_BUTTONS, area.left, area.top,
        area.right - area.left, 0, dialog,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(pair.header_id)), instance, nullptr);
    if (!header) continue;
    SendMessageW(header, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
    // Above the group box that frames the list, which would paint over it.
    SetWindowPos(header, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

int ListHeaderHeight(HWND dialog) {
  HWND header = GetDlgItem(dialog, IDC_FUNCTIONS_HEADER);
  if (!header) return 0;
  RECT bounds = {0, 0, 1000, 1000};
  WINDOWPOS position = {};
  HDLAYOUT layout = {&bounds, &position};
  if (!SendMessageW(header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout))) return 0;
  return position.cy;
}

void ShowListHeader(BrowserWindow& window, int list_id) {
  HWND dialog = window.port.window();
  const int header_id = HeaderIdOf(list_id);
  HWND header = dialog && header_id != 0 ? GetDlgItem(dialog, header_id) : nullptr;
  HWND list = window.port.Control(list_id);
  if (!header || !list) return;
  const std::vector<HeaderCell> cells = HeaderCells(window, list, header, list_id);
  const auto wanted = static_cast<int>(cells.size());
  // Items are added or removed at the end only, and set in place: a click's
  // notification sorts the list, and its header's items stay while it
  // finishes the click.
  int count = static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
  while (count > wanted) SendMessageW(header, HDM_DELETEITEM, static_cast<WPARAM>(--count), 0);
  while (count < wanted) {
    HDITEMW blank = {};
    blank.mask = HDI_WIDTH;
    SendMessageW(header, HDM_INSERTITEMW, static_cast<WPARAM>(count++),
                 reinterpret_cast<LPARAM>(&blank));
  }
  const ListSort& sort = SortOf(window.browser, list_id);
  for (int i = 0; i < wanted; ++i)
    SetHeaderItem(header, i, cells[static_cast<std::size_t>(i)], sort);
}

void ShowListHeaders(BrowserWindow& window) {
  for (const ListHeader& pair : kHeaders) ShowListHeader(window, pair.list_id);
}

bool AnswerListHeaderNotification(BrowserWindow& window, NMHDR* notification) {
  const int list_id = ListIdOf(notification->idFrom);
  if (list_id == 0) return false;
  switch (notification->code) {
    // Two clicks in quick succession come as a click and a double-click:
    // the second reverses the order as a click would.
    case HDN_ITEMCLICKW:
    case HDN_ITEMCLICKA:
    case HDN_ITEMDBLCLICKW:
    case HDN_ITEMDBLCLICKA: {
      const auto* click = reinterpret_cast<const NMHEADERW*>(notification);
      HDITEMW item = {};
      item.mask = HDI_LPARAM;
      if (!SendMessageW(notification->hwndFrom, HDM_GETITEMW, static_cast<WPARAM>(click->iItem),
                        reinterpret_cast<LPARAM>(&item))) {
        return true;
      }
      OnListHeaderClick(window.browser, list_id, static_cast<ListColumn>(item.lParam));
      return true;
    }
    case HDN_BEGINTRACKW:
    case HDN_BEGINTRACKA:
    case HDN_DIVIDERDBLCLICKW:
    case HDN_DIVIDERDBLCLICKA:
      // The columns stand where the figures are drawn.
      SetWindowLongPtrW(window.port.window(), DWLP_MSGRESULT, TRUE);
      return true;
    default: return false;
  }
}
