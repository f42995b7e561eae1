// The find box under Win32: the modal dialog from the FINDDLG template, whose
// procedure hands the typed text and the user's choice to the browser logic.
#include "find_dialog_win32.h"

#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "browser_window_win32.h"
#include "control_ids.h"
#include "dialog_ops_win32.h"
#include "find.h"
#include "tooltips.h"
#include "unicode_names.h"

namespace {

// What the find box keeps, in its DWLP_USER slot from WM_INITDIALOG on: the
// browser whose functions it searches, and its own port.
struct FindBox {
  const Browser& browser;
  Win32DialogPort port;
  // Where the template put each control, for growing the box with its frame.
  RECT client = {};                           // the client area at creation
  std::vector<std::pair<HWND, RECT>> placed;  // each control and its rectangle then
  SIZE smallest = {};                         // the window's size at creation, its least
  HWND tooltip = nullptr;                     // the tooltip of the list's items
  std::wstring tip_text;                      // the tip last answered, which the tooltip copies
  int hovered = -1;                           // the item the mouse was over last
};

// Kept on the list while it is subclassed: its own procedure.
LRESULT CallOwnListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(list, GWLP_USERDATA));
  return CallWindowProcW(proc, list, message, wparam, lparam);
}

FindBox* FindBoxOf(HWND box) {
  return reinterpret_cast<FindBox*>(GetWindowLongPtrW(box, DWLP_USER));
}

std::string TypedText(HWND box) {
  HWND edit = GetDlgItem(box, IDC_FIND_TEXT);
  std::vector<wchar_t> text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1);
  GetWindowTextW(edit, text.data(), static_cast<int>(text.size()));
  return Utf8FromWide(text.data());
}

void Choose(HWND box, FindBox& find) {
  const int position = FindBoxChoice(find.port);
  // Nothing matches: the box stays for the user to type something else.
  if (position < 0) {
    MessageBeep(MB_OK);
    return;
  }
  EndDialog(box, position);
}

int ItemUnderMouse(HWND list) {
  POINT point;
  GetCursorPos(&point);
  ScreenToClient(list, &point);
  const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
  return HIWORD(hit) != 0 ? -1 : LOWORD(hit);
}

// The list passes the mouse on to its tooltip (no TTF_SUBCLASS: under Wine
// that looks itself up in a window property on every message, the list's
// LB_ADDSTRINGs included); a new item under the mouse takes the old tip away.
LRESULT CALLBACK FindListProc(HWND list, UINT message, WPARAM wparam, LPARAM lparam) {
  FindBox* find = FindBoxOf(GetParent(list));
  if (find && find->tooltip && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
    if (message == WM_MOUSEMOVE) {
      const int now = ItemUnderMouse(list);
      if (now != find->hovered) {
        find->hovered = now;
        SendMessageW(find->tooltip, TTM_POP, 0, 0);
      }
    }
    MSG relayed = {list, message, wparam, lparam, static_cast<DWORD>(GetMessageTime()), {}};
    const DWORD position = GetMessagePos();
    relayed.pt = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
    SendMessageW(find->tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
  }
  if (message == WM_NCDESTROY) {
    const LRESULT result = CallOwnListProc(list, message, wparam, lparam);
    SetWindowLongPtrW(list, GWLP_WNDPROC, GetWindowLongPtrW(list, GWLP_USERDATA));
    return result;
  }
  return CallOwnListProc(list, message, wparam, lparam);
}

void AddListTooltip(HWND box, FindBox& find) {
  HWND list = GetDlgItem(box, IDC_FIND_LIST);
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&classes);
  find.tooltip = CreateWindowExW(
      WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, box, nullptr,
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(box, GWLP_HINSTANCE)), nullptr);
  if (!find.tooltip) return;
  // As the browser's tips: lines broken at "\r\n", long enough to read.
  SendMessageW(find.tooltip, TTM_SETMAXTIPWIDTH, 0, 500);
  SendMessageW(find.tooltip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 30000);
  TTTOOLINFOW tool = {};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = TTF_IDISHWND;
  tool.hwnd = box;
  tool.uId = reinterpret_cast<UINT_PTR>(list);
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(find.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  const LONG_PTR own =
      SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FindListProc));
  SetWindowLongPtrW(list, GWLP_USERDATA, own);
}

