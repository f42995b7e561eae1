/*
 * Caches a dialog's three list handles in a record reached through its DWLP_USER slot, and answers
 * later lookups from it; the rest tests for group boxes and adjusts the panels' texts.
 */
#include "dialog_controls.h"

#include "control_ids.h"

void RememberDialogControls(HWND dialog, DialogControls& controls) {
  controls.functions = GetDlgItem(dialog, IDC_FUNCTIONS);
  controls.children = GetDlgItem(dialog, IDC_CHILDREN);
  controls.parents = GetDlgItem(dialog, IDC_PARENTS);
  SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&controls));
}

HWND DialogControl(HWND dialog, int control_id) {
  // Reading a window's own extra bytes stays inside the process.
  auto* known = reinterpret_cast<const DialogControls*>(GetWindowLongPtrW(dialog, DWLP_USER));
  // Before the record is attached, even the lists go through GetDlgItem.
  if (known != nullptr) {
    switch (control_id) {
      case IDC_FUNCTIONS: return known->functions;
      case IDC_CHILDREN: return known->children;
      case IDC_PARENTS: return known->parents;
      default: break;
    }
  }
  return GetDlgItem(dialog, control_id);
}

DialogControls* DialogControlsOf(HWND dialog) {
  return reinterpret_cast<DialogControls*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

bool IsGroupBox(HWND control) {
  wchar_t name[16] = {};
  GetClassNameW(control, name, 16);
  // The class is checked first, since the low style bits mean other things in other classes. The
  // type is a number, not a flag: BS_DEFPUSHBUTTON (1) shares a bit with BS_GROUPBOX (7), so the
  // masked value is compared whole.
  return lstrcmpiW(name, L"Button") == 0 &&
         (GetWindowLongW(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

void ShowPanelAmpersands(HWND dialog) {
  for (const int id : {IDC_FUNCTION_TEXT, IDC_ARC_TEXT}) {
    HWND text = GetDlgItem(dialog, id);
    // A static reads its style each time it paints.
    if (text) SetWindowLongW(text, GWL_STYLE, GetWindowLongW(text, GWL_STYLE) | SS_NOPREFIX);
  }
}
