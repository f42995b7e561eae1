// Reading a report while the dialog keeps answering: Open File, Ctrl+B's
// base report and start-up read on a worker (DialogPort::StartLoad), the
// caption says "Loading NAME… 42%" meanwhile, Escape and Close File stop the
// read, and the report on show stays as it is until the new one has been
// read whole. Run reads its "prof.log" at once (LoadReport, file_commands.h).
#pragma once

#include <string>

struct Browser;  // browser_state.h

// Whether a report is being read; the file commands then wait.
bool LoadIsInProgress(const Browser& browser);

// Starts reading `path` (UTF-8): the caption names it, Open File and Run are
// disabled and the keyboard goes to Functions, whose report stays on show
// and in use until the read has ended.
void StartLoading(Browser& browser, const std::string& path);
// The same for a base report (Ctrl+B, --base): read whole, it becomes the
// base that the report on show is compared against (SetBaseReport), and the
// lists redraw their figures; the report on show stays.
void StartLoadingBase(Browser& browser, const std::string& path);

// A few times a second while it reads: the caption's percent follows the
// bytes read.
void OnLoadProgress(Browser& browser);

// The read has ended: a report read whole goes on show, as after Open File
// (the lists refilled, then the choice of its first function queued), or
// becomes the base report; one that could not be read is said so in a box
// ("Error"), as LoadReport does. Either way the caption and the buttons are
// as before the read. After a cancel nothing is said and the report on show
// stays. Then the next read named at start-up, if any, starts. Nothing
// without a read.
void OnLoadEnded(Browser& browser);

// Escape and Close File while it reads: asks the read to stop; it ends soon
// (OnLoadEnded) with the report on show left as it was.
bool CancelLoad(Browser& browser);

// Exit, the close box and Alt+F4 while it reads or compares: asks the
// worker to stop and lets it go without waiting (KeepStoppedLoad), so the
// dialog can end at once.
void StopLoadNow(Browser& browser);

// Start-up: starts the first read named at start-up (Browser::when_shown)
// that has not started yet, if any: the base report, then the report. The
// creation of the dialog starts the first, the end of each read the next.
void StartLoadNamedAtStartUp(Browser& browser);
