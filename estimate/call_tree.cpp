/*
 * Expands nodes of the estimated call tree on demand and walks pruned trees of them. Roots,
 * FunctionRoot and CycleRoot make the starting nodes; Children scales the propagation's timed arcs
 * to a node's time and gathers them in a ChildSet, which merges equal targets. A node refers to
 * its function or cycle by position alone, so it must be expanded with the Propagation it was made
 * from. Walk keeps a stack of children still to visit beside the path to the current node, and has
 * Walker expand each node and fold what is pruned into its parent's own time.
 */
#include "call_tree.h"

#include <algorithm>
#include <unordered_map>

namespace {

const EstimatedFunction& FunctionAt(const Propagation& p, std::int32_t position) {
  return p.functions[static_cast<std::size_t>(position)];
}
const EstimatedCycle& CycleAt(const Propagation& p, std::int32_t position) {
  return p.cycles[static_cast<std::size_t>(position)];
}

// The part of a node of `seconds` spent in the node itself.
double OwnShare(const Propagation& p, TreeNodeKind kind, std::int32_t position, double seconds,
                TreeDirection direction) {
  if (direction == TreeDirection::kCallers) {
    // All of a node's time goes on to its callers, unless it has none.
    if (kind == TreeNodeKind::kCycle) {
      return CycleAt(p, position).calls_from_outside == 0 ? seconds : 0;
    }
    const EstimatedFunction& f = FunctionAt(p, position);
    // A member passes its time to its cycle, so the cycle's outside calls decide here. Children
    // makes the same test; if the two differed, a member's time would be lost or counted twice.
    const std::int64_t calls_in =
        f.cycle < 0 ? f.calls_from_outside : CycleAt(p, f.cycle).calls_from_outside;
    return calls_in == 0 ? seconds : 0;
  }
  // A cycle's time is all in its members.
  if (kind == TreeNodeKind::kCycle) return 0;
  const EstimatedFunction& f = FunctionAt(p, position);
  const double total = TotalSeconds(f);
  if (total <= 0) return 0;
  // The node keeps the same fraction as the function does overall: with 2 s self in a total of 6
  // s, a 3 s node keeps 1 s and AddCallees hands out the other 2 s.
  return f.children_seconds <= 0 ? seconds : seconds * (f.self_seconds / total);
}

TreeNode MakeNode(const Propagation& p, TreeNodeKind kind, std::int32_t position, double seconds,
                  std::int64_t calls, std::int32_t depth, TreeDirection direction) {
  TreeNode node;
  node.kind = kind;
  node.position = position;
  node.seconds = seconds;
  node.self_seconds = OwnShare(p, kind, position, seconds, direction);
  node.calls = calls;
  node.depth = depth;
  node.direction = direction;
  return node;
}

// Children gathered by what they stand for: several arcs to members of one
// cycle, or to one function (a report may repeat an arc), make one child.
class ChildSet {
 public:
  void Add(TreeNodeKind kind, std::int32_t position, double seconds, std::int64_t calls) {
    const std::int64_t key = Key(kind, position);
    std::size_t at = items_.size();
    if (items_.size() < kScan) {
      for (std::size_t i = 0; i < items_.size(); ++i) {
        if (Key(items_[i].kind, items_[i].position) == key) at = i;
      }
    } else {
      // Runs once, on the first Add after the scan limit is reached: the items so far are indexed,
      // and from then on the map gets each new key itself.
      if (where_.empty()) {
        for (std::size_t i = 0; i < items_.size(); ++i)
          where_.emplace(Key(items_[i].kind, items_[i].position), i);
      }
      // A known key keeps its old index. A new one is given items_.size(), the slot the push_back
      // below fills, so the two must stay in step.
      const auto found = where_.emplace(key, items_.size());
      at = found.first->second;
    }
    if (at == items_.size()) {
      TreeNode node;
      node.kind = kind;
      node.position = position;
      node.calls = kNoCount;
      items_.push_back(node);
    }
    items_[at].seconds += seconds;
    items_[at].calls = AddCalls(items_[at].calls, calls);
  }

  // The children, with own shares, depth and direction set.
  std::vector<TreeNode> Take(const Propagation& p, std::int32_t depth, TreeDirection direction) {
    // Own shares are worked out only now, because each is a fraction of the child's final, summed
    // time.
    for (TreeNode& node : items_) {
      node = MakeNode(p, node.kind, node.position, node.seconds, node.calls, depth, direction);
    }
    // This ends the set's use: where_ still holds indices into the vector handed over, so no Add
    // may follow.
    return std::move(items_);
  }

