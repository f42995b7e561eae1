// What the dot picture of a call graph shows (WriteDot, dot_writer.h): the
// functions and arcs of the view that pass the thresholds, the root, the
// leaf and the depth, chosen in the four steps dot_writer.h lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "call_graph_view.h"
#include "dot_writer.h"

struct DotSelection {
  std::vector<bool> nodes;  // by node position: shown
  std::vector<bool> arcs;   // by arc position: shown
};

// The share of `total` in percent; 0 where there is none to tell (times past
// any double read as infinity, whose quotient dot could not read).
double ShareOfTime(double seconds, double total);

// The positions of the nodes named `name` (or, failing that, whose short
// name it is).
std::vector<std::int32_t> NodesNamed(const CallGraphView& view, const std::string& name);

// Marks the nodes reached from `starts` along `usable` arcs (by arc
// position), forwards (from caller to callee) or backwards, within `depth`
// steps (-1 for any).
std::vector<bool> Reached(const CallGraphView& view, const std::vector<bool>& usable,
                          const std::vector<std::int32_t>& starts, bool forwards,
                          std::int32_t depth);

// Step 1: the nodes whose total % time is at least `node_threshold` (a
// function without an entry, or with a "nan" one, counts as none of the
// time), and the `always` ones (the root and leaf functions); no arc yet.
DotSelection SelectHeavyNodes(const CallGraphView& view, double node_threshold,
                              const std::vector<std::int32_t>& always);

// Step 2: marks anew the arcs between two shown nodes whose share of the
// time is at least `edge_threshold` or which gprof gives no time, and for
// each shown node its largest timed arc in from another shown node,
// whatever its share.
void SelectArcs(const CallGraphView& view, double edge_threshold, DotSelection& shown);

// Step 3: with leaves, keeps only the nodes that reach one along the shown
// arcs; with roots, only those a root reaches within `depth` calls (-1 for
// any); with no root but a depth, only those within `depth` calls of a
// shown node that nothing else calls. Arcs are left as they are.
void KeepReachedNodes(const CallGraphView& view, const std::vector<std::int32_t>& roots,
                      const std::vector<std::int32_t>& leaves, std::int32_t depth,
                      DotSelection& shown);

// Step 4: drops the nodes no shown arc touches but the `always` ones, unless
// no arc is shown at all (then a picture of lone nodes is all there is).
void DiscardUnlinkedNodes(const CallGraphView& view, const std::vector<std::int32_t>& always,
                          DotSelection& shown);

// The four steps in order, the arcs chosen again after step 3 for the nodes
// left.
DotSelection SelectShown(const CallGraphView& view, const DotOptions& options,
                         const std::vector<std::int32_t>& roots,
                         const std::vector<std::int32_t>& leaves);
