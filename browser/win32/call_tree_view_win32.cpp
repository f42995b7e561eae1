// The call tree view under Win32: a top-level window owned by the browser,
// a line saying what is hidden over a virtual list view (LVS_OWNERDATA) that
// asks for each cell as it draws it. The rows, what the keys do and the
// texts come from call_tree_view.h; this file only passes keys and clicks
// on and shows the result.
#include "call_tree_view_win32.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <new>
#include <string>
#include <utility>

#include "browser_window_win32.h"
#include "call_tree_view.h"
#include "dialog_ops_win32.h"
#include "navigation_ops_win32.h"
#include "owned_windows_win32.h"
#include "unicode_names.h"

namespace {

constexpr const wchar_t* kTreeClass = L"CalltreeCallTreeView";
constexpr int kListId = 100;
constexpr int kHintId = 101;
// Column widths in pixels by CallTreeColumn, and the window's first size and
// its place over the browser's top left corner.
constexpr int kColumnWidths[kCallTreeColumnCount] = {400, 70, 70, 70, 80};
constexpr int kWindowWidth = 740;
constexpr int kWindowHeight = 480;
constexpr int kOffsetFromBrowser = 40;
// The hidden line's height and margin in pixels.
constexpr int kHintHeight = 18;
constexpr int kHintMargin = 4;

// What the window keeps, in its user data from WM_CREATE to WM_NCDESTROY.
struct TreeWindow {
  HWND dialog = nullptr;       // the browser dialog that owns the view
  Browser* browser = nullptr;  // that dialog's browser, whose report the view shows
  HWND list = nullptr;         // the list view
  HWND hint = nullptr;         // the line saying what is hidden
  CallTreeView view;           // its rows
};

// What ShowCallTreeView hands to WM_CREATE.
struct TreeCreation {
  BrowserWindow* owner;
  CallTreeView* view;
};

TreeWindow* RecordOf(HWND window) {
  return reinterpret_cast<TreeWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

int SelectedRow(HWND list) {
  return static_cast<int>(
      SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// Clears the row selected (row -1 for "every row" makes Wine's list view
// visit each row), then selects `row`, if any, and scrolls it into view.
void SelectRow(HWND list, int row) {
  LVITEMW item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  const int old = SelectedRow(list);
  if (old >= 0 && old != row) {
    SendMessageW(list, LVM_SETITEMSTATE, old, reinterpret_cast<LPARAM>(&item));
  }
  if (row < 0) return;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
}

void ShowSortArrow(const TreeWindow& record) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(record.list, LVM_GETHEADER, 0, 0));
  const int sorted = static_cast<int>(record.view.order.column);
  for (int index = 0; index < kCallTreeColumnCount; ++index) {
    HDITEMW item = {};
    item.mask = HDI_FORMAT;
    SendMessageW(header, HDM_GETITEMW, index, reinterpret_cast<LPARAM>(&item));
    item.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (index == sorted) item.fmt |= record.view.order.descending ? HDF_SORTDOWN : HDF_SORTUP;
    SendMessageW(header, HDM_SETITEMW, index, reinterpret_cast<LPARAM>(&item));
  }
}

// Shows the view's rows as they are now, `row` selected.
void ShowRows(TreeWindow& record, int row) {
  SelectRow(record.list, -1);
  SendMessageW(record.list, LVM_SETITEMCOUNT, record.view.rows.size(), LVSICF_NOSCROLL);
  SelectRow(record.list, row);
  SetWindowTextW(record.hint,
                 ShownWide(CallTreeHiddenText(*record.browser, record.view).c_str()).c_str());
  ShowSortArrow(record);
  InvalidateRect(record.list, nullptr, TRUE);
}

// A new tree in the window: the caption says what it is of.
void ShowTree(HWND window, TreeWindow& record, CallTreeView&& view) {
  record.view = std::move(view);
  SetWindowTextW(window, ShownWide(CallTreeCaption(record.view).c_str()).c_str());
  ShowRows(record, record.view.rows.empty() ? -1 : 0);
}

void ApplyKey(HWND window, CallTreeKey key) {
  TreeWindow* record = RecordOf(window);
  if (!record) return;
  const int row = OnCallTreeKey(*record->browser, record->view, key, SelectedRow(record->list));
  // Choosing in the browser leaves the rows as they were, and the view
  // may meanwhile have been closed with its report.
  if (key == CallTreeKey::kChoose || RecordOf(window) != record) return;
  ShowRows(*record, row);
}

bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

// The list view's own procedure is kept in its user data while subclassed.
LRESULT CallListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(list, GWLP_USERDATA));
  return CallWindowProcW(proc, list, message, wparam, lparam);
}

