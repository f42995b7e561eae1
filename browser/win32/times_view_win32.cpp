// The "Functions by time" view under Win32: a top-level window owned by the
// browser, filled by a virtual list view (LVS_OWNERDATA) that asks for each
// cell as it draws it, so a million functions cost no item each. The rows,
// their order and the texts come from times_view.h.
#include "times_view_win32.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "browser_window_win32.h"
#include "dialog_ops_win32.h"
#include "navigation_ops_win32.h"
#include "owned_windows_win32.h"
#include "times_view.h"
#include "unicode_names.h"

namespace {

constexpr const wchar_t* kTimesClass = L"CalltreeFunctionsByTime";
constexpr const wchar_t* kTimesTitle = L"Functions by time";
constexpr int kListId = 100;
constexpr int kFilterLabelId = 101;
constexpr int kFilterId = 102;
constexpr int kWholeCyclesId = 103;
constexpr const wchar_t* kFilterLabel = L"&Filter:";
constexpr const wchar_t* kWholeCyclesLabel = L"&Whole cycles";
// The Name column never narrows below this when the window does.
constexpr int kNarrowestName = 120;
// Column widths in pixels by TimesColumn, and the window's first size.
constexpr int kColumnWidths[kTimesColumnCount] = {70, 70, 60, 100, 420, 80, 80};
constexpr int kWindowWidth = 760;
constexpr int kWindowHeight = 480;

// What the window keeps, in its user data from WM_CREATE to WM_NCDESTROY.
struct TimesWindow {
  HWND dialog = nullptr;        // the browser dialog that owns the view
  Browser* browser = nullptr;   // that dialog's browser, whose Functions the view shows
  HWND list = nullptr;          // the list view
  HWND label = nullptr;         // "Filter:" before the filter box
  HWND filter = nullptr;        // the filter box: part of a name
  HWND whole_cycles = nullptr;  // the "Whole cycles" check box
  TimesView view;               // its rows and their order
  // The column of each list view column. A report view draws its column 0
  // on the left whatever format it is given, so the names are column 0,
  // shown last (LVM_SETCOLUMNORDERARRAY), and the figures the columns after
  // it, right-aligned as gprof prints them, in the order shown.
  std::vector<TimesColumn> columns;
};

// The list view column of `column`, or -1 when it is not shown.
int ColumnIndexOf(const TimesWindow& record, TimesColumn column) {
  const auto found = std::find(record.columns.begin(), record.columns.end(), column);
  return found == record.columns.end() ? -1 : static_cast<int>(found - record.columns.begin());
}
// The column of list view column `index`, if there is one.
std::optional<TimesColumn> ColumnAt(const TimesWindow& record, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= record.columns.size()) return std::nullopt;
  return record.columns[static_cast<std::size_t>(index)];
}

