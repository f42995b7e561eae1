// gprof's propagation of time along the call graph, worked out again from
// what a report gives exactly: each function's self time, every arc's call
// count, and the cycles as gprof named them ("<cycle N as a whole>" entries
// and the members' " <cycle N>" tags). The report prints every arc's time
// and every children time rounded to 0.01 s on its own; these are the same
// figures before the rounding, so that a tree built from them gives each
// function back its total.
//
// The rule is gprof's own. An arc from p to c carries the callee's self and
// children times shared out by calls:
//   arc self     = c.self     x arc calls / c's calls from outside
//   arc children = c.children x arc calls / c's calls from outside
// where "outside" leaves out c's calls to itself. When c is a cycle member
// and p is not in c's cycle, the cycle as a whole is the callee: its self
// (the members' self times), its children (the members' arcs out of the
// cycle) and its calls from outside. An arc to the function itself or
// between members of one cycle carries nothing. A function's children time
// is the sum of its arcs; a cycle's, the sum of its members' arcs out of it.
// The graph is worked bottom-up with each cycle collapsed into one node, in
// the reverse of a topological order of that acyclic graph, as gprof does:
// every callee is finished before its callers. The walk is iterative, so a
// chain of a million calls needs no deeper stack than one call.
//
// A report gprof wrote names every loop of its graph as a cycle. A report
// pieced together by hand may hold a loop among functions with no cycle
// tag; the arc that closes it (the first one met going back into the walk's
// own path) then carries nothing, so the graph stays acyclic and every
// total finite. Propagation::loop_arcs counts them.
#pragma once

#include <cstdint>
#include <vector>

#include "call_graph.h"
#include "report_lines.h"

// Why an arc carries time or not.
enum class ArcKind : std::uint8_t {
  kTimed,        // carries its share of the callee's (or its cycle's) time
  kSelfCall,     // a call of a function to itself
  kWithinCycle,  // a call between two members of one cycle
  kNoCalls,      // a count of 0: nothing to share by
  kLoop,         // closes a loop that is no cycle of the report (see above)
};

struct EstimatedArc {
  std::int32_t caller = 0;         // position of the caller in Propagation::functions
  std::int32_t callee = 0;         // position of the callee there
  std::int64_t calls = 0;          // calls along the arc, as printed
  ArcKind kind = ArcKind::kTimed;  // whether it carries time, and why not
  double self_seconds = 0;         // the callee's (or its cycle's) self time due to it; 0 untimed
  double children_seconds = 0;     // the same of its children time; 0 untimed
};

struct EstimatedFunction {
  std::int32_t index = 0;               // gprof index
  std::int32_t cycle = -1;              // position in Propagation::cycles; -1 outside cycles
  bool has_entry = false;               // whether the report has an entry of its own for it
  bool whole_cycle = false;             // a "<cycle N as a whole>" entry: no function, no arcs
  double self_seconds = 0;              // as its primary line printed it, refined by the flat
                                        // profile (see Propagate); 0 without an entry
  double children_seconds = 0;          // the sum of its timed arcs, recomputed
  double printed_children = kAbsent;    // as its primary line printed it; absent without one
  std::int64_t calls_from_outside = 0;  // calls along its timed arcs in (for a member: from
                                        // outside the cycle); 0 for a root
  std::int32_t first_arc = 0;           // its arcs to callees: arcs[first_arc, +arc_count)
  std::int32_t arc_count = 0;
  std::int32_t first_caller = 0;  // its arcs from callers: caller_arcs[first_caller, +count)
  std::int32_t caller_count = 0;
};

// A cycle of the report: its members' " <cycle N>" tags and, when the report
// has one, its "<cycle N as a whole>" entry.
struct EstimatedCycle {
  std::int32_t number = 0;              // N
  std::int32_t index = 0;               // gprof index of its whole entry; 0 without one
  std::int32_t whole = -1;              // position of that entry in functions; -1 without one
  double self_seconds = 0;              // the sum of its members' self times
  double children_seconds = 0;          // the sum of its members' arcs out of the cycle
  double printed_children = kAbsent;    // as its whole entry printed it; absent without one
  std::int64_t calls_from_outside = 0;  // calls along timed arcs into its members
  std::int32_t first_member = 0;        // its members: members[first_member, +member_count),
  std::int32_t member_count = 0;        // in report order
};

struct Propagation {
  const CallGraph* graph = nullptr;  // the report, which must outlive this value
  // One record per name of the report's name table, at the name's position
  // (PositionOf): the functions with an entry, those it names only in arcs,
  // and the "<cycle N as a whole>" entries (whole_cycle), which have no arcs.
  std::vector<EstimatedFunction> functions;
  std::vector<EstimatedArc> arcs;         // every arc once, grouped by caller
  std::vector<std::int32_t> caller_arcs;  // positions in `arcs`, grouped by callee
  std::vector<EstimatedCycle> cycles;     // in the order their members are first met
  std::vector<std::int32_t> members;      // positions in `functions`, grouped by cycle
  double total_seconds = 0;               // the self times of all functions: the run's time
  std::int32_t loop_arcs = 0;             // arcs left untimed as kLoop
};

// The propagation of `graph`, which must outlive it. The self times are
// those the entries print, each moved within its rounding (0.005 s) so that
// their running sum keeps to the flat profile's cumulative column, when the
// report has one: the printed ones alone can add up to far more than the
// run's time (on cppcheck's report, 11.53 s against 11.17 s). A later entry of an
// index the report repeats is left out, as every writer does (IsFirstEntry).
// Memory failures throw std::bad_alloc.
Propagation Propagate(const CallGraph& graph);

// The record of the function with gprof index `index`, or nullptr when the
// report names no such function (or it is a cycle as a whole).
const EstimatedFunction* FindFunction(const Propagation& propagation, std::int32_t index);

// The position of that record in Propagation::functions, or -1.
std::int32_t FunctionPosition(const Propagation& propagation, std::int32_t index);

// The cycle numbered `number`, or nullptr.
const EstimatedCycle* FindCycle(const Propagation& propagation, std::int32_t number);

// Self + children of a function or a cycle.
inline double TotalSeconds(const EstimatedFunction& function) {
  return function.self_seconds + function.children_seconds;
}
inline double TotalSeconds(const EstimatedCycle& cycle) {
  return cycle.self_seconds + cycle.children_seconds;
}

// The time an arc carries: its self + children.
inline double ArcSeconds(const EstimatedArc& arc) {
  return arc.self_seconds + arc.children_seconds;
}

// The total and the children time of the function with gprof index `index`;
// 0 when there is none.
double FunctionTotal(const Propagation& propagation, std::int32_t index);
double FunctionChildren(const Propagation& propagation, std::int32_t index);

// The time along the arcs from `caller` to `callee` (gprof indices; a
// report repeating an arc has them added up); 0 when there is none.
double ArcSecondsBetween(const Propagation& propagation, std::int32_t caller, std::int32_t callee);
