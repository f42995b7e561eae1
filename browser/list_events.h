// The lists and panels of the dialog: the refill of Functions from the
// report on show, the selection changes of Functions, Children and Parents,
// and the panels' texts fitted to their width.
#pragma once

struct Browser;  // browser_state.h

// Refills the lists from the report on show: Functions lists every function
// with arcs, its first item selected and with the keyboard; Children and
// Parents are emptied. For the creation, the refills queued by QueueRefill
// and every event that replaces the report. Returns the dialog procedure's
// answer (false: the focus has been placed).
bool RefillLists(Browser& browser);

// Selection changes of the three lists; a list with no selected item is left alone.
bool OnFunctionsSelectionChange(Browser& browser);
bool OnChildrenSelectionChange(Browser& browser);
bool OnParentsSelectionChange(Browser& browser);
// The selection change of list `list_id`, one of the three; false for any
// other id.
bool OnListSelectionChange(Browser& browser, int list_id);

// The dialog has been resized: the panels' texts are fitted to their new
// width again (names cut with "…" where they would hide the counts).
void OnDialogResized(Browser& browser);
