#include "tooltips_win32.h"

#include <commctrl.h>

#include <string>

#include "control_ids.h"
#include "tooltips.h"
#include "unicode_names.h"

namespace {

// Kept on the dialog: its tooltip window. Kept on each list: the item the
// mouse was over last, plus one (0: none yet).
constexpr const char* kTooltipProperty = "calltree.tooltip";
constexpr const char* kHoverProperty = "calltree.hover";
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
  tool.uFlags = flags | TTF_SUBCLASS;
  tool.hwnd = dialog;
  tool.uId = id;
  tool.rect = area;
  tool.lpszText = LPSTR_TEXTCALLBACKW;
  SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

void AddTooltips(HWND dialog) {
  INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&classes);
  HWND tip = CreateWindowExW(
      WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
      reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE)), nullptr);
  if (!tip) return;
  SetPropA(dialog, kTooltipProperty, tip);
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, kTipWidthPixels);
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, kTipShowMs);
  const RECT none = {};
  for (const int list_id : {IDC_PARENTS, IDC_FUNCTIONS, IDC_CHILDREN}) {
    AddTool(tip, dialog, TTF_IDISHWND, reinterpret_cast<UINT_PTR>(GetDlgItem(dialog, list_id)),
            none);
  }
  // The group boxes and their texts let the mouse through to the dialog, so
  // a panel is an area of the dialog.
  for (const int panel_id : {IDC_FUNCTION_PANEL, IDC_ARC_PANEL}) {
    RECT area;
    HWND panel = GetDlgItem(dialog, panel_id);
    GetWindowRect(panel, &area);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
    AddTool(tip, dialog, 0, static_cast<UINT_PTR>(panel_id), area);
  }
}

void NoteListHover(HWND list) {
  const auto hovered = reinterpret_cast<INT_PTR>(GetPropA(list, kHoverProperty));
  const INT_PTR now = ItemUnderMouse(list) + 1;
  if (now == hovered) return;
  SetPropA(list, kHoverProperty, reinterpret_cast<HANDLE>(now));
  if (HWND tip = static_cast<HWND>(GetPropA(GetParent(list), kTooltipProperty))) {
    SendMessageW(tip, TTM_POP, 0, 0);
  }
}

bool AnswerTooltipText(HWND dialog, NMHDR* header) {
  if (header->code != TTN_GETDISPINFOW) return false;
  auto* request = reinterpret_cast<NMTTDISPINFOW*>(header);
  // The tooltip copies the text before the next request.
  static std::wstring text;
  std::string tip;
  if (request->uFlags & TTF_IDISHWND) {
    HWND list = reinterpret_cast<HWND>(header->idFrom);
    tip = ListItemTip(GetDlgCtrlID(list), ItemUnderMouse(list));
  } else {
    tip = PanelTip(dialog, static_cast<int>(header->idFrom));
  }
  text = WideFromUtf8(tip);
  request->lpszText = text.data();
  request->hinst = nullptr;
  return true;
}
