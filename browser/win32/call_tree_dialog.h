// The "Function Call Tree" dialog under Win32: the modal dialog from the
// USERDLG template, whose procedure hands every event to the browser logic.
#pragma once

#include <string>

#include "call_graph.h"

// Makes `graph`, read from `path`, the report on show and runs the dialog
// modally, with no owner, from the module instance recorded in the browser
// state. Returns when the dialog has ended, with the value it ended with (-1
// when it could not be created).
int ShowCallTree(CallGraph graph, const std::string& path);
