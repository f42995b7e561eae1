#include "dialog_layout_win32.h"

#include <vector>

#include "browser_window_win32.h"
#include "control_ids.h"
#include "list_drawing_win32.h"
#include "list_events.h"
#include "list_headers_win32.h"
#include "tooltips_win32.h"

namespace {

// The direct children of the dialog that have a control id, where they are
// in its client area.
BOOL CALLBACK NoteControl(HWND control, LPARAM data) {
  auto& layout = *reinterpret_cast<TemplateLayout*>(data);
  HWND dialog = GetParent(control);
  const int id = GetDlgCtrlID(control);
  if (id == 0 || dialog == nullptr) return TRUE;
  RECT area;
  GetWindowRect(control, &area);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
  layout.controls.push_back({id, {area.left, area.top, area.right, area.bottom}});
  return TRUE;
}

// What the opening size depends on: the lists' font and figures, the frame
// of the window of `size` around `client`, and the work area of its monitor.
OpeningMeasures MeasureOpening(const BrowserWindow& window, HWND dialog, SIZE size,
                               const RECT& client) {
  OpeningMeasures measures;
  HWND functions = window.port.Control(IDC_FUNCTIONS);
  const ListTextMeasures texts = MeasureListTexts(window.browser, functions, IDC_FUNCTIONS);
  measures.char_width = texts.char_width;
  measures.figures_width = texts.figures_width;
  // Compared from the start (--base), the window opens wider by the change
  // columns, so the names keep their room beside them.
  if (!window.browser.when_shown.base.empty())
    measures.figures_width += ChangeColumnsWidth(functions);
  // The list is still empty, so its scroll bar may not show yet; it will
  // once the report is in.
  RECT outside;
  RECT inside;
  GetWindowRect(functions, &outside);
  GetClientRect(functions, &inside);
  const int scroll_bar = GetSystemMetrics(SM_CXVSCROLL);
  measures.list_frame = (outside.right - outside.left) - inside.right;
  if (measures.list_frame < scroll_bar) measures.list_frame += scroll_bar;
  measures.frame_width = size.cx - client.right;
  measures.frame_height = size.cy - client.bottom;
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof monitor;
  RECT work = {0, 0, 0, 0};
  if (GetMonitorInfoW(MonitorFromWindow(dialog, MONITOR_DEFAULTTONEAREST), &monitor)) {
    work = monitor.rcWork;
  } else {
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  }
  measures.work_area = {work.left, work.top, work.right, work.bottom};
  return measures;
}

}  // namespace

void PrepareResizing(HWND dialog) {
  BrowserWindow* window = BrowserWindowOf(dialog);
  if (!window) return;
  DialogControls* controls = &window->controls;
  RECT client;
  GetClientRect(dialog, &client);
  controls->layout = TemplateLayout{client.right, client.bottom, {}};
  // EnumChildWindows reaches grandchildren too; the browser's controls have none.
  EnumChildWindows(dialog, NoteControl, reinterpret_cast<LPARAM>(&controls->layout));
  controls->layout.header_height = ListHeaderHeight(dialog);

  // The template keeps its fixed frame, so the dialog's look in a resource
  // editor stays the same; the resizing frame is added here.
  const LONG style = GetWindowLongW(dialog, GWL_STYLE) | WS_THICKFRAME | WS_MAXIMIZEBOX;
  const LONG extended = GetWindowLongW(dialog, GWL_EXSTYLE);
  SetWindowLongW(dialog, GWL_STYLE, style);
  RECT frame = client;
  AdjustWindowRectEx(&frame, static_cast<DWORD>(style), FALSE, static_cast<DWORD>(extended));
  const SIZE size = {frame.right - frame.left, frame.bottom - frame.top};
  controls->smallest = size;
  const LayoutRect open =
      OpeningWindowRect(controls->layout, MeasureOpening(*window, dialog, size, client));
  SetWindowPos(dialog, nullptr, open.left, open.top, open.right - open.left, open.bottom - open.top,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // Where the client area kept its size, no WM_SIZE came: the layout, the
  // lists inside their group boxes, is made here in any case.
  GetClientRect(dialog, &client);
  LayOutControls(dialog, client.right, client.bottom);
}

void AnswerMinMaxInfo(HWND dialog, MINMAXINFO& info) {
  const DialogControls* controls = DialogControlsOf(dialog);
  if (!controls || controls->smallest.cx == 0) return;
  info.ptMinTrackSize.x = controls->smallest.cx;
  info.ptMinTrackSize.y = controls->smallest.cy;
}

void LayOutControls(HWND dialog, int width, int height) {
  BrowserWindow* window = BrowserWindowOf(dialog);
  if (!window || window->controls.layout.controls.empty()) return;
  const DialogControls* controls = &window->controls;
  const std::vector<PlacedControl> placed = LayOutDialog(controls->layout, width, height);
  HDWP moves = BeginDeferWindowPos(static_cast<int>(placed.size()));
  for (const PlacedControl& control : placed) {
    if (!moves) break;
    const LayoutRect& r = control.rect;
    moves = DeferWindowPos(moves, GetDlgItem(dialog, control.id), nullptr, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (moves) EndDeferWindowPos(moves);
  MovePanelTooltips(dialog);
  ShowListHeaders(*window);
  OnDialogResized(window->browser);
  // Group boxes leave their old frames behind, and the lists' figures stand
  // at the right edge, so everything is drawn anew.
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
