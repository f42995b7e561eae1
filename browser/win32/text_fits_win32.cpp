// Whether a text shows whole in a static text or a group box of the dialog,
// measured in the control's font as the control draws it.
#include "text_fits_win32.h"

#include <windows.h>

#include <string>

#include "dialog_ops_win32.h"
#include "unicode_names.h"

namespace win32 {

bool TextFits(HWND dialog, int control_id, const char* text) {
  HWND control = GetDlgItem(dialog, control_id);
  if (!control) return true;
  RECT client;
  GetClientRect(control, &client);
  const std::wstring wide = ShownWide(text);
  HDC dc = GetDC(control);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  bool fits = true;
  if (IsGroupBox(control)) {
    // The caption stands on the frame, a character's width in from each end.
    TEXTMETRICW metrics = {};
    GetTextMetricsW(dc, &metrics);
    SIZE size = {};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    fits = size.cx <= client.right - 3 * metrics.tmAveCharWidth;
  } else {
    // A static text (SS_LEFT) wraps at blanks; a word wider than the
    // control, or lines below its bottom, are cut off. Its "&" shows as it
    // is (ShowPanelAmpersands).
    RECT needed = {0, 0, client.right, 0};
    DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &needed,
              DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
    fits = needed.right <= client.right && needed.bottom <= client.bottom;
  }
  if (previous) SelectObject(dc, previous);
  ReleaseDC(control, dc);
  return fits;
}

}  // namespace win32
