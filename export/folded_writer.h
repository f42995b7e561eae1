// The estimated call tree as folded stacks, the input of FlameGraph's
// flamegraph.pl, speedscope and most flame graph viewers: one line
// "root;callee;...;node WEIGHT" per node with own time, the frames named as
// the report names them, WEIGHT the node's own time in whole microseconds.
// The format has no place for a remark, so that these are estimates is said
// by --help and the README, not in the output.
#pragma once

#include "call_graph.h"
#include "chunked_output.h"
#include "estimated_tree.h"

// Writes the tree `options` ask for (its min_percent defaulting to
// kFoldedMinPercent). Top down, a line starts at a root; with `callers`, at
// the function named, followed by its callers outwards. The weights are
// rounded with the remainder carried on, so they add up to the tree's time
// to within half a microsecond; a line whose weight comes to 0 is left out.
// Names are printable (PutPrintable), with each ";" (the frame separator)
// written as U+FF1B, the full-width semicolon. Nothing is written unless the
// result is kWritten or kTooLarge. Memory failures throw std::bad_alloc.
TreeResult WriteFolded(const CallGraph& graph, const OutputSink& sink,
                       const EstimatedTreeOptions& options);

// The same for a tree already made.
TreeResult WriteFolded(const EstimatedTree& tree, const OutputSink& sink);
