// The commands that choose a file: Close File empties the browser and ends a
// comparison, Open File loads a report that the user picks, Run profiles a
// program that the user picks (the last two keep a base report and compare
// their report against it), and Ctrl+B starts or ends a comparison with a
// base report. Exit, Escape and the close box too, which Run's wait changes.
#pragma once

#include <string>

#include "call_graph_reader.h"

struct Browser;  // browser_state.h

bool CloseFile(Browser& browser);
bool OpenFile(Browser& browser);
bool RunProgram(Browser& browser);

// Ctrl+B in a list. With a report on show and no base report, asks for a
// base report in the open-file dialog and compares the report on show
// against it; a base that cannot be read is reported ("Error") and changes
// nothing. With a base report, ends the comparison. The caption says what is
// compared, and the lists redraw their figures. While Run waits for a
// program, and with neither a report nor a base, it only rings the bell.
bool ToggleBaseReport(Browser& browser);

// The report on show dropped and the lists and panels emptied, as by Close
// File, but a base report kept.
void EmptyBrowser(Browser& browser);

// Shows the open-file dialog, titled `title` or by the system ("Open");
// true with the chosen file in `path`. A dialog that failed (rather than
// being cancelled) is reported.
bool ChooseFileOrSay(Browser& browser, std::string& path, const char* title = nullptr);

// Reads the report at `path` (UTF-8) for the browser. kRead with the new
// report in `graph` (with no list for a call graph with no entries);
// otherwise a message box ("Error") has said why ("Can not open PATH: it is
// a folder", "No call graph found in PATH", "PATH changed while it was
// read"), nothing was kept of the report and `graph` is as it was.
ReadStatus LoadReport(Browser& browser, const char* path, CallGraph& graph);

// Whether Run is waiting for one of its programs; the file commands then wait.
bool RunIsInProgress(const Browser& browser);
// Exit, Escape and the close box: end the dialog, or while Run waits for a
// program, ask whether to stop it.
bool ExitOrOfferToStop(Browser& browser);