 private:
  static constexpr std::size_t kScan = 16;  // up to this many, a scan beats a map
  static std::int64_t Key(TreeNodeKind kind, std::int32_t position) {
    // The low bit tells the kinds apart, as positions of functions and cycles overlap: function 5
    // gives 10, cycle 5 gives 11.
    return (static_cast<std::int64_t>(position) << 1) | (kind == TreeNodeKind::kCycle ? 1 : 0);
  }
  std::vector<TreeNode> items_;
  std::unordered_map<std::int64_t, std::size_t> where_;
};

// The callees of a function's node: its timed arcs, scaled to the node.
void AddCallees(const Propagation& p, std::int32_t position, double seconds, ChildSet& out) {
  const EstimatedFunction& f = FunctionAt(p, position);
  const double total = TotalSeconds(f);
  // A 2 s node of a function whose total is 8 s has scale 0.25, so a 4 s arc gives a 1 s child.
  // With no total the children are still listed, at 0 s.
  const double scale = total > 0 ? seconds / total : 0;
  for (std::int32_t a = f.first_arc; a < f.first_arc + f.arc_count; ++a) {
    const EstimatedArc& arc = p.arcs[static_cast<std::size_t>(a)];
    // Skipping the other kinds is what keeps the expansion finite: self calls, arcs within a cycle
    // and loop arcs would lead back up the path.
    if (arc.kind != ArcKind::kTimed) continue;
    const EstimatedFunction& callee = FunctionAt(p, arc.callee);
    if (callee.cycle >= 0) {
      out.Add(TreeNodeKind::kCycle, callee.cycle, ArcSeconds(arc) * scale, arc.calls);
    } else {
      out.Add(TreeNodeKind::kFunction, arc.callee, ArcSeconds(arc) * scale, arc.calls);
    }
  }
}

// The callers of a function, each with `seconds` x its calls / `calls_in`.
void AddCallers(const Propagation& p, std::int32_t position, double seconds, std::int64_t calls_in,
                ChildSet& out) {
  // Guards the division below; a node without outside calls has already kept its time in OwnShare.
  if (calls_in <= 0) return;
  const EstimatedFunction& f = FunctionAt(p, position);
  for (std::int32_t c = f.first_caller; c < f.first_caller + f.caller_count; ++c) {
    // Two steps: first_caller indexes caller_arcs, whose entries in turn index arcs, which are
    // themselves ordered by caller.
    const EstimatedArc& arc =
        p.arcs[static_cast<std::size_t>(p.caller_arcs[static_cast<std::size_t>(c)])];
    if (arc.kind != ArcKind::kTimed) continue;
    // Both counts become doubles first, since an integer division would give 0 for any partial
    // share. With 6 s and 3 of 12 calls the caller gets 1.5 s.
    const double share = seconds * (static_cast<double>(arc.calls) / static_cast<double>(calls_in));
    const EstimatedFunction& caller = FunctionAt(p, arc.caller);
    if (caller.cycle >= 0) {
      out.Add(TreeNodeKind::kCycle, caller.cycle, share, arc.calls);
    } else {
      out.Add(TreeNodeKind::kFunction, arc.caller, share, arc.calls);
    }
  }
}

std::int32_t MemberAt(const Propagation& p, const EstimatedCycle& cycle, std::int32_t m) {
  return p.members[static_cast<std::size_t>(cycle.first_member) + static_cast<std::size_t>(m)];
}

}  // namespace

std::int32_t NodeIndex(const Propagation& propagation, const TreeNode& node) {
  return node.kind == TreeNodeKind::kCycle ? CycleAt(propagation, node.position).index
                                           : FunctionAt(propagation, node.position).index;
}

