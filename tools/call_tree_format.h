// The two outputs of calltree-print, built from a function list and the name
// table as the browser would show them.
#pragma once

#include <string>

#include "function_list.h"

// A readable call tree: every function that has a caller or a callee, in list
// order, with its callers and callees, each arc's count written as gprof
// writes it ("calls/total", total being that of the function called).
std::string FormatCallTreeText(const FunctionElement* first);

// One JSON object: every element of the list in list order and the name
// table in registration order.
std::string FormatCallTreeJson(const FunctionElement* first);