// The tip of the match under the mouse: the browser's tip of that function.
bool AnswerTip(HWND box, FindBox& find, NMHDR& header) {
  if (header.code != TTN_GETDISPINFOW) return false;
  auto& request = reinterpret_cast<NMTTDISPINFOW&>(header);
  HWND list = GetDlgItem(box, IDC_FIND_LIST);
  const int item = ItemUnderMouse(list);
  const LRESULT position = item < 0 ? LB_ERR : SendMessageW(list, LB_GETITEMDATA, item, 0);
  find.tip_text =
      position == LB_ERR
          ? std::wstring()
          : ShownWide(ListItemTip(find.browser, IDC_FUNCTIONS, static_cast<int>(position)));
  request.lpszText = find.tip_text.data();
  request.hinst = nullptr;
  return true;
}

// At creation: the resizing frame, and where the template put everything.
void PrepareResizing(HWND box, FindBox& find) {
  SetWindowLongW(box, GWL_STYLE, GetWindowLongW(box, GWL_STYLE) | WS_THICKFRAME);
  SetWindowPos(box, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  RECT frame = {};
  GetWindowRect(box, &frame);
  find.smallest = {frame.right - frame.left, frame.bottom - frame.top};
  GetClientRect(box, &find.client);
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT area = {};
    GetWindowRect(child, &area);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&area), 2);
    find.placed.emplace_back(child, area);
  }
}

// The box grown to `width` x `height`: the list takes the room gained, the
// text and the status line the width; the status line and the buttons keep
// their places from the bottom, the buttons from the right.
void LayOutFindBox(const FindBox& find, int width, int height) {
  const int wider = std::max(0, width - static_cast<int>(find.client.right));
  const int taller = std::max(0, height - static_cast<int>(find.client.bottom));
  for (const auto& [control, area] : find.placed) {
    RECT moved = area;
    switch (GetDlgCtrlID(control)) {
      case IDC_FIND_LABEL:
      case IDC_FIND_TEXT: moved.right += wider; break;
      case IDC_FIND_LIST:
        moved.right += wider;
        moved.bottom += taller;
        break;
      case IDC_FIND_STATUS:
        moved.right += wider;
        OffsetRect(&moved, 0, taller);
        break;
      case IDC_FIND_CHOOSE:
      case IDC_FIND_CANCEL: OffsetRect(&moved, wider, taller); break;
      default: break;
    }
    MoveWindow(control, moved.left, moved.top, moved.right - moved.left, moved.bottom - moved.top,
               TRUE);
  }
  InvalidateRect(GetDlgItem(GetParent(find.placed.front().first), IDC_FIND_LIST), nullptr, TRUE);
}

