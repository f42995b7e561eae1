#include "propagation.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>

#include "function_list.h"
#include "name_table.h"

namespace {

constexpr std::int32_t kNone = -1;

double SecondsOrZero(double seconds) { return IsAbsent(seconds) ? 0 : seconds; }

// Groups `count` items by a key below `keys` in one stable counting sort:
// `first[k]` is where key k's items start in the order it returns.
template <typename KeyOf>
std::vector<std::int32_t> GroupBy(std::size_t count, std::size_t keys, KeyOf key_of,
                                  std::vector<std::int32_t>& first) {
  first.assign(keys + 1, 0);
  for (std::size_t i = 0; i < count; ++i) ++first[static_cast<std::size_t>(key_of(i)) + 1];
  for (std::size_t k = 0; k < keys; ++k) first[k + 1] += first[k];
  std::vector<std::int32_t> next(first.begin(), first.end() - 1);
  std::vector<std::int32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) {
    order[static_cast<std::size_t>(next[static_cast<std::size_t>(key_of(i))]++)] =
        static_cast<std::int32_t>(i);
  }
  return order;
}

struct Builder {
  const CallGraph& graph;
  Propagation& out;
  std::unordered_map<std::int32_t, std::int32_t> cycle_of_number;  // N -> position in cycles

  std::int32_t CycleSlot(std::int32_t number) {
    const auto found = cycle_of_number.find(number);
    if (found != cycle_of_number.end()) return found->second;
    const auto slot = static_cast<std::int32_t>(out.cycles.size());
    EstimatedCycle cycle;
    cycle.number = number;
    out.cycles.push_back(cycle);
    cycle_of_number.emplace(number, slot);
    return slot;
  }

  // One record per name, at its position.
  void Functions() {
    out.functions.resize(NameCount(graph.names));
    for (const NameElement* name = FirstName(graph.names); name; name = name->next) {
      const std::int32_t position = PositionOf(graph.names, name->index);
      if (position == kNoPosition) continue;
      EstimatedFunction& f = out.functions[static_cast<std::size_t>(position)];
      f.index = name->index;
      bool whole = false;
      std::int32_t number = CycleOfName(name->name, whole);
      const FunctionElement* entry = EntryOf(graph, name->index);
      if (entry != nullptr) {
        f.has_entry = true;
        f.self_seconds = SecondsOrZero(entry->self_seconds);
        f.printed_children = entry->children_seconds;
        number = entry->cycle;
        whole = entry->cycle_whole;
      }
      if (number <= 0) continue;
      const std::int32_t slot = CycleSlot(number);
      if (whole) {
        f.whole_cycle = true;
        f.self_seconds = 0;
        EstimatedCycle& cycle = out.cycles[static_cast<std::size_t>(slot)];
        if (cycle.whole == kNone) {
          cycle.whole = position;
          cycle.index = name->index;
          cycle.printed_children = f.printed_children;
        }
      } else {
        f.cycle = slot;
      }
    }
    RefineSelfTimes();
    std::vector<std::int32_t> first;
    const std::vector<std::int32_t> order = GroupBy(
        out.functions.size(), out.cycles.size() + 1,
        [this](std::size_t i) { return out.functions[i].cycle + 1; }, first);
    out.members.assign(order.begin() + first[1], order.end());
    for (std::size_t c = 0; c < out.cycles.size(); ++c) {
      EstimatedCycle& cycle = out.cycles[c];
      cycle.first_member = first[c + 1] - first[1];
      cycle.member_count = first[c + 2] - first[c + 1];
      for (std::int32_t m = 0; m < cycle.member_count; ++m) {
        cycle.self_seconds +=
            out.functions[static_cast<std::size_t>(
                              out.members[static_cast<std::size_t>(cycle.first_member) +
                                          static_cast<std::size_t>(m)])]
                .self_seconds;
      }
    }
  }

