/*
 * Decides which nodes and arcs of a call graph view go into the dot picture, as one flag per node
 * position and one per arc position. SelectShown passes a single DotSelection through the steps,
 * and each later step reads flags the earlier ones set. Arcs are chosen from the node flags, the
 * reachability walks follow the arc flags, and the last step drops nodes by those arcs. Changing
 * the order therefore changes the picture. Positions index the vectors unchecked, so the flags
 * must have the sizes of the same view.
 */
#include "dot_selection.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "call_graph_view.h"
#include "short_names.h"

double ShareOfTime(double seconds, double total) {
  // A total of zero, below zero or NaN fails the comparison and gives 0 without dividing. 0.5 s of
  // 2 s gives 25.
  const double percent = total > 0 ? 100 * seconds / total : 0;
  return std::isfinite(percent) ? percent : 0;
}

std::vector<std::int32_t> NodesNamed(const CallGraphView& view, const std::string& name) {
  std::vector<std::int32_t> found;
  for (std::size_t n = 0; n < view.nodes.size(); ++n) {
    if (view.nodes[n].name == name) found.push_back(static_cast<std::int32_t>(n));
  }
  // Short names are tried only when no full name matches, so an exact name is not widened to
  // functions that merely share its short form.
  if (!found.empty()) return found;
  for (std::size_t n = 0; n < view.nodes.size(); ++n) {
    if (ShortName(view.nodes[n].name) == name) found.push_back(static_cast<std::int32_t>(n));
  }
  return found;
}

std::vector<bool> Reached(const CallGraphView& view, const std::vector<bool>& usable,
                          const std::vector<std::int32_t>& starts, bool forwards,
                          std::int32_t depth) {
  // Arcs by callee, for walking backwards.
  std::vector<std::vector<std::int32_t>> callers;
  if (!forwards) {
    callers.resize(view.nodes.size());
    for (std::size_t a = 0; a < view.arcs.size(); ++a) {
      if (usable[a]) callers[view.arcs[a].callee].push_back(static_cast<std::int32_t>(a));
    }
  }
  // -1 means not reached yet. The distances double as the visited set, which is what ends the walk
  // on a graph with cycles.
  std::vector<std::int32_t> distance(view.nodes.size(), -1);
  std::deque<std::int32_t> queue;
  for (const std::int32_t start : starts) {
    // A start listed twice is queued once, because its distance is already 0 the second time.
    if (distance[start] == -1) queue.push_back(start);
    distance[start] = 0;
  }
  while (!queue.empty()) {
    const std::int32_t n = queue.front();
    queue.pop_front();
    // A node at the depth limit stays marked but is not expanded: depth 1 keeps the starts and
    // their direct neighbours, depth 0 the starts alone. The queue is first in, first out, so a
    // node's first distance is its shortest.
    if (depth >= 0 && distance[n] >= depth) continue;
    const auto visit = [&](std::int32_t next) {
      if (distance[next] != -1) return;
      distance[next] = distance[n] + 1;
      queue.push_back(next);
    };
    if (forwards) {
      const GraphNode& node = view.nodes[n];
      for (std::int32_t a = node.first_arc; a < node.first_arc + node.arc_count; ++a) {
        if (usable[a]) visit(view.arcs[a].callee);
      }
    } else {
      for (const std::int32_t a : callers[n]) visit(view.arcs[a].caller);
    }
  }
  std::vector<bool> reached(view.nodes.size());
  for (std::size_t n = 0; n < reached.size(); ++n) reached[n] = distance[n] != -1;
  return reached;
}

DotSelection SelectHeavyNodes(const CallGraphView& view, double node_threshold,
                              const std::vector<std::int32_t>& always) {
  DotSelection shown{std::vector<bool>(view.nodes.size()), std::vector<bool>(view.arcs.size())};
  for (std::size_t n = 0; n < view.nodes.size(); ++n) {
    const double percent = view.nodes[n].percent;
    shown.nodes[n] = (IsAbsent(percent) ? 0 : percent) >= node_threshold;
  }
  for (const std::int32_t n : always) shown.nodes[n] = true;
  return shown;
}

