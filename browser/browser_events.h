// One handler per event of the dialog, for HandleCommand. Each returns the
// dialog procedure's answer for its event.
#pragma once

#include "dialog_ops.h"

// Selection changes of the three lists; a list with no selected item is left alone.
bool OnFunctionsSelectionChange(DialogHandle dialog);
bool OnChildrenSelectionChange(DialogHandle dialog);
bool OnParentsSelectionChange(DialogHandle dialog);
// The selection change of list `list_id`, one of the three; false for any
// other id.
bool OnListSelectionChange(DialogHandle dialog, int list_id);

// The file commands: Close File empties the browser, Open File loads a report
// that the user picks, Run profiles a program that the user picks.
bool CloseFile(DialogHandle dialog);
bool OpenFile(DialogHandle dialog);
bool RunProgram(DialogHandle dialog);

// Whether Run is waiting for one of its programs; the file commands then wait.
bool RunIsInProgress();
// Exit, Escape and the close box: end the dialog, or while Run waits for a
// program, ask whether to stop it.
bool ExitOrOfferToStop(DialogHandle dialog);
