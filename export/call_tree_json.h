// The JSON of a read report, calltree-print --json: the whole model.
#pragma once

#include <string>

#include "call_graph.h"
#include "chunked_output.h"
#include "parted_output.h"

// One JSON object: every element of the list in list order (but a later
// entry of an index that an earlier one has, see IsFirstEntry in
// call_graph.h) with its figures and arcs, the name table in registration
// order, the sample period and the flat profile (null and [] when the report
// has none).
std::string FormatCallTreeJson(const CallGraph& graph);

// The same handed to `sink` in pieces as it is made, so a large report is
// written without being held whole in memory.
void WriteCallTreeJson(const CallGraph& graph, const OutputSink& sink);

// The same formatted in parts as `plan` says (see WriteInParts): the text
// is the same however it is cut.
void WriteCallTreeJson(const CallGraph& graph, const OutputSink& sink, const PartPlan& plan);
