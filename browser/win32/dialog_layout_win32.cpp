#include "dialog_layout_win32.h"

#include <vector>

#include "browser.h"
#include "dialog_controls.h"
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

}  // namespace

void PrepareResizing(HWND dialog) {
  DialogControls* controls = DialogControlsOf(dialog);
  if (!controls) return;
  RECT client;
  GetClientRect(dialog, &client);
  controls->layout = TemplateLayout{client.right, client.bottom, {}};
  // EnumChildWindows reaches grandchildren too; the browser's controls have none.
  EnumChildWindows(dialog, NoteControl, reinterpret_cast<LPARAM>(&controls->layout));

  // The template keeps its fixed frame, so the dialog's look in a resource
  // editor stays the same; the resizing frame is added here.
  const LONG style = GetWindowLongW(dialog, GWL_STYLE) | WS_THICKFRAME | WS_MAXIMIZEBOX;
  const LONG extended = GetWindowLongW(dialog, GWL_EXSTYLE);
  SetWindowLongW(dialog, GWL_STYLE, style);
  RECT window = client;
  AdjustWindowRectEx(&window, static_cast<DWORD>(style), FALSE, static_cast<DWORD>(extended));
  const SIZE size = {window.right - window.left, window.bottom - window.top};
  RECT before;
  GetWindowRect(dialog, &before);
  const int left = (before.left + before.right - size.cx) / 2;
  const int top = (before.top + before.bottom - size.cy) / 2;
  controls->smallest = size;
  SetWindowPos(dialog, nullptr, left, top, size.cx, size.cy,
               SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // The client area kept its size, so no WM_SIZE came: the template's own
  // layout, its lists inside their group boxes, is made here.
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
  const DialogControls* controls = DialogControlsOf(dialog);
  if (!controls || controls->layout.controls.empty()) return;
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
  OnDialogResized(dialog);
  // Group boxes leave their old frames behind, and the lists' figures stand
  // at the right edge, so everything is drawn anew.
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}
