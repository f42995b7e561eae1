// The browser logic behind the "Function Call Tree" dialog, as the dialog
// procedure (browser/win32/) and the tests' in-memory dialog call it: the
// Browser that the dialog makes when it is made (browser_state.h), its
// creation and the commands of its controls. The other events have their
// own headers: list_events.h, list_keys.h, load_events.h, tooltips.h,
// list_figures.h, times_view.h, find.h.
#pragma once

#include "browser_state.h"
#include "dialog_port.h"

// How a command arrived from a control.
enum class CommandKind {
  kListSelectionChange,  // a list's selection-change notification
  kListDoubleClick,      // a double-click on a list's item
  kEscapeKey,            // Escape, which the dialog turns into Exit's command
  kOther,                // a button press, or any other notification
};

// The creation of the dialog: refills the lists and, when a report is on
// show, queues the choice of its first function, as after Open File; then
// starts reading the reports named at start-up (Browser::when_shown), if
// any. Returns the dialog procedure's answer (false: the focus has been
// placed).
bool OnDialogCreated(Browser& browser);

// A command from control `control_id`; returns the dialog procedure's answer:
// true when handled, false otherwise (and for Open File).
bool HandleCommand(Browser& browser, int control_id, CommandKind kind);
