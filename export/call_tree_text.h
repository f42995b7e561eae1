// The call tree of a read report as text, the default output of
// calltree-print.
#pragma once

#include <string>

#include "call_graph.h"
#include "chunked_output.h"
#include "parted_output.h"
#include "text_entries.h"

// A readable call tree: every function of TextEntries, names made
// printable, with its time, percent and calls, then its callers and callees,
// each arc with its self and children seconds and its count as gprof printed
// it ("calls/total", or a lone "calls" where gprof printed no total). A
// "<spontaneous>" entry lists that as its caller.
std::string FormatCallTreeText(const CallGraph& graph, const TextOptions& options = {});

// The same handed to `sink` in pieces as it is made, so a large report is
// written without being held whole in memory.
void WriteCallTreeText(const CallGraph& graph, const OutputSink& sink,
                       const TextOptions& options = {});

// The same formatted in parts as `plan` says (see WriteInParts): the text
// is the same however it is cut.
void WriteCallTreeText(const CallGraph& graph, const OutputSink& sink, const TextOptions& options,
                       const PartPlan& plan);