  // The self times as printed lose up to 0.005 s each, and the loss adds
  // up: on a report of thousands of functions that each print 0.00 or 0.01,
  // the printed self times of cppcheck's add up to 11.53 s where gprof's
  // total is 11.17 s. The flat profile's cumulative column is the running
  // sum of the exact self times, each rounded on its own, so its rows give
  // each self time within its print that keeps the running sum on the
  // printed one: the difference of two cumulative figures, held within
  // 0.005 s of the function's own print. A row is matched by its index
  // (gprof -T) or its name, which the flat profile prints without
  // " <cycle N>"; a name two entries share matches neither.
  void RefineSelfTimes() {
    const std::vector<FlatProfileRow>& rows = graph.figures.flat_profile;
    if (rows.empty()) return;
    std::unordered_map<std::string_view, std::int32_t> by_name;
    by_name.reserve(out.functions.size());
    for (std::size_t i = 0; i < out.functions.size(); ++i) {
      const EstimatedFunction& f = out.functions[i];
      if (!f.has_entry || f.whole_cycle) continue;
      const auto added =
          by_name.emplace(WithoutCycle(NameOf(graph, f.index)), static_cast<std::int32_t>(i));
      if (!added.second) added.first->second = kNone;
    }
    constexpr double kHalfPrint = 0.005;
    double sum = 0;
    for (const FlatProfileRow& row : rows) {
      std::int32_t position = kNone;
      if (row.index != 0) {
        position = FunctionAt(row.index);
      } else {
        const auto found = by_name.find(row.name);
        if (found != by_name.end()) position = found->second;
      }
      const double low = std::max(0.0, row.self_seconds - kHalfPrint);
      const double high = row.self_seconds + kHalfPrint;
      const double self = std::min(high, std::max(low, row.cumulative_seconds - sum));
      sum += self;
      if (position == kNone) continue;
      EstimatedFunction& f = out.functions[static_cast<std::size_t>(position)];
      // A row that is not this entry's (a static of the same name that has
      // no entry) would print another self time.
      if (std::fabs(f.self_seconds - row.self_seconds) < kHalfPrint) f.self_seconds = self;
    }
  }

  static std::string_view WithoutCycle(std::string_view name) {
    bool whole = false;
    if (CycleOfName(name, whole) == 0 || whole) return name;
    const std::size_t tag = name.rfind(" <cycle ");
    return tag == std::string_view::npos ? name : name.substr(0, tag);
  }

  // A function of the propagation, or kNone for an index it has none for.
  std::int32_t FunctionAt(std::int32_t index) const {
    const std::int32_t position = PositionOf(graph.names, index);
    if (position == kNoPosition) return kNone;
    return out.functions[static_cast<std::size_t>(position)].whole_cycle ? kNone : position;
  }

  // Every arc once: each entry's child lines, and the parent lines whose
  // caller has no entry of its own (so no child lines).
  void Arcs() {
    std::vector<EstimatedArc> arcs;
    for (const FunctionElement* e = graph.first; e; e = e->next) {
      if (!e->primary_read || !IsFirstEntry(graph, *e) || e->cycle_whole) continue;
      const std::int32_t self = FunctionAt(e->index);
      if (self == kNone) continue;
      for (std::int32_t i = 0; i < e->num_kids; ++i) {
        const std::int32_t callee = FunctionAt(e->kids[i]);
        if (callee != kNone) arcs.push_back(EstimatedArc{self, callee, e->kid_calls[i]});
      }
      for (std::int32_t i = 0; i < e->num_parents; ++i) {
        const std::int32_t caller = FunctionAt(e->parents[i]);
        if (caller == kNone || out.functions[static_cast<std::size_t>(caller)].has_entry) continue;
        arcs.push_back(EstimatedArc{caller, self, e->parent_calls[i]});
      }
    }
    std::vector<std::int32_t> first;
    const std::vector<std::int32_t> by_caller = GroupBy(
        arcs.size(), out.functions.size(), [&arcs](std::size_t i) { return arcs[i].caller; },
        first);
    out.arcs.reserve(arcs.size());
    for (const std::int32_t a : by_caller) out.arcs.push_back(arcs[static_cast<std::size_t>(a)]);
    for (std::size_t f = 0; f < out.functions.size(); ++f) {
      out.functions[f].first_arc = first[f];
      out.functions[f].arc_count = first[f + 1] - first[f];
    }
    out.caller_arcs = GroupBy(
        out.arcs.size(), out.functions.size(), [this](std::size_t i) { return out.arcs[i].callee; },
        first);
    for (std::size_t f = 0; f < out.functions.size(); ++f) {
      out.functions[f].first_caller = first[f];
      out.functions[f].caller_count = first[f + 1] - first[f];
    }
    for (EstimatedArc& arc : out.arcs) {
      const EstimatedFunction& caller = out.functions[static_cast<std::size_t>(arc.caller)];
      const EstimatedFunction& callee = out.functions[static_cast<std::size_t>(arc.callee)];
      if (arc.caller == arc.callee) {
        arc.kind = ArcKind::kSelfCall;
      } else if (caller.cycle != kNone && caller.cycle == callee.cycle) {
        arc.kind = ArcKind::kWithinCycle;
      } else if (arc.calls <= 0) {
        arc.kind = ArcKind::kNoCalls;
      }
    }
  }