TimesWindow* RecordOf(HWND window) {
  return reinterpret_cast<TimesWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void FitNameColumn(const TimesWindow& record);
void SubclassFilterBox(HWND box);

int SelectedRow(HWND list) {
  return static_cast<int>(
      SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Makes `row` the one selected row (none for -1), scrolled into view unless
// `scroll` is false.
void SelectRow(HWND list, int row, bool scroll = true) {
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Only the row selected is cleared, unless Ctrl+A selected more: for row
  // -1, "every row", Wine's list view visits each of a million rows (most
  // of a second).
  const int old = SelectedRow(list);
  if (SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0) > 1) {
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
  } else if (old >= 0 && old != row) {
    SendMessageW(list, LVM_SETITEMSTATE, old, reinterpret_cast<LPARAM>(&item));
  }
  if (row < 0) return;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  if (scroll) SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
}

// The rows selected, top to bottom: every row after Ctrl+A without asking
// for each of a million.
std::vector<int> SelectedRows(HWND list) {
  const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  const auto selected = static_cast<int>(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0));
  std::vector<int> rows;
  if (selected == count) {
    rows.resize(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) rows[static_cast<std::size_t>(row)] = row;
    return rows;
  }
  for (int row = -1; (row = static_cast<int>(SendMessageW(
                          list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0;) {
    rows.push_back(row);
  }
  return rows;
}

// Ctrl+A: every row selected.
void SelectAllRows(HWND list) {
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED;
  item.state = LVIS_SELECTED;
  SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
}

// The sort arrow on the sorted column's header, none on the others.
void ShowSortArrow(const TimesWindow& record) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(record.list, LVM_GETHEADER, 0, 0));
  const int sorted = ColumnIndexOf(record, record.view.order.column);
  for (int index = 0; index < static_cast<int>(record.columns.size()); ++index) {
    HDITEMW item = {};
    item.mask = HDI_FORMAT;
    SendMessageW(header, HDM_GETITEMW, index, reinterpret_cast<LPARAM>(&item));
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (index == sorted) item.fmt |= record.view.order.descending ? HDF_SORTDOWN : HDF_SORTUP;
    SendMessageW(header, HDM_SETITEMW, index, reinterpret_cast<LPARAM>(&item));
  }
}

// Makes the list view's columns those the view shows now (TimesColumnsShown):
// a comparison that begins or ends adds or takes away the changes.
void SetColumns(TimesWindow& record) {
  std::vector<TimesColumn> wanted = {TimesColumn::kName};
  for (const TimesColumn column : TimesColumnsShown(*record.browser)) {
    if (column != TimesColumn::kName) wanted.push_back(column);
  }
  if (wanted == record.columns) return;
  while (SendMessageW(record.list, LVM_DELETECOLUMN, 0, 0)) {
  }
  record.columns = wanted;
  const int count = static_cast<int>(wanted.size());
  for (int index = 0; index < count; ++index) {
    const TimesColumn column = wanted[static_cast<std::size_t>(index)];
    const std::wstring title = WideFromUtf8(TimesColumnTitle(column));
    LVCOLUMNW entry = {};
    entry.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    entry.fmt = column == TimesColumn::kName ? LVCFMT_LEFT : LVCFMT_RIGHT;
    entry.cx = kColumnWidths[static_cast<int>(column)];
    entry.pszText = const_cast<wchar_t*>(title.c_str());
    entry.iSubItem = index;
    SendMessageW(record.list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&entry));
  }
  // The names last: the figures columns in order, then column 0.
  std::vector<int> order;
  for (int index = 1; index < count; ++index) order.push_back(index);
  order.push_back(0);
  SendMessageW(record.list, LVM_SETCOLUMNORDERARRAY, count, reinterpret_cast<LPARAM>(order.data()));
}

// Shows the functions of Functions, as the logic has just listed them.
void RefillTimesWindow(TimesWindow& record) {
  SelectRow(record.list, -1);
  SetColumns(record);
  FillTimesView(*record.browser, record.view);
  // The list view keeps only the count; it asks for the texts as it draws.
  SendMessageW(record.list, LVM_SETITEMCOUNT, record.view.rows.size(), 0);
  SelectRow(record.list, record.view.rows.empty() ? -1 : 0);
  ShowSortArrow(record);
  FitNameColumn(record);
  InvalidateRect(record.list, nullptr, TRUE);
}

bool Create(HWND window, const CREATESTRUCTW& creation) {
  auto* record = new TimesWindow;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
  // The dialog's own instance data, handed over by ShowTimesView.
  auto& owner = *static_cast<BrowserWindow*>(creation.lpCreateParams);
  record->dialog = owner.port.window();
  record->browser = &owner.browser;
  record->list = CreateWindowExW(
      WS_EX_CLIENTEDGE, WC_LISTVIEWW, nullptr,
      WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA | LVS_SHOWSELALWAYS, 0, 0,
      creation.cx, creation.cy, window, reinterpret_cast<HMENU>(kListId), creation.hInstance,
      nullptr);
  if (!record->list) return false;
  SendMessageW(record->list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
               LVS_EX_FULLROWSELECT);
  record->label =
      CreateWindowExW(0, L"STATIC", kFilterLabel, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 0, 0,
                      window, reinterpret_cast<HMENU>(kFilterLabelId), creation.hInstance, nullptr);
  record->filter = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0,
      0, window, reinterpret_cast<HMENU>(kFilterId), creation.hInstance, nullptr);
  record->whole_cycles = CreateWindowExW(
      0, L"BUTTON", kWholeCyclesLabel, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 0,
      0, 0, window, reinterpret_cast<HMENU>(kWholeCyclesId), creation.hInstance, nullptr);
  if (!record->label || !record->filter || !record->whole_cycles) return false;
  // The browser's own font, so the view reads like the lists beside it.
  const WPARAM font = SendMessageW(record->dialog, WM_GETFONT, 0, 0);
  for (HWND control : {record->list, record->label, record->filter, record->whole_cycles}) {
    SendMessageW(control, WM_SETFONT, font, FALSE);
  }
  SubclassFilterBox(record->filter);
  RefillTimesWindow(*record);
  return true;
}

