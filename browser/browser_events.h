// One handler per event of the dialog, for HandleCommand. Each returns the
// dialog procedure's answer for its event.
#pragma once

#include <string>

#include "dialog_ops.h"

// Selection changes of the three lists; a list with no selected item is left alone.
bool OnFunctionsSelectionChange(DialogHandle dialog);
bool OnChildrenSelectionChange(DialogHandle dialog);
bool OnParentsSelectionChange(DialogHandle dialog);
// The selection change of list `list_id`, one of the three; false for any
// other id.
bool OnListSelectionChange(DialogHandle dialog, int list_id);

// The file commands: Close File empties the browser and ends a comparison,
// Open File loads a report that the user picks, Run profiles a program that
// the user picks; the last two keep a base report and compare their report
// against it.
bool CloseFile(DialogHandle dialog);
bool OpenFile(DialogHandle dialog);
bool RunProgram(DialogHandle dialog);

// The report on show dropped and the lists and panels emptied, as by Close
// File, but a base report kept.
void EmptyBrowser(DialogHandle dialog);

// Shows the open-file dialog, titled `title` or by the system ("Open");
// true with the chosen file in `path`. A dialog that failed (rather than
// being cancelled) is reported.
bool ChooseFileOrSay(DialogHandle dialog, std::string& path, const char* title = nullptr);

// Ctrl+B in a list. With a report on show and no base report, asks for a
// base report in the open-file dialog and compares the report on show
// against it; a base that cannot be read is reported ("Error") and changes
// nothing. With a base report, ends the comparison. The caption says what is
// compared, and the lists redraw their figures. While Run waits for a
// program, and with neither a report nor a base, it only rings the bell.
bool ToggleBaseReport(DialogHandle dialog);

// Sets the caption that says what the browser shows: "Function Call Tree",
// what is compared (ComparisonCaption), or a report of no function
// (EmptyReportCaption).
void ShowBrowserCaption(DialogHandle dialog);
// Whether a report is on show and the last refill listed no function of it.
bool ShowsEmptyReport();

// A comparison has begun or ended, the report on show staying: the caption
// says so, the lists draw their figures again and an open "Functions by
// time" view shows its columns afresh.
void ShowComparisonChanged(DialogHandle dialog);

// Whether Run is waiting for one of its programs; the file commands then wait.
bool RunIsInProgress();
// Exit, Escape and the close box: end the dialog, or while Run waits for a
// program, ask whether to stop it.
bool ExitOrOfferToStop(DialogHandle dialog);