  // The node of the collapsed graph a function belongs to: its cycle's, or
  // its own.
  std::int32_t GroupOf(std::int32_t function) const {
    const std::int32_t cycle = out.functions[static_cast<std::size_t>(function)].cycle;
    return cycle == kNone ? function : static_cast<std::int32_t>(out.functions.size()) + cycle;
  }

  // The collapsed graph's nodes, callees before callers: the finishing order
  // of a depth-first walk. An arc back into the walk's open path becomes
  // kLoop.
  std::vector<std::int32_t> BottomUpOrder() {
    const std::size_t groups = out.functions.size() + out.cycles.size();
    std::vector<std::int32_t> first;
    // The timed arcs, grouped by their caller's node.
    std::vector<std::int32_t> timed;
    for (std::size_t a = 0; a < out.arcs.size(); ++a) {
      if (out.arcs[a].kind == ArcKind::kTimed) timed.push_back(static_cast<std::int32_t>(a));
    }
    std::vector<std::int32_t> by_group = GroupBy(
        timed.size(), groups,
        [&](std::size_t i) { return GroupOf(out.arcs[static_cast<std::size_t>(timed[i])].caller); },
        first);
    for (std::int32_t& t : by_group) t = timed[static_cast<std::size_t>(t)];

    enum : std::uint8_t { kNew, kOpen, kDone };
    std::vector<std::uint8_t> state(groups, kNew);
    std::vector<std::int32_t> order;
    order.reserve(groups);
    struct Frame {
      std::int32_t group;
      std::int32_t next;  // the next of its arcs to follow, in by_group
    };
    std::vector<Frame> stack;
    for (std::size_t start = 0; start < groups; ++start) {
      if (state[start] != kNew) continue;
      state[start] = kOpen;
      stack.push_back(Frame{static_cast<std::int32_t>(start), first[start]});
      while (!stack.empty()) {
        Frame& top = stack.back();
        const auto g = static_cast<std::size_t>(top.group);
        if (top.next == first[g + 1]) {
          state[g] = kDone;
          order.push_back(top.group);
          stack.pop_back();
          continue;
        }
        EstimatedArc& arc = out.arcs[static_cast<std::size_t>(by_group[top.next++])];
        const auto callee = static_cast<std::size_t>(GroupOf(arc.callee));
        if (state[callee] == kOpen) {
          arc.kind = ArcKind::kLoop;
          ++out.loop_arcs;
        } else if (state[callee] == kNew) {
          state[callee] = kOpen;
          stack.push_back(Frame{static_cast<std::int32_t>(callee), first[callee]});
        }
      }
    }
    return order;
  }

  // Shares out each node's time to its callers' arcs, callees first.
  void Shares(const std::vector<std::int32_t>& order) {
    for (const EstimatedArc& arc : out.arcs) {
      if (arc.kind != ArcKind::kTimed) continue;
      EstimatedFunction& callee = out.functions[static_cast<std::size_t>(arc.callee)];
      callee.calls_from_outside = AddCalls(callee.calls_from_outside, arc.calls);
      if (callee.cycle != kNone) {
        EstimatedCycle& cycle = out.cycles[static_cast<std::size_t>(callee.cycle)];
        cycle.calls_from_outside = AddCalls(cycle.calls_from_outside, arc.calls);
      }
    }
    const auto functions = static_cast<std::int32_t>(out.functions.size());
    for (const std::int32_t group : order) {
      if (group < functions) {
        // A member's own number names no node: its cycle's does.
        if (out.functions[static_cast<std::size_t>(group)].cycle == kNone) ShareArcsOf(group);
        continue;
      }
      const EstimatedCycle& cycle = out.cycles[static_cast<std::size_t>(group - functions)];
      for (std::int32_t m = 0; m < cycle.member_count; ++m) {
        ShareArcsOf(out.members[static_cast<std::size_t>(cycle.first_member) +
                                static_cast<std::size_t>(m)]);
      }
    }
  }