// A cell the list view is about to draw (or that another program reads).
void AnswerCell(const TimesWindow& record, NMLVDISPINFOW& info) {
  if (!(info.item.mask & LVIF_TEXT) || info.item.cchTextMax <= 0) return;
  const int position = TimesRowPosition(record.view, info.item.iItem);
  const auto& listed = record.browser->navigation.listed;
  std::wstring text;
  const std::optional<TimesColumn> column = ColumnAt(record, info.item.iSubItem);
  if (position >= 0 && static_cast<std::size_t>(position) < listed.size() && column) {
    text = ShownWide(
        TimesCellText(*record.browser, *listed[static_cast<std::size_t>(position)], *column)
            .c_str());
  }
  // The list view's buffer is short (260 characters under Wine): a longer
  // name is cut there, as the column's width cuts it anyway.
  const std::size_t length =
      std::min(text.size(), static_cast<std::size_t>(info.item.cchTextMax) - 1);
  text.copy(info.item.pszText, length);
  info.item.pszText[length] = L'\0';
}

// The list view's own type-ahead, which in a virtual list asks the owner.
LRESULT FindRow(const TimesWindow& record, const NMLVFINDITEMW& find) {
  if (!(find.lvfi.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find.lvfi.psz) return -1;
  return FindTimesRow(*record.browser, record.view, Utf8FromWide(find.lvfi.psz), find.iStart);
}

void SortBy(TimesWindow& record, int index) {
  const std::optional<TimesColumn> column = ColumnAt(record, index);
  if (!column) return;
  const int row =
      OnTimesHeaderClick(*record.browser, record.view, *column, SelectedRow(record.list));
  // The selection stays with its function, and the list shows its first row,
  // what the new order puts on top.
  SelectRow(record.list, row, false);
  SendMessageW(record.list, LVM_ENSUREVISIBLE, 0, FALSE);
  ShowSortArrow(record);
  InvalidateRect(record.list, nullptr, TRUE);
}

// The list view's columns other than Name keep their widths; Name takes
// what the window gains (or loses, down to kNarrowestName).
void FitNameColumn(const TimesWindow& record) {
  RECT inside = {};
  GetClientRect(record.list, &inside);
  int others = 0;
  for (int index = 1; index < static_cast<int>(record.columns.size()); ++index) {
    others += static_cast<int>(SendMessageW(record.list, LVM_GETCOLUMNWIDTH, index, 0));
  }
  const int width = std::max(kNarrowestName, static_cast<int>(inside.right) - others);
  SendMessageW(record.list, LVM_SETCOLUMNWIDTH, 0, width);
}

// The filter's row along the top (its label, the box, the check box), the
// list below it taking the rest.
void LayOut(const TimesWindow& record, int width, int height) {
  HDC dc = GetDC(record.filter);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(record.filter, WM_GETFONT, 0, 0));
  const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  SIZE label = {};
  GetTextExtentPoint32W(dc, L"Filter:", 7, &label);
  SIZE cycles = {};
  GetTextExtentPoint32W(dc, L"Whole cycles", 12, &cycles);
  if (old) SelectObject(dc, old);
  ReleaseDC(record.filter, dc);
  const int gap = 6;
  const int row = static_cast<int>(metrics.tmHeight) + 8;
  const int check_width = static_cast<int>(cycles.cx) + GetSystemMetrics(SM_CXMENUCHECK) + 12;
  const int box_left = gap + static_cast<int>(label.cx) + gap;
  const int box_right = std::max(box_left + 40, width - gap - check_width - gap);
  MoveWindow(record.label, gap, gap + 3, static_cast<int>(label.cx) + 2, row - 6, TRUE);
  MoveWindow(record.filter, box_left, gap, box_right - box_left, row, TRUE);
  MoveWindow(record.whole_cycles, box_right + gap, gap, check_width, row, TRUE);
  const int top = row + 2 * gap;
  MoveWindow(record.list, 0, top, width, std::max(0, height - top), TRUE);
  FitNameColumn(record);
}

