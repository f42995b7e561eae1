// The estimated call tree of a report: its nodes are paths from a root, and
// each path's time is gprof's own estimate (a function's time is shared
// among its callers by their calls), worked out from the unrounded
// propagation (propagation.h). A call graph does not hold the call stacks,
// so these are estimates: whatever shows them should say so.
//
// Top down. A root is a function nobody outside calls (main, the
// "<spontaneous>" ones), or a cycle as a whole none of whose members is
// called from outside; its time is its total. Under a node of time T for a
// function p, each callee c outside p's cycle gets
//   T x a(c) / (p's self + the sum of its a's)
// where a is the arc's time; p's own time is the rest. Arcs into the members
// of one cycle lead to one node for the cycle as a whole; under it each
// member gets its share (its self + its arcs out of the cycle), and under
// each member come its calls out of the cycle. So at every node its own time
// + its children's = its time, each function's nodes add up to its total,
// and the first level under a function gives back its arcs.
//
// Bottom up (callers). The root is a function with its total. Under a node
// of time T for a function, each caller gets T x its calls / the calls from
// outside; a caller in a cycle, or a root that is a member, leads to the
// cycle as a whole, and under a cycle come the callers from outside it. A
// node with no callers keeps its time as its own.
//
// The propagation's graph with its cycles collapsed is acyclic (the arcs
// within a cycle, to the function itself and kLoop ones carry nothing and
// are never followed), so no path repeats a function or a cycle either way.
//
// Nodes are values expanded one at a time (Children), so a window can open
// a report of a million functions one node at a time; Walk goes through a
// whole pruned tree for the writers, with an explicit stack, never recursing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "propagation.h"

enum class TreeNodeKind : std::uint8_t {
  kFunction,  // a function, by its position in Propagation::functions
  kCycle,     // a cycle as a whole, by its position in Propagation::cycles
};

enum class TreeDirection : std::uint8_t {
  kCallees,  // top down: under a node, the functions it calls
  kCallers,  // bottom up: under a node, the functions that call it
};

struct TreeNode {
  TreeNodeKind kind = TreeNodeKind::kFunction;
  std::int32_t position = 0;      // in Propagation::functions or ::cycles, by kind
  double seconds = 0;             // the time estimated for this path
  double self_seconds = 0;        // the part of it spent in the node itself (see Children)
  std::int64_t calls = kNoCount;  // calls of the arcs that led here (added up when several
                                  // did); kNoCount for a root and a member under its cycle
  std::int32_t depth = 0;         // 0 for a root
  TreeDirection direction = TreeDirection::kCallees;  // which way its children go
};

// The gprof index of a node's function, or of its cycle's whole entry (0
// when the report has none).
std::int32_t NodeIndex(const Propagation& propagation, const TreeNode& node);

// The top-down roots, in report order (a cycle at its whole entry, or at its
// first member without one). Their times add up to the run's time.
std::vector<TreeNode> Roots(const Propagation& propagation);

// The tree from one function (--root F) or one cycle, with its total as its
// time, either way.
TreeNode FunctionRoot(const Propagation& propagation, std::int32_t position,
                      TreeDirection direction = TreeDirection::kCallees);
TreeNode CycleRoot(const Propagation& propagation, std::int32_t position,
                   TreeDirection direction = TreeDirection::kCallees);

// The children of `node`, in the direction it was made for, in the order of
// the report's arcs (a cycle's members in report order), each with its time
// and own time set. Nodes whose time would be 0 are kept: the caller prunes.
// Memory failures throw std::bad_alloc.
std::vector<TreeNode> Children(const Propagation& propagation, const TreeNode& node);

// What Walk leaves out of a whole tree. A node left out, and every node
// under it, is folded into its parent's own time, so the times the walk
// gives add up to the roots' times all the same.
struct WalkOptions {
  // A node under this percentage of the roots' time is folded.
  double min_percent = 0.05;
  // The deepest level shown (a root is 0); deeper nodes are folded. -1: none.
  std::int32_t max_depth = -1;
  // A function for which this answers true is merged into its parent: its
  // own time stays in the parent's, its children become the parent's (and
  // a child of the same function or cycle as one already there is added to
  // it). Roots are never hidden: they have no parent to keep their time.
  // Empty: nothing is hidden. Asked at most once per function.
  std::function<bool(const EstimatedFunction&)> hide;
};

// One node as the walk gives it.
struct WalkStep {
  TreeNode node;           // depth is its level in the walk, after hidden ones went
  double own_seconds = 0;  // its own time plus all it folded in: what is not below it
};

// Called in depth-first order, parents before children, with the path from
// the root: path.back() is the node visited. The visitor returns false to
// stop the walk.
using WalkVisitor = std::function<bool(const std::vector<WalkStep>& path)>;

// Walks the trees of `roots` (all of the same direction) with `options`.
// Memory failures throw std::bad_alloc.
void Walk(const Propagation& propagation, const std::vector<TreeNode>& roots,
          const WalkOptions& options, const WalkVisitor& visit);
