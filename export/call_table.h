// The table of a read report's functions, calltree-print --format table.
#pragma once

#include <string>

#include "call_graph.h"
#include "chunked_output.h"
#include "text_entries.h"

// One line per function of the call tree's (the same order and --top, see
// TextEntries; the whole cycles left out unless options.cycles): % time,
// self and children seconds, calls as in the call tree, then the name; each
// column as wide as its widest figure, under a heading.
std::string FormatCallTable(const CallGraph& graph, const TextOptions& options = {});

// The same handed to `sink` in pieces as it is made.
void WriteCallTable(const CallGraph& graph, const OutputSink& sink,
                    const TextOptions& options = {});