// The filter box or the check box changed: the rows they keep, the
// selection staying with its function where it is kept, else on the first.
void ApplyFilter(TimesWindow& record) {
  std::vector<wchar_t> typed(static_cast<std::size_t>(GetWindowTextLengthW(record.filter)) + 1);
  GetWindowTextW(record.filter, typed.data(), static_cast<int>(typed.size()));
  const bool whole_cycles = SendMessageW(record.whole_cycles, BM_GETCHECK, 0, 0) == BST_CHECKED;
  const int row = SetTimesFilter(*record.browser, record.view, Utf8FromWide(typed.data()),
                                 whole_cycles, SelectedRow(record.list));
  SelectRow(record.list, -1);
  SendMessageW(record.list, LVM_SETITEMCOUNT, record.view.rows.size(), 0);
  SelectRow(record.list, row >= 0 ? row : record.view.rows.empty() ? -1 : 0);
  InvalidateRect(record.list, nullptr, TRUE);
}

// Ctrl+C: the selected rows as tab-separated text, with a header line.
void CopyRows(const TimesWindow& record) {
  win32::CopyToClipboard(record.dialog,
                         TimesCopyText(*record.browser, record.view, SelectedRows(record.list)));
}

// The filter box's keys: no dialog manager moves the focus in this window,
// so Tab, Enter and the Down arrow go on to the list, and Escape closes the
// view as in the list. Its own procedure is kept in its user data.
LRESULT CALLBACK FilterBoxProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  const auto own = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(box, GWLP_USERDATA));
  HWND window = GetParent(box);
  if (message == WM_KEYDOWN && (wparam == VK_TAB || wparam == VK_RETURN || wparam == VK_DOWN)) {
    if (TimesWindow* record = RecordOf(window)) SetFocus(record->list);
    return 0;
  }
  if (message == WM_KEYDOWN && wparam == VK_ESCAPE) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    return 0;
  }
  // The characters of those keys would only ring the bell.
  if (message == WM_CHAR && (wparam == L'\t' || wparam == L'\r' || wparam == 0x1B)) return 0;
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
  }
  return CallWindowProcW(own, box, message, wparam, lparam);
}

void SubclassFilterBox(HWND box) {
  const LONG_PTR own =
      SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FilterBoxProc));
  SetWindowLongPtrW(box, GWLP_USERDATA, own);
}

// The modal loop of the browser calls IsDialogMessage for its own dialog
// only, so no dialog manager turns Enter and Escape into commands here: the
// list view reports them as it takes them (LVN_KEYDOWN).
LRESULT AnswerList(HWND window, TimesWindow& record, NMHDR& header) {
  switch (header.code) {
    case LVN_GETDISPINFOW: AnswerCell(record, reinterpret_cast<NMLVDISPINFOW&>(header)); return 0;
    case LVN_ODFINDITEMW: return FindRow(record, reinterpret_cast<NMLVFINDITEMW&>(header));
    case LVN_COLUMNCLICK: SortBy(record, reinterpret_cast<NMLISTVIEW&>(header).iSubItem); return 0;
    case NM_DBLCLK: {
      const int row = reinterpret_cast<NMITEMACTIVATE&>(header).iItem;
      if (row >= 0) ChooseTimesRow(*record.browser, record.view, row);
      return 0;
    }
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<NMLVKEYDOWN&>(header).wVKey;
      const bool control = GetKeyState(VK_CONTROL) < 0;
      if (key == VK_RETURN) ChooseTimesRow(*record.browser, record.view, SelectedRow(record.list));
      if (key == 'A' && control) SelectAllRows(record.list);
      if (key == 'C' && control) CopyRows(record);
      if (key == VK_TAB) SetFocus(record.filter);
      // Closed once the list view is out of its key handler.
      if (key == VK_ESCAPE) PostMessageW(window, WM_CLOSE, 0, 0);
      return 0;
    }
    default: return 0;
  }
}