  void ShareArcsOf(std::int32_t caller) {
    EstimatedFunction& f = out.functions[static_cast<std::size_t>(caller)];
    for (std::int32_t a = f.first_arc; a < f.first_arc + f.arc_count; ++a) {
      EstimatedArc& arc = out.arcs[static_cast<std::size_t>(a)];
      if (arc.kind != ArcKind::kTimed) continue;
      const EstimatedFunction& callee = out.functions[static_cast<std::size_t>(arc.callee)];
      double self = callee.self_seconds;
      double children = callee.children_seconds;
      std::int64_t calls = callee.calls_from_outside;
      if (callee.cycle != kNone) {
        const EstimatedCycle& cycle = out.cycles[static_cast<std::size_t>(callee.cycle)];
        self = cycle.self_seconds;
        children = cycle.children_seconds;
        calls = cycle.calls_from_outside;
      }
      // calls > 0: this arc's own count is among them.
      const double share = static_cast<double>(arc.calls) / static_cast<double>(calls);
      arc.self_seconds = self * share;
      arc.children_seconds = children * share;
      f.children_seconds += arc.self_seconds + arc.children_seconds;
      if (f.cycle != kNone) {
        out.cycles[static_cast<std::size_t>(f.cycle)].children_seconds +=
            arc.self_seconds + arc.children_seconds;
      }
    }
  }
};

}  // namespace

Propagation Propagate(const CallGraph& graph) {
  Propagation out;
  out.graph = &graph;
  Builder b{graph, out, {}};
  b.Functions();
  b.Arcs();
  b.Shares(b.BottomUpOrder());
  for (const EstimatedFunction& f : out.functions) out.total_seconds += f.self_seconds;
  return out;
}

std::int32_t FunctionPosition(const Propagation& propagation, std::int32_t index) {
  if (propagation.graph == nullptr) return kNone;
  const std::int32_t position = PositionOf(propagation.graph->names, index);
  if (position == kNoPosition || static_cast<std::size_t>(position) >= propagation.functions.size())
    return kNone;
  return propagation.functions[static_cast<std::size_t>(position)].whole_cycle ? kNone : position;
}

const EstimatedFunction* FindFunction(const Propagation& propagation, std::int32_t index) {
  const std::int32_t position = FunctionPosition(propagation, index);
  return position == kNone ? nullptr : &propagation.functions[static_cast<std::size_t>(position)];
}

const EstimatedCycle* FindCycle(const Propagation& propagation, std::int32_t number) {
  for (const EstimatedCycle& cycle : propagation.cycles) {
    if (cycle.number == number) return &cycle;
  }
  return nullptr;
}

double FunctionTotal(const Propagation& propagation, std::int32_t index) {
  const EstimatedFunction* f = FindFunction(propagation, index);
  return f == nullptr ? 0 : TotalSeconds(*f);
}

double FunctionChildren(const Propagation& propagation, std::int32_t index) {
  const EstimatedFunction* f = FindFunction(propagation, index);
  return f == nullptr ? 0 : f->children_seconds;
}

double ArcSecondsBetween(const Propagation& propagation, std::int32_t caller, std::int32_t callee) {
  const EstimatedFunction* f = FindFunction(propagation, caller);
  const std::int32_t to = FunctionPosition(propagation, callee);
  if (f == nullptr || to == kNone) return 0;
  double seconds = 0;
  for (std::int32_t a = f->first_arc; a < f->first_arc + f->arc_count; ++a) {
    const EstimatedArc& arc = propagation.arcs[static_cast<std::size_t>(a)];
    if (arc.callee == to) seconds += ArcSeconds(arc);
  }
  return seconds;
}
