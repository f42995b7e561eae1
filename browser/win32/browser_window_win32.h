// What one "Function Call Tree" dialog keeps from its creation to its end:
// ShowCallTree makes it before the dialog, hands it through DialogBoxParamW's
// lparam, and WM_INITDIALOG keeps a pointer to it in the dialog's DWLP_USER
// slot, so that every procedure of the dialog's windows (the dialog's, the
// lists', the times view's, the find box's) reaches the Browser of its own
// dialog, as the scratch program and BaseWindow attach their instance data.
#pragma once

#include <windows.h>

#include <string>

#include "browser_state.h"
#include "dialog_layout.h"
#include "dialog_ops_win32.h"

// The controls of one browser dialog that are made or measured when it is
// created (its lists are its port's: Win32DialogPort::Control).
struct DialogControls {
  HWND tooltip = nullptr;  // the tooltip window of the lists and panels, or nullptr
  TemplateLayout layout;   // the client size and controls as the template made them
  SIZE smallest = {};      // the window's size for the template's client size; 0 until known
  std::wstring tip_text;   // the tip last answered, which the tooltip copies before the next
};

struct BrowserWindow {
  BrowserWindow(HINSTANCE module, const ProgramRunner& runner, StartUpReports named);
  BrowserWindow(const BrowserWindow&) = delete;
  BrowserWindow& operator=(const BrowserWindow&) = delete;
  ~BrowserWindow() = default;

  HINSTANCE instance;       // the module, whose templates and window classes the dialog uses
  DialogControls controls;  // its tooltip and layout, made at creation
  Win32DialogPort port;     // its operations, over its window once created
  Browser browser;          // the logic's state, on `port`
};

// At WM_INITDIALOG: points the port at `dialog` and keeps a pointer to
// `window` in its DWLP_USER slot; `window` must outlive the dialog.
void AttachBrowserWindow(HWND dialog, BrowserWindow& window);

// At creation: the panels' static texts show "&" as it is (SS_NOPREFIX)
// rather than as the underline of the next letter, since they hold names
// such as "operator&(Vec const&)". The template keeps its styles; a group
// box has no such style, so SetControlText doubles each "&" of a caption.
void ShowPanelAmpersands(HWND dialog);

// The BrowserWindow of browser dialog `dialog`, or nullptr before
// WM_INITDIALOG has attached it.
BrowserWindow* BrowserWindowOf(HWND dialog);

// The remembered controls of `dialog`, or nullptr before it is attached.
DialogControls* DialogControlsOf(HWND dialog);

// Ends the program as QuitShowingOutOfMemory (out_of_memory.h) does, its box
// owned by browser dialog `dialog` once that has been attached, and by no
// window before (or for nullptr).
[[noreturn]] void QuitShowingOutOfMemoryIn(HWND dialog);
