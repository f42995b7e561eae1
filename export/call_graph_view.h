// The call graph of a read report as the exporters see it: one node per
// function, each arc once, from caller to callee. Built from the function
// list and the name table; it owns no names (they stay in the model, which
// must outlive the view).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "call_graph.h"

struct GraphNode {
  std::int32_t index = 0;                   // the gprof index
  std::string_view name;                    // the function's name, whole
  bool has_entry = false;                   // whether the report has an entry for it
  double percent = kAbsent;                 // % time of its entry; absent without one
  double self_seconds = 0;                  // its entry's self time; 0 without one
  double children_seconds = 0;              // its entry's children time; 0 without one
  std::int64_t calls = kNoCount;            // "a" of its called column; kNoCount when blank
  std::int64_t recursive_calls = kNoCount;  // "b" of "a+b"; kNoCount without "+"
  std::int32_t cycle = 0;                   // N of " <cycle N>"; 0 outside cycles
  std::int32_t first_arc = 0;               // its arcs to callees: arcs[first_arc, +arc_count)
  std::int32_t arc_count = 0;
};

struct GraphArc {
  std::int32_t caller = 0;            // position of the caller in `nodes`
  std::int32_t callee = 0;            // position of the callee in `nodes`
  std::int64_t calls = 0;             // calls along the arc
  double self_seconds = kAbsent;      // the callee's self time due to the arc; absent if blank
  double children_seconds = kAbsent;  // its children's time due to the arc; absent if blank
};

// A cycle as gprof's "<cycle N as a whole>" entry gives it.
struct GraphCycle {
  std::int32_t number = 0;        // N
  std::int32_t index = 0;         // the gprof index of its entry
  double percent = kAbsent;       // % time of the cycle
  double self_seconds = 0;        // its members' self time
  double children_seconds = 0;    // time of their children outside the cycle
  std::int64_t calls = kNoCount;  // calls into the cycle from outside; kNoCount when blank
  std::int64_t recursive_calls = kNoCount;  // calls among its members ("b" of "a+b")
};

struct CallGraphView {
  // Functions with an entry in report order, then those the report names only
  // as a caller or a callee, in the order they are first met. The entries of
  // cycles as a whole are not functions and have no node.
  std::vector<GraphNode> nodes;
  // Every arc once, grouped by caller in node order: an entry's child lines in
  // report order, and for a caller without an entry the parent lines naming it.
  std::vector<GraphArc> arcs;
  double total_seconds = 0;  // the self seconds of all entries: gprof's total time
  // The cycles, in report order (the first entry of a number).
  std::vector<GraphCycle> cycles;
};

// The cycle numbered `number`, or nullptr.
const GraphCycle* FindCycle(const CallGraphView& view, std::int32_t number);

// The view of `graph`, names taken from its name table.
// Memory failures throw std::bad_alloc.
CallGraphView BuildCallGraphView(const CallGraph& graph);

// The time that flows along `arc` (self + children, blanks as none).
double ArcSeconds(const GraphArc& arc);

// Whether gprof left the arc's times blank: a call to the function itself or
// between members of one cycle.
inline bool ArcUntimed(const GraphArc& arc) {
  return IsAbsent(arc.self_seconds) && IsAbsent(arc.children_seconds);
}