std::vector<TreeNode> Roots(const Propagation& propagation) {
  struct Placed {
    std::int32_t at;  // the position in functions it is listed at
    TreeNode node;
  };
  std::vector<Placed> roots;
  for (std::size_t i = 0; i < propagation.functions.size(); ++i) {
    const EstimatedFunction& f = propagation.functions[i];
    // Whole-cycle entries and members are left to the loop over cycles, or their time would be
    // counted twice. Only timed arcs add to calls_from_outside, so a function reached solely by
    // loop or zero-call arcs is a root too.
    if (f.whole_cycle || f.cycle >= 0 || f.calls_from_outside != 0) continue;
    const auto position = static_cast<std::int32_t>(i);
    roots.push_back(Placed{position, FunctionRoot(propagation, position)});
  }
  for (std::size_t c = 0; c < propagation.cycles.size(); ++c) {
    const EstimatedCycle& cycle = propagation.cycles[c];
    // The member count must be checked before MemberAt asks for member 0 below.
    if (cycle.calls_from_outside != 0 || cycle.member_count == 0) continue;
    const std::int32_t at = cycle.whole >= 0 ? cycle.whole : MemberAt(propagation, cycle, 0);
    roots.push_back(Placed{at, CycleRoot(propagation, static_cast<std::int32_t>(c))});
  }
  // Cycles were appended after all the functions; sorting by position puts them back among them,
  // so functions at 0 and 7 and a cycle at 3 come out as 0, 3, 7.
  std::stable_sort(roots.begin(), roots.end(),
                   [](const Placed& a, const Placed& b) { return a.at < b.at; });
  std::vector<TreeNode> nodes;
  nodes.reserve(roots.size());
  for (const Placed& placed : roots) nodes.push_back(placed.node);
  return nodes;
}

TreeNode FunctionRoot(const Propagation& propagation, std::int32_t position,
                      TreeDirection direction) {
  return MakeNode(propagation, TreeNodeKind::kFunction, position,
                  TotalSeconds(FunctionAt(propagation, position)), kNoCount, 0, direction);
}

TreeNode CycleRoot(const Propagation& propagation, std::int32_t position, TreeDirection direction) {
  return MakeNode(propagation, TreeNodeKind::kCycle, position,
                  TotalSeconds(CycleAt(propagation, position)), kNoCount, 0, direction);
}

std::vector<TreeNode> Children(const Propagation& propagation, const TreeNode& node) {
  const Propagation& p = propagation;
  ChildSet children;
  if (node.direction == TreeDirection::kCallees) {
    if (node.kind == TreeNodeKind::kFunction) {
      AddCallees(p, node.position, node.seconds, children);
    } else {
      const EstimatedCycle& cycle = CycleAt(p, node.position);
      const double total = TotalSeconds(cycle);
      // Arcs within the cycle carry no time, so the members' totals add up to the cycle's and one
      // scale fits them all.
      const double scale = total > 0 ? node.seconds / total : 0;
      for (std::int32_t m = 0; m < cycle.member_count; ++m) {
        const std::int32_t member = MemberAt(p, cycle, m);
        children.Add(TreeNodeKind::kFunction, member, TotalSeconds(FunctionAt(p, member)) * scale,
                     kNoCount);
      }
    }
  } else if (node.kind == TreeNodeKind::kFunction) {
    const EstimatedFunction& f = FunctionAt(p, node.position);
    if (f.cycle >= 0) {
      // A member's time is its cycle's, which its callers from outside share.
      if (CycleAt(p, f.cycle).calls_from_outside > 0) {
        children.Add(TreeNodeKind::kCycle, f.cycle, node.seconds, kNoCount);
      }
    } else {
      AddCallers(p, node.position, node.seconds, f.calls_from_outside, children);
    }
  } else {
    const EstimatedCycle& cycle = CycleAt(p, node.position);
    for (std::int32_t m = 0; m < cycle.member_count; ++m) {
      // All members share one set and one divisor. For a 10 s cycle with 5 outside calls, a caller
      // making 2 calls to one member and 1 to another becomes a single child with 6 s and 3 calls.
      AddCallers(p, MemberAt(p, cycle, m), node.seconds, cycle.calls_from_outside, children);
    }
  }
  return children.Take(p, node.depth + 1, node.direction);
}

namespace {

// Keeps references to the propagation and the options, so both must outlive it. One Walker serves
// all the roots, which lets the cached answers of hide carry over between trees.
class Walker {
 public:
  Walker(const Propagation& p, const WalkOptions& options, double threshold)
      : p_(p), options_(options), threshold_(threshold) {}

