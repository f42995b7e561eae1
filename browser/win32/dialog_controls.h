// The list boxes of one browser dialog, looked up once when it is created.
// GetDlgItem asks the window server for the dialog's children on every call
// (about 0.15 ms under Wine), and the browser appends items one call at a
// time: a refill of 20,000 functions took seconds that way.
#pragma once

#include <windows.h>

#include "dialog_layout.h"

struct DialogControls {
  HWND functions = nullptr;  // list box IDC_FUNCTIONS
  HWND children = nullptr;   // list box IDC_CHILDREN
  HWND parents = nullptr;    // list box IDC_PARENTS
  HWND tooltip = nullptr;    // the tooltip window of the lists and panels, or nullptr
  TemplateLayout layout;     // the client size and controls as the template made them
  SIZE smallest = {};        // the window's size for the template's client size; 0 until known
};

// The remembered controls of `dialog`, or nullptr before RememberDialogControls.
DialogControls* DialogControlsOf(HWND dialog);

// Looks up the lists of `dialog` into `controls` and keeps a pointer to it in
// the dialog's DWLP_USER slot; `controls` must outlive the dialog.
void RememberDialogControls(HWND dialog, DialogControls& controls);

// The control `control_id` of `dialog`: a remembered list without asking the
// window server, any other control through GetDlgItem.
HWND DialogControl(HWND dialog, int control_id);

// Whether `control` is a group box (a "Button" of style BS_GROUPBOX).
bool IsGroupBox(HWND control);

// At creation: the panels' static texts show "&" as it is (SS_NOPREFIX)
// rather than as the underline of the next letter, since they hold names
// such as "operator&(Vec const&)". The template keeps its styles; a group
// box has no such style, so SetControlText doubles each "&" of a caption.
void ShowPanelAmpersands(HWND dialog);
