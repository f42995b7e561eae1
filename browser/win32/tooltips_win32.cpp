#include "tooltips_win32.h"

#include <commctrl.h>

#include <string>

#include "browser_window_win32.h"
#include "control_ids.h"
#include "tooltips.h"
#include "unicode_names.h"

namespace {

// Kept on each list: the item the mouse was over last, plus one (0: none yet).
constexpr const wchar_t* kHoverProperty = L"calltree.hover";
// Wide enough for a long C++ name on a few lines; lines break at "\r\n" only
// when the tooltip has a width.
constexpr int kTipWidthPixels = 500;
// How long a tip stays: long enough to read a template's name.
constexpr int kTipShowMs = 30000;

int ItemUnderMouse(HWND list) {
  POINT point;
  GetCursorPos(&point);
  ScreenToClient(list, &point);
  const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
  // The high word says the point lies below the last item.
  if (HIWORD(hit) != 0) return -1;
  return LOWORD(hit);
}

void AddTool(HWND tip, HWND dialog, UINT flags, UINT_PTR id, const RECT& area) {
  TTTOOLINFOW tool = {};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.uFlags = flags;
  tool.hwnd = dialog;
  tool.uId = id;
  tool.rect = area;
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// Where panel `panel_id` lies in the dialog's client area.
RECT PanelArea(HWND dialog, int panel_id) {
  RECT area;
  GetWindowRect(GetDlgItem(dialog, panel_id), &area);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
  return area;
}

constexpr int kPanels[] = {IDC_FUNCTION_PANEL, IDC_ARC_PANEL};

}  // namespace

void AddTooltips(HWND dialog) {
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&classes);
  HWND tip = CreateWindowExW(
      WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)), nullptr);
  if (!tip) return;
  if (DialogControls* controls = DialogControlsOf(dialog)) controls->tooltip = tip;
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, kTipWidthPixels);
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, kTipShowMs);
  const RECT none = {};
  // The lists and the dialog relay their mouse messages themselves
  // (RelayMouseToTooltip): with TTF_SUBCLASS the common controls would
  // subclass them, and under Wine that subclass looks itself up in a window
  // property on every message, a call to the server each; a refill of 20,000
  // functions took 9.6 s instead of 0.14 s.
  for (const int list_id : {IDC_PARENTS, IDC_FUNCTIONS, IDC_CHILDREN}) {
    AddTool(tip, dialog, TTF_IDISHWND, reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, list_id)),
            none);
  }
  // The group boxes and their texts let the mouse through to the dialog, so
  // a panel is an area of the dialog.
  for (const int panel_id : kPanels) {
    AddTool(tip, dialog, 0, static_cast<UINT_PTR>(panel_id), PanelArea(dialog, panel_id));
  }
}

void MovePanelTooltips(HWND dialog) {
  const DialogControls* controls = DialogControlsOf(dialog);
  if (!controls || !controls->tooltip) return;
  for (const int panel_id : kPanels) {
    TTTOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = dialog;
    tool.uId = static_cast<UINT_PTR>(panel_id);
    tool.rect = PanelArea(dialog, panel_id);
    SendMessageW(controls->tooltip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

bool IsTooltipMouseMessage(UINT message) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return true;
    default: return false;
  }
}

void RelayMouseToTooltip(HWND dialog, HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!IsTooltipMouseMessage(message)) return;
  const DialogControls* controls = DialogControlsOf(dialog);
  HWND tip = controls ? controls->tooltip : nullptr;
  if (!tip) return;
  if (message == WM_MOUSEMOVE && window != dialog) {
    HWND list = window;
    const auto hovered = reinterpret_cast<INT_PTR>(GetPropW(list, kHoverProperty));
    const INT_PTR now = ItemUnderMouse(list) + 1;
    if (now != hovered) {
      SetPropW(list, kHoverProperty, reinterpret_cast<HANDLE>(now));
      SendMessageW(tip, TTM_POP, 0, 0);
    }
  }
  MSG relayed = {window, message, wparam, lparam, static_cast<DWORD>(GetMessageTime()), {}};
  const DWORD position = GetMessagePos();
  relayed.pt = {static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

bool AnswerTooltipText(BrowserWindow& window, NMHDR* header) {
  if (header->code != TTN_GETDISPINFOW) return false;
  auto* request = reinterpret_cast<NMTTDISPINFOW*>(header);
  // The tooltip copies the text before the next request.
  std::wstring& text = window.controls.tip_text;
  std::string tip;
  if (request->uFlags & TTF_IDISHWND) {
    HWND list = reinterpret_cast<HWND>(header->idFrom);
    tip = ListItemTip(window.browser, GetDlgCtrlID(list), ItemUnderMouse(list));
  } else {
    tip = PanelTip(window.browser, static_cast<int>(header->idFrom));
  }
  text = ShownWide(tip);
  request->lpszText = text.data();
  request->hinst = nullptr;
  return true;
}
