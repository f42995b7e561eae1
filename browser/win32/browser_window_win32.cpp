/*
 * Ties a dialog's handle to its BrowserWindow through the DWLP_USER slot, which the lookups here
 * read back; until the slot is set they yield nullptr.
 */
#include "browser_window_win32.h"

#include <utility>

#include "control_ids.h"
#include "out_of_memory.h"

// `browser` is built on `port`, so `port` must stay declared before it: it is then constructed
// first and destroyed last.
BrowserWindow::BrowserWindow(HINSTANCE module, const ProgramRunner& runner, StartUpReports named)
    : instance(module), port(this), browser(port, runner, std::move(named)) {}

void AttachBrowserWindow(HWND dialog, BrowserWindow& window) {
  window.port.Attach(dialog);
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&window));
}

void ShowPanelAmpersands(HWND dialog) {
  for (const int id : {IDC_FUNCTION_TEXT, IDC_ARC_TEXT}) {
    HWND text = GetDlgItem(dialog, id);
    // A static reads its style each time it paints.
    if (text) SetWindowLongW(text, GWL_STYLE, GetWindowLongW(text, GWL_STYLE) | SS_NOPREFIX);
  }
}

BrowserWindow* BrowserWindowOf(HWND dialog) {
  // Reading a window's own extra bytes stays inside the process.
  return reinterpret_cast<BrowserWindow*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

DialogControls* DialogControlsOf(HWND dialog) {
  BrowserWindow* window = BrowserWindowOf(dialog);
  return window ? &window->controls : nullptr;
}

void QuitShowingOutOfMemoryIn(HWND dialog) {
  BrowserWindow* window = dialog ? BrowserWindowOf(dialog) : nullptr;
  // This call does not return, so the port without a window below serves only a null or unattached
  // dialog.
  if (window) QuitShowingOutOfMemory(window->port);
  Win32DialogPort no_window;
  QuitShowingOutOfMemory(no_window);
}
