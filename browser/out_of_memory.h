// The end of the browser when memory runs out while it shows a report.
#pragma once

class DialogPort;  // dialog_port.h

// Shows "Error: Memory allocation error while showing the report" in a box
// of `port` captioned "Error", with "Quitting..." below it: started from the desktop,
// calltree.exe has a standard output that nobody reads. Once the box is
// closed, writes the same lines to the diagnostics and ends the process with
// status 1, as QuitOutOfMemory does.
[[noreturn]] void QuitShowingOutOfMemory(DialogPort& port);
