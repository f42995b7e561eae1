// The two outputs of calltree-print, built from a function list and the name
// table as the browser would show them.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "function_list.h"

// A readable call tree: every function that has a caller or a callee, in list
// order, with its callers and callees, each arc's count written as gprof
// writes it ("calls/total", total being that of the function called).
std::string FormatCallTreeText(const FunctionElement* first);

// One JSON object: every element of the list in list order and the name
// table in registration order.
std::string FormatCallTreeJson(const FunctionElement* first);

// Receives an output piece by piece, in order.
using OutputSink = std::function<void(std::string_view chunk)>;

// The same outputs handed to `sink` in pieces as they are made, so a large
// report is written without being held whole in memory.
void WriteCallTreeText(const FunctionElement* first, const OutputSink& sink);
void WriteCallTreeJson(const FunctionElement* first, const OutputSink& sink);