// The keys of the tree, taken before the list view, which would scroll
// sideways on Left and Right. "+", "-" and "*" come as characters, from the
// number pad and the main keys alike.
LRESULT HandleListMessage(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND window = GetParent(list);
  switch (message) {
    case WM_KEYDOWN:
      switch (wparam) {
        case VK_RIGHT: ApplyKey(window, CallTreeKey::kOpen); return 0;
        case VK_LEFT: ApplyKey(window, CallTreeKey::kClose); return 0;
        case VK_RETURN: ApplyKey(window, CallTreeKey::kChoose); return 0;
        case 'H':
          ApplyKey(window, ShiftDown() ? CallTreeKey::kShowHidden : CallTreeKey::kHide);
          return 0;
        case VK_ESCAPE:
          // Closed once the list view is out of its key handler.
          PostMessageW(window, WM_CLOSE, 0, 0);
          return 0;
        default: break;
      }
      break;
    case WM_CHAR:
      if (wparam == L'+') ApplyKey(window, CallTreeKey::kOpen);
      if (wparam == L'-') ApplyKey(window, CallTreeKey::kClose);
      if (wparam == L'*') ApplyKey(window, CallTreeKey::kHottestPath);
      // The list view's own type-ahead would jump to rows by their indent.
      return 0;
    case WM_NCDESTROY: {
      const LRESULT result = CallListProc(list, message, wparam, lparam);
      SetWindowLongPtrW(list, GWLP_WNDPROC, GetWindowLongPtrW(list, GWLP_USERDATA));
      return result;
    }
    default: break;
  }
  return CallListProc(list, message, wparam, lparam);
}

LRESULT CALLBACK ListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  // No exception may unwind through the window system.
  try {
    return HandleListMessage(list, message, wparam, lparam);
  } catch (const std::bad_alloc&) {
    QuitShowingOutOfMemoryIn(GetWindow(GetParent(list), GW_OWNER));
  }
}

void SetColumns(HWND list) {
  for (int index = 0; index < kCallTreeColumnCount; ++index) {
    const auto column = static_cast<CallTreeColumn>(index);
    const std::wstring title = WideFromUtf8(CallTreeColumnTitle(column));
    LVCOLUMNW entry = {};
    entry.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    entry.fmt = column == CallTreeColumn::kName ? LVCFMT_LEFT : LVCFMT_RIGHT;
    entry.cx = kColumnWidths[index];
    entry.pszText = const_cast<wchar_t*>(title.c_str());
    entry.iSubItem = index;
    SendMessageW(list, LVM_INSERTCOLUMNW, index, reinterpret_cast<LPARAM>(&entry));
  }
}

void LayOut(const TreeWindow& record, int width, int height) {
  MoveWindow(record.hint, kHintMargin, kHintMargin, std::max(0, width - 2 * kHintMargin),
             kHintHeight, TRUE);
  const int top = kHintHeight + 2 * kHintMargin;
  MoveWindow(record.list, 0, top, width, std::max(0, height - top), TRUE);
}

bool Create(HWND window, const CREATESTRUCTW& creation) {
  auto* record = new TreeWindow;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
  const auto& handed = *static_cast<TreeCreation*>(creation.lpCreateParams);
  record->dialog = handed.owner->port.window();
  record->browser = &handed.owner->browser;
  record->hint =
      CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, 0, 0, 0,
                      window, reinterpret_cast<HMENU>(kHintId), creation.hInstance, nullptr);
  record->list = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, nullptr,
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_OWNERDATA |
                                     LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                                 0, 0, 0, 0, window, reinterpret_cast<HMENU>(kListId),
                                 creation.hInstance, nullptr);
  if (!record->list || !record->hint) return false;
  SendMessageW(record->list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
               LVS_EX_FULLROWSELECT);
  // The browser's own font, so the view reads like the lists beside it.
  const WPARAM font = SendMessageW(record->dialog, WM_GETFONT, 0, 0);
  SendMessageW(record->list, WM_SETFONT, font, FALSE);
  SendMessageW(record->hint, WM_SETFONT, font, FALSE);
  SetColumns(record->list);
  // A wide procedure on the wide list view, as the browser's lists have.
  const LONG_PTR own =
      SetWindowLongPtrW(record->list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListProc));
  SetWindowLongPtrW(record->list, GWLP_USERDATA, own);
  ShowTree(window, *record, std::move(*handed.view));
  return true;
}

