#include "call_graph_view.h"

#include <algorithm>
#include <unordered_map>

#include "name_table.h"

namespace {

// gprof index -> node position, kept by the name table's position of the
// index, so the lookup is the name table's own. An index the table does not
// hold (a list made by hand) falls back to a map.
class NodeIndex {
 public:
  explicit NodeIndex(const NameTable& table) : table_(table), by_name_(NameCount(table), kNoNode) {}

  // The position of `index`, or -1.
  std::int32_t Find(std::int32_t index) const {
    const std::int32_t name = PositionOf(table_, index);
    if (name != kNoPosition) return by_name_[static_cast<std::size_t>(name)];
    const auto found = others_.find(index);
    return found == others_.end() ? kNoNode : found->second;
  }

  void Set(std::int32_t index, std::int32_t position) {
    const std::int32_t name = PositionOf(table_, index);
    if (name != kNoPosition) {
      by_name_[static_cast<std::size_t>(name)] = position;
    } else {
      others_[index] = position;
    }
  }

 private:
  static constexpr std::int32_t kNoNode = -1;
  const NameTable& table_;
  std::vector<std::int32_t> by_name_;  // by PositionOf
  std::unordered_map<std::int32_t, std::int32_t> others_;
};

struct Builder {
  const NameTable& names;
  CallGraphView view;
  NodeIndex positions;

  // The node of `index`, made (without an entry) when it has none yet; -1 for
  // the index of a cycle as a whole.
  std::int32_t NodeOf(std::int32_t index) {
    const std::int32_t found = positions.Find(index);
    if (found != -1) return found;
    GraphNode node;
    node.index = index;
    node.name = NameOf(names, index);
    const auto position = static_cast<std::int32_t>(view.nodes.size());
    view.nodes.push_back(node);
    positions.Set(index, position);
    return position;
  }
};

GraphArc MakeArc(std::int32_t caller, std::int32_t callee, std::int64_t calls,
                 const ArcFigures& figures) {
  return GraphArc{caller, callee, calls, figures.self_seconds, figures.children_seconds};
}

}  // namespace

double ArcSeconds(const GraphArc& arc) {
  return (IsAbsent(arc.self_seconds) ? 0 : arc.self_seconds) +
         (IsAbsent(arc.children_seconds) ? 0 : arc.children_seconds);
}

const GraphCycle* FindCycle(const CallGraphView& view, std::int32_t number) {
  // A report has few cycles, numbered 1, 2, ... in order.
  const auto at = static_cast<std::size_t>(number) - 1;
  if (number > 0 && at < view.cycles.size() && view.cycles[at].number == number) {
    return &view.cycles[at];
  }
  for (const GraphCycle& cycle : view.cycles) {
    if (cycle.number == number) return &cycle;
  }
  return nullptr;
}

CallGraphView BuildCallGraphView(const CallGraph& graph) {
  // The list is walked once: its elements lie far apart, and each step waits
  // for the last. Each child line is an arc at most, and every node's index
  // is in the name table, so room for them all is made once.
  std::vector<const FunctionElement*> list;
  std::size_t child_lines = 0;
  for (const FunctionElement* e = graph.first; e; e = e->next) {
    list.push_back(e);
    child_lines += static_cast<std::size_t>(e->num_kids);
  }
  Builder b{graph.names, {}, NodeIndex(graph.names)};
  b.view.nodes.reserve(NameCount(graph.names));
  b.view.arcs.reserve(child_lines);
  constexpr std::int32_t kCycleWhole = -2;  // marks the index of a cycle as a whole
  // The entries first, so that their nodes come in report order; the first
  // entry of an index wins, as in the name table.
  std::vector<const FunctionElement*> entries;
  entries.reserve(list.size());
  for (const FunctionElement* e : list) {
    if (b.positions.Find(e->index) != -1 || !e->primary_read) continue;
    if (e->cycle_whole) {
      b.positions.Set(e->index, kCycleWhole);
      if (FindCycle(b.view, e->cycle) == nullptr) {
        GraphCycle cycle;
        cycle.number = e->cycle;
        cycle.index = e->index;
        cycle.percent = e->percent;
        cycle.self_seconds = IsAbsent(e->self_seconds) ? 0 : e->self_seconds;
        cycle.children_seconds = IsAbsent(e->children_seconds) ? 0 : e->children_seconds;
        cycle.calls = e->calls;
        cycle.recursive_calls = e->recursive_calls;
        b.view.cycles.push_back(cycle);
      }
      continue;
    }
    GraphNode node;
    node.index = e->index;
    node.name = e->name;
    node.has_entry = true;
    node.percent = e->percent;
    node.self_seconds = IsAbsent(e->self_seconds) ? 0 : e->self_seconds;
    node.children_seconds = IsAbsent(e->children_seconds) ? 0 : e->children_seconds;
    node.calls = e->calls;
    node.recursive_calls = e->recursive_calls;
    node.cycle = e->cycle;
    b.positions.Set(e->index, static_cast<std::int32_t>(b.view.nodes.size()));
    b.view.nodes.push_back(node);
    b.view.total_seconds += node.self_seconds;
    entries.push_back(e);
  }
  // Each entry's child lines, in node order.
  std::vector<GraphArc> orphans;  // parent lines whose caller has no entry
  for (std::size_t n = 0; n < entries.size(); ++n) {
    const FunctionElement& e = *entries[n];
    const auto caller = static_cast<std::int32_t>(n);
    b.view.nodes[n].first_arc = static_cast<std::int32_t>(b.view.arcs.size());
    for (std::int32_t i = 0; i < e.num_kids; ++i) {
      const std::int32_t callee = b.NodeOf(e.kids[i]);
      if (callee == kCycleWhole) continue;
      b.view.arcs.push_back(MakeArc(caller, callee, e.kid_calls[i], KidFigures(e, i)));
    }
    b.view.nodes[n].arc_count =
        static_cast<std::int32_t>(b.view.arcs.size()) - b.view.nodes[n].first_arc;
    for (std::int32_t i = 0; i < e.num_parents; ++i) {
      const std::int32_t parent = b.NodeOf(e.parents[i]);
      // The nodes with an entry are the first ones.
      if (parent == kCycleWhole || static_cast<std::size_t>(parent) < entries.size()) continue;
      orphans.push_back(MakeArc(parent, caller, e.parent_calls[i], ParentFigures(e, i)));
    }
  }
  // The callers without an entry come after every entry, so their arcs,
  // grouped by caller, follow those of the entries.
  std::stable_sort(orphans.begin(), orphans.end(),
                   [](const GraphArc& a, const GraphArc& c) { return a.caller < c.caller; });
  b.view.arcs.reserve(b.view.arcs.size() + orphans.size());
  for (std::size_t i = 0; i < orphans.size(); ++i) {
    GraphNode& caller = b.view.nodes[orphans[i].caller];
    if (i == 0 || orphans[i - 1].caller != orphans[i].caller) {
      caller.first_arc = static_cast<std::int32_t>(b.view.arcs.size());
    }
    ++caller.arc_count;
    b.view.arcs.push_back(orphans[i]);
  }
  return std::move(b.view);
}