  // The step of `node` at `depth` of the walk and the children it shows.
  WalkStep Expand(TreeNode node, std::int32_t depth, std::vector<TreeNode>& shown) {
    shown.clear();
    node.depth = depth;
    WalkStep step{node, node.self_seconds};
    // At the limit the node's whole time becomes its own and nothing is expanded; a limit of 0
    // shows the roots alone.
    if (options_.max_depth >= 0 && depth >= options_.max_depth) {
      step.own_seconds = node.seconds;
      return step;
    }
    // The children still to look at, the next one last, so that a hidden
    // child's children take its place.
    std::vector<TreeNode> work = Children(p_, node);
    std::reverse(work.begin(), work.end());
    ChildSet kept;
    while (!work.empty()) {
      const TreeNode child = work.back();
      work.pop_back();
      // Tested before hiding, so a small hidden child is folded whole and its subtree is never
      // expanded. The comparison is strict: with a threshold of 0, children of 0 s stay.
      if (child.seconds < threshold_) {
        step.own_seconds += child.seconds;
      } else if (Hidden(child)) {
        // Its own time stays here; its children come up a level.
        step.own_seconds += child.self_seconds;
        const std::vector<TreeNode> below = Children(p_, child);
        // Reversed so that the first child is taken next: with C, B waiting and a hidden node's
        // children x, y, the list becomes C, B, y, x.
        work.insert(work.end(), below.rbegin(), below.rend());
      } else {
        kept.Add(child.kind, child.position, child.seconds, child.calls);
      }
    }
    // Take recomputes own shares for the merged times and sets the level in the walk, which is
    // smaller than the tree's once a hidden node has been passed.
    for (TreeNode& child : kept.Take(p_, depth + 1, node.direction)) {
      if (child.seconds < threshold_) {
        step.own_seconds += child.seconds;
      } else {
        shown.push_back(child);
      }
    }
    return step;
  }

 private:
  bool Hidden(const TreeNode& node) {
    if (!options_.hide) return false;
    std::int32_t position = node.position;
    if (node.kind == TreeNodeKind::kCycle) {
      // A cycle is judged by its whole entry, the only function record that stands for all of it;
      // without one it is always shown.
      position = p_.cycles[static_cast<std::size_t>(node.position)].whole;
      if (position < 0) return false;
    }
    // Sized on first use, so a walk without a hide function allocates nothing here.
    if (hidden_.empty()) hidden_.assign(p_.functions.size(), kUnknown);
    std::int8_t& known = hidden_[static_cast<std::size_t>(position)];
    if (known == kUnknown) {
      known = options_.hide(p_.functions[static_cast<std::size_t>(position)]) ? 1 : 0;
    }
    return known == 1;
  }

  static constexpr std::int8_t kUnknown = -1;
  const Propagation& p_;
  const WalkOptions& options_;
  double threshold_;
  std::vector<std::int8_t> hidden_;  // by function position: kUnknown, 0 or 1
};

}  // namespace

void Walk(const Propagation& propagation, const std::vector<TreeNode>& roots,
          const WalkOptions& options, const WalkVisitor& visit) {
  double total = 0;
  for (const TreeNode& root : roots) total += root.seconds;
  // Taken from the sum of all roots, not from each tree: roots of 20 s in all at 0.05 percent fold
  // children under 0.01 s. Roots themselves are not tested.
  const double threshold = options.min_percent > 0 ? total * options.min_percent / 100 : 0;
  Walker walker(propagation, options, threshold);
  struct Frame {
    std::vector<TreeNode> shown;  // the children to visit
    std::size_t next = 0;         // the next of them
  };
  // stack and path grow and shrink together: stack.back() holds the children of path.back(). Both
  // are empty again when a root's tree is done.
  std::vector<Frame> stack;
  std::vector<WalkStep> path;
  for (const TreeNode& root : roots) {
    stack.emplace_back();
    path.push_back(walker.Expand(root, 0, stack.back().shown));
    if (!visit(path)) return;
    while (!stack.empty()) {
      Frame& top = stack.back();
      if (top.next == top.shown.size()) {
        stack.pop_back();
        path.pop_back();
        continue;
      }
      // The child is copied and next advanced before the stack grows, because emplace_back may
      // move the frames and leave top dangling.
      const TreeNode child = top.shown[top.next++];
      // The path does not hold the child yet, so its length is the child's level: 1 under a root.
      const std::int32_t depth = static_cast<std::int32_t>(path.size());
      stack.emplace_back();
      path.push_back(walker.Expand(child, depth, stack.back().shown));
      if (!visit(path)) return;
    }
  }
}