int TextWidth(HDC dc, const std::wstring& text) {
  SIZE size = {};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// A match drawn as its name (cut in the middle to fit, its [index] kept),
// then its self and total time right-aligned in columns of their own.
void DrawMatch(const FindBox& find, const DRAWITEMSTRUCT& item) {
  HDC dc = item.hDC;
  RECT area = item.rcItem;
  if (item.itemID == static_cast<UINT>(-1)) {
    if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &area);
    return;
  }
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  FillRect(dc, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const int old_mode = SetBkMode(dc, TRANSPARENT);
  const COLORREF old_colour =
      SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  TEXTMETRICW metrics = {};
  GetTextMetricsW(dc, &metrics);
  const int gap = metrics.tmAveCharWidth * 3 / 2;
  const int column = TextWidth(dc, L"0000.00");
  const int position = static_cast<int>(item.itemData);
  const FindItemFigures figures = FindFigures(find.browser, position);
  RECT inside = {area.left + metrics.tmAveCharWidth / 2, area.top,
                 area.right - metrics.tmAveCharWidth / 2, area.bottom};
  // The figures only where the name keeps half of the item.
  const bool with_figures = 2 * (column + gap) <= (inside.right - inside.left) / 2;
  RECT name_area = inside;
  if (with_figures) {
    RECT total = {inside.right - column, inside.top, inside.right, inside.bottom};
    RECT self = {total.left - gap - column, inside.top, total.left - gap, inside.bottom};
    const std::wstring self_text = WideFromUtf8(figures.self);
    const std::wstring total_text = WideFromUtf8(figures.total);
    DrawTextW(dc, self_text.c_str(), static_cast<int>(self_text.size()), &self,
              DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    DrawTextW(dc, total_text.c_str(), static_cast<int>(total_text.size()), &total,
              DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    name_area.right = self.left - gap;
  }
  const int room = name_area.right - name_area.left;
  const std::wstring name =
      ShownWide(FitFindItemName(find.browser, position, [&](const std::string& text) {
        return TextWidth(dc, ShownWide(text)) <= room;
      }));
  DrawTextW(dc, name.c_str(), static_cast<int>(name.size()), &name_area,
            DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SetTextColor(dc, old_colour);
  SetBkMode(dc, old_mode);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &area);
}

INT_PTR HandleFindBoxMessage(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    auto& find = *reinterpret_cast<FindBox*>(lparam);
    SetWindowLongPtrW(box, DWLP_USER, lparam);
    find.port.Attach(box);
    PrepareResizing(box, find);
    AddListTooltip(box, find);
    OnFindBoxCreated(find.browser, find.port);
    return TRUE;  // the focus goes to the first control that takes it, the text
  }
  if (message == WM_MEASUREITEM) {
    // Before WM_INITDIALOG: one line of the box's font.
    auto& measure = *reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
    HDC dc = GetDC(box);
    const auto font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
    const HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    if (old) SelectObject(dc, old);
    ReleaseDC(box, dc);
    measure.itemHeight = static_cast<UINT>(std::max<LONG>(metrics.tmHeight, 1));
    return TRUE;
  }
  FindBox* find = FindBoxOf(box);
  if (!find) return FALSE;
  switch (message) {
    case WM_DRAWITEM:
      DrawMatch(*find, *reinterpret_cast<const DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    case WM_SIZE:
      if (!find->placed.empty()) LayOutFindBox(*find, LOWORD(lparam), HIWORD(lparam));
      return TRUE;
    case WM_GETMINMAXINFO: {
      auto& limits = *reinterpret_cast<MINMAXINFO*>(lparam);
      if (find->smallest.cx > 0) limits.ptMinTrackSize = {find->smallest.cx, find->smallest.cy};
      return TRUE;
    }
    case WM_NOTIFY: return AnswerTip(box, *find, *reinterpret_cast<NMHDR*>(lparam)) ? TRUE : FALSE;
    case WM_NOTIFYFORMAT: SetWindowLongPtrW(box, DWLP_MSGRESULT, NFR_UNICODE); return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDC_FIND_TEXT:
          if (HIWORD(wparam) == EN_CHANGE)
            OnFindTextChanged(find->browser, find->port, TypedText(box));
          return TRUE;
        case IDC_FIND_LIST:
          if (HIWORD(wparam) == LBN_DBLCLK) Choose(box, *find);
          return TRUE;
        case IDC_FIND_CHOOSE: Choose(box, *find); return TRUE;
        case IDC_FIND_CANCEL: EndDialog(box, -1); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

INT_PTR CALLBACK FindBoxProc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  // As in the browser's procedure: no exception may unwind through the window system.
  try {
    return HandleFindBoxMessage(box, message, wparam, lparam);
  } catch (const std::bad_alloc&) {
    // The box is owned by the browser dialog, which owns the message box too.
    QuitShowingOutOfMemoryIn(GetWindow(box, GW_OWNER));
  }
}

}  // namespace

namespace win32 {

int RunFindBox(BrowserWindow& owner) {
  FindBox find{owner.browser, Win32DialogPort(), {}, {}, {}, nullptr, {}, -1};
  const INT_PTR chosen = DialogBoxParamW(owner.instance, L"FINDDLG", owner.port.window(),
                                         FindBoxProc, reinterpret_cast<LPARAM>(&find));
  return chosen < 0 ? -1 : static_cast<int>(chosen);
}

}  // namespace win32