void SelectArcs(const CallGraphView& view, double edge_threshold, DotSelection& shown) {
  // By node position: its largest timed arc in from a shown caller, or -1.
  std::vector<std::int32_t> largest_in(view.nodes.size(), -1);
  for (std::size_t a = 0; a < view.arcs.size(); ++a) {
    const GraphArc& arc = view.arcs[a];
    // Overwrites the flag from an earlier call, so arcs of nodes hidden since then go out.
    shown.arcs[a] =
        shown.nodes[arc.caller] && shown.nodes[arc.callee] &&
        (ArcUntimed(arc) || ShareOfTime(ArcSeconds(arc), view.total_seconds) >= edge_threshold);
    // An arc from a function to itself would not tie the node to a caller, so it cannot be the
    // largest one in.
    if (!shown.nodes[arc.caller] || !shown.nodes[arc.callee] || ArcUntimed(arc) ||
        arc.caller == arc.callee) {
      continue;
    }
    std::int32_t& largest = largest_in[arc.callee];
    if (largest == -1 || ArcSeconds(arc) > ArcSeconds(view.arcs[largest])) {
      largest = static_cast<std::int32_t>(a);
    }
  }
  // Done after the loop, when the largest is known. With a threshold of 0.1, arcs in of 0.04% and
  // 0.06% both fail, and the 0.06% one is shown anyway.
  for (const std::int32_t a : largest_in) {
    if (a != -1) shown.arcs[a] = true;
  }
}

namespace {

// Keeps shown only the nodes that are also `reached`.
void KeepOnly(const std::vector<bool>& reached, DotSelection& shown) {
  for (std::size_t n = 0; n < reached.size(); ++n) shown.nodes[n] = shown.nodes[n] && reached[n];
}

// The shown nodes nothing calls but themselves, where a depth counts from
// without a root.
std::vector<std::int32_t> UncalledNodes(const CallGraphView& view, const DotSelection& shown) {
  std::vector<bool> called(view.nodes.size());
  // Goes through the arcs of the whole view, hidden ones too, so a node whose callers are merely
  // left out does not become a start.
  for (const GraphArc& arc : view.arcs) {
    if (arc.caller != arc.callee) called[arc.callee] = true;
  }
  std::vector<std::int32_t> uncalled;
  for (std::size_t n = 0; n < called.size(); ++n) {
    if (!called[n] && shown.nodes[n]) uncalled.push_back(static_cast<std::int32_t>(n));
  }
  return uncalled;
}

}  // namespace

void KeepReachedNodes(const CallGraphView& view, const std::vector<std::int32_t>& roots,
                      const std::vector<std::int32_t>& leaves, std::int32_t depth,
                      DotSelection& shown) {
  // Both walks follow the same arc flags, which stay unchanged here, so with roots and leaves the
  // nodes left lie on chains between them.
  if (!leaves.empty()) KeepOnly(Reached(view, shown.arcs, leaves, false, -1), shown);
  if (roots.empty() && depth < 0) return;
  const std::vector<std::int32_t> starts = roots.empty() ? UncalledNodes(view, shown) : roots;
  KeepOnly(Reached(view, shown.arcs, starts, true, depth), shown);
}

void DiscardUnlinkedNodes(const CallGraphView& view, const std::vector<std::int32_t>& always,
                          DotSelection& shown) {
  std::vector<bool> linked(view.nodes.size());
  bool any = false;
  for (std::size_t a = 0; a < view.arcs.size(); ++a) {
    if (!shown.arcs[a]) continue;
    linked[view.arcs[a].caller] = true;
    linked[view.arcs[a].callee] = true;
    any = true;
  }
  for (const std::int32_t n : always) linked[n] = true;
  // The `always` nodes do not set `any`, so without a shown arc the lone nodes stay.
  if (any) KeepOnly(linked, shown);
}

DotSelection SelectShown(const CallGraphView& view, const DotOptions& options,
                         const std::vector<std::int32_t>& roots,
                         const std::vector<std::int32_t>& leaves) {
  std::vector<std::int32_t> always = roots;
  always.insert(always.end(), leaves.begin(), leaves.end());
  DotSelection shown = SelectHeavyNodes(view, options.node_threshold, always);
  SelectArcs(view, options.edge_threshold, shown);
  KeepReachedNodes(view, roots, leaves, options.depth, shown);
  // The first choice may have picked a largest arc whose caller step 3 removed; choosing again
  // ties the node to its largest remaining caller.
  SelectArcs(view, options.edge_threshold, shown);
  DiscardUnlinkedNodes(view, always, shown);
  return shown;
}
