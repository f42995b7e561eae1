// How the window shows the report on show and its comparison, for every
// event that changes them (commands, the end of a read, Ctrl+B): the caption,
// the panels before a function is chosen, and what a read's result does.
#pragma once

#include "call_graph_reader.h"

struct Browser;  // browser_state.h

// Sets the caption that says what the browser shows: "Function Call Tree"
// alone, the report's file (ReportCaption), what is compared
// (ComparisonCaption), or a report of no function (EmptyReportCaption).
void ShowBrowserCaption(Browser& browser);
// Whether a report is on show and the last refill listed no function of it.
bool ShowsEmptyReport(const Browser& browser);

// A comparison has begun or ended, the report on show staying: the caption
// says so, the lists draw their figures again and an open "Functions by
// time" view shows its columns afresh.
void ShowComparisonChanged(Browser& browser);

// The panels as no function is chosen.
void ShowHints(Browser& browser);

// What LoadReport does with a read's result `read` of `path`: kRead with the
// report moved into `graph`; otherwise says why in a box (nothing for a
// cancelled read) and leaves `graph` as it was.
ReadStatus TakeReadReport(Browser& browser, const char* path, ReadResult&& read, CallGraph& graph);