LRESULT HandleTimesMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  TimesWindow* record = RecordOf(window);
  switch (message) {
    case WM_CREATE: return Create(window, *reinterpret_cast<CREATESTRUCTW*>(lparam)) ? 0 : -1;
    case WM_SIZE:
      if (record && record->list) LayOut(*record, LOWORD(lparam), HIWORD(lparam));
      return 0;
    case WM_COMMAND:
      if (record && ((LOWORD(wparam) == kFilterId && HIWORD(wparam) == EN_CHANGE) ||
                     (LOWORD(wparam) == kWholeCyclesId && HIWORD(wparam) == BN_CLICKED))) {
        ApplyFilter(*record);
      }
      return 0;
    case WM_SETFOCUS:
      if (record && record->list) SetFocus(record->list);
      return 0;
    case WM_NOTIFY:
      if (record && reinterpret_cast<NMHDR*>(lparam)->idFrom == kListId) {
        return AnswerList(window, *record, *reinterpret_cast<NMHDR*>(lparam));
      }
      return 0;
    case WM_NOTIFYFORMAT:
      // The list view's notifications in their wide form (LVN_GETDISPINFOW).
      return NFR_UNICODE;
    case WM_NCDESTROY:
      delete record;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
    default: break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK TimesProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // As in the browser's procedure: no exception may unwind through the window system.
  try {
    return HandleTimesMessage(window, message, wparam, lparam);
  } catch (const std::bad_alloc&) {
    // The view is owned by the browser dialog, which owns the message box too.
    QuitShowingOutOfMemoryIn(GetWindow(window, GW_OWNER));
  }
}

}  // namespace

namespace win32 {

void ShowTimesView(BrowserWindow& owner) {
  HWND browser = owner.port.window();
  if (HWND open = FindOwnedWindow(browser, kTimesClass)) {
    if (IsIconic(open)) ShowWindow(open, SW_RESTORE);
    SetForegroundWindow(open);
    return;
  }
  HINSTANCE instance = owner.instance;
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  if (!RegisterOwnedWindowClass(instance, kTimesClass, TimesProc, COLOR_WINDOW)) {
    RingBell();
    return;
  }
  // Owned by the browser: it stays above it, goes with it and ends with it.
  // Beside the browser, on its monitor, rather than where the system puts
  // new windows (the screen's top left corner under Wine).
  RECT frame = {};
  GetWindowRect(browser, &frame);
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(browser, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  const TimesRect placed = TimesViewPlacement({frame.left, frame.top, frame.right, frame.bottom},
                                              {work.left, work.top, work.right, work.bottom},
                                              kWindowWidth, kWindowHeight);
  HWND window = CreateWindowExW(0, kTimesClass, kTimesTitle, WS_OVERLAPPEDWINDOW, placed.left,
                                placed.top, placed.right - placed.left, placed.bottom - placed.top,
                                browser, nullptr, instance, &owner);
  if (!window) {
    RingBell();
    return;
  }
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
}

void RedrawTimesView(HWND dialog) {
  HWND window = FindOwnedWindow(dialog, kTimesClass);
  if (TimesWindow* record = window ? RecordOf(window) : nullptr) {
    InvalidateRect(record->list, nullptr, TRUE);
  }
}

void RefillTimesView(HWND dialog) {
  HWND window = FindOwnedWindow(dialog, kTimesClass);
  if (!window) return;
  if (TimesWindow* record = RecordOf(window)) RefillTimesWindow(*record);
}

}  // namespace win32