void AnswerCell(const TreeWindow& record, NMLVDISPINFOW& info) {
  if (!(info.item.mask & LVIF_TEXT) || info.item.cchTextMax <= 0) return;
  const int index = info.item.iSubItem;
  std::wstring text;
  if (index >= 0 && index < kCallTreeColumnCount) {
    text = ShownWide(CallTreeCellText(*record.browser, record.view, info.item.iItem,
                                      static_cast<CallTreeColumn>(index))
                         .c_str());
  }
  // The list view's buffer is short (260 characters under Wine): a longer
  // name is cut there, as the column's width cuts it anyway.
  const std::size_t length =
      std::min(text.size(), static_cast<std::size_t>(info.item.cchTextMax) - 1);
  text.copy(info.item.pszText, length);
  info.item.pszText[length] = L'\0';
}

void SortBy(TreeWindow& record, int index) {
  if (index < 0 || index >= kCallTreeColumnCount) return;
  const int row = OnCallTreeHeaderClick(
      *record.browser, record.view, static_cast<CallTreeColumn>(index), SelectedRow(record.list));
  ShowRows(record, row);
}

LRESULT AnswerList(HWND window, TreeWindow& record, NMHDR& header) {
  switch (header.code) {
    case LVN_GETDISPINFOW: AnswerCell(record, reinterpret_cast<NMLVDISPINFOW&>(header)); return 0;
    case LVN_ODFINDITEMW: return -1;
    case LVN_COLUMNCLICK: SortBy(record, reinterpret_cast<NMLISTVIEW&>(header).iSubItem); return 0;
    case NM_DBLCLK:
      // Its first click has selected the row.
      if (reinterpret_cast<NMITEMACTIVATE&>(header).iItem >= 0) {
        ApplyKey(window, CallTreeKey::kChoose);
      }
      return 0;
    default: return 0;
  }
}

LRESULT HandleTreeMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  TreeWindow* record = RecordOf(window);
  switch (message) {
    case WM_CREATE: return Create(window, *reinterpret_cast<CREATESTRUCTW*>(lparam)) ? 0 : -1;
    case WM_SIZE:
      if (record && record->list) LayOut(*record, LOWORD(lparam), HIWORD(lparam));
      return 0;
    case WM_SETFOCUS:
      if (record && record->list) SetFocus(record->list);
      return 0;
    case WM_NOTIFY:
      if (record && reinterpret_cast<NMHDR*>(lparam)->idFrom == kListId) {
        return AnswerList(window, *record, *reinterpret_cast<NMHDR*>(lparam));
      }
      return 0;
    case WM_NOTIFYFORMAT: return NFR_UNICODE;
    case WM_NCDESTROY:
      delete record;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
    default: break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK TreeProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    return HandleTreeMessage(window, message, wparam, lparam);
  } catch (const std::bad_alloc&) {
    QuitShowingOutOfMemoryIn(GetWindow(window, GW_OWNER));
  }
}

}  // namespace

namespace win32 {

void ShowCallTreeView(BrowserWindow& owner, CallTreeView&& view) {
  HWND browser = owner.port.window();
  if (HWND open = FindOwnedWindow(browser, kTreeClass)) {
    if (TreeWindow* record = RecordOf(open)) ShowTree(open, *record, std::move(view));
    if (IsIconic(open)) ShowWindow(open, SW_RESTORE);
    SetForegroundWindow(open);
    return;
  }
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  if (!RegisterOwnedWindowClass(owner.instance, kTreeClass, TreeProc, COLOR_BTNFACE)) {
    RingBell();
    return;
  }
  RECT place = {};
  GetWindowRect(browser, &place);
  TreeCreation creation = {&owner, &view};
  // Owned by the browser: it stays above it, goes with it and ends with it.
  HWND window =
      CreateWindowExW(0, kTreeClass, L"", WS_OVERLAPPEDWINDOW, place.left + kOffsetFromBrowser,
                      place.top + kOffsetFromBrowser, kWindowWidth, kWindowHeight, browser, nullptr,
                      owner.instance, &creation);
  if (!window) {
    RingBell();
    return;
  }
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
}

void CloseCallTreeView(HWND dialog) {
  if (HWND window = FindOwnedWindow(dialog, kTreeClass)) DestroyWindow(window);
}

}  // namespace win32
