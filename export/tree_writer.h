// The estimated call tree as indented text, for reading: one line per node
// with its time, its percentage of the tree's time, its own time (its self
// share and all that was folded into it), the calls of the arcs that led to
// it, and its name indented two blanks a level, under a header that says the
// figures are estimated from call counts.
#pragma once

#include "call_graph.h"
#include "chunked_output.h"
#include "estimated_tree.h"

// Writes the tree `options` ask for (its min_percent defaulting to
// kTreeMinPercent). Nothing is written unless the result is kWritten or
// kTooLarge. Memory failures throw std::bad_alloc.
TreeResult WriteTreeText(const CallGraph& graph, const OutputSink& sink,
                         const EstimatedTreeOptions& options);
