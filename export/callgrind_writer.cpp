// The callgrind output (the format's version 1), which
// KCachegrind, QCachegrind and callgrind_annotate read. One event, Time, in
// whole microseconds: each function's self time on its own cost line, and
// under each of its calls the time that flows along the arc, as gprof shares
// it out (ArcMicroseconds). Names are compressed: "fn=(N) name" the first
// time, "(N)" after, with N the function's gprof index; names that would be
// alike get gprof's " [N]" after them (CallgrindNames), so that the clients,
// which know functions by name, keep them apart; a cycle member's name is
// written without gprof's " <cycle N>", as the clients find cycles
// themselves.
#include "callgrind_writer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "byte_words.h"
#include "call_graph_view.h"
#include "chunked_output.h"
#include "printable_text.h"

namespace {

// Whole microseconds, held between 0 and about 31 years, so that no sum of
// them below overflows; a time out of that range (gprof's times of 310
// digits read as infinity), or none (NaN), is no real profile's, and llround
// of it would be undefined.
constexpr double kMaxMicroseconds = 1e15;
long long Microseconds(double seconds) {
  const double microseconds = seconds * 1e6;
  if (!(microseconds > 0)) return 0;
  return std::llround(std::min(microseconds, kMaxMicroseconds));
}

// One arc's part of the time of its callee (or cycle), in microseconds.
struct ArcShare {
  std::int32_t arc = 0;  // its position in the view
  double share = 0;      // by gprof's rule, unrounded
  double near = 0;       // the most it carries while the others have room
  double most = 0;       // the most it may carry while the others have room
  double loose = 0;      // the most it may carry: `most` and the report's rounding of it
  double remainder = 0;  // what its cost leaves of its scaled share
  long long cost = 0;    // what it carries
};

// The factor k >= 1 for which the shares, each scaled by k and held at its
// cap, sum to `target`; infinity when the caps sum to less.
double FillFactor(double target, std::vector<ArcShare>& shares, double ArcShare::*cap) {
  double sum = 0;
  for (const ArcShare& s : shares) sum += std::min(s.*cap, s.share);
  if (sum >= target) return 1;
  // By the factor at which each reaches its cap.
  const auto limit = [cap](const ArcShare& s) { return s.share > 0 ? s.*cap / s.share : HUGE_VAL; };
  std::sort(shares.begin(), shares.end(),
            [&limit](const ArcShare& x, const ArcShare& y) { return limit(x) < limit(y); });
  double capped = 0;  // the caps of those held at them
  double free = 0;    // the shares of the others
  for (const ArcShare& s : shares) free += s.share;
  for (const ArcShare& s : shares) {
    if (!(free > 0)) break;
    const double k = (target - capped) / free;
    if (k <= limit(s)) return std::max(k, 1.0);
    capped += s.*cap;
    free -= s.share;
  }
  return HUGE_VAL;
}

// Gives each arc its share, in whole microseconds summing to `target`:
// where shares would pass a cap (an arc cannot carry more than its caller
// takes), the others are scaled up by one factor, first as far as each
// one's `near` allows, then `most`, and only where even that cannot reach
// the target (every caller's time printed as 0.00 s, say), `loose`.
void ShareOut(double target, std::vector<ArcShare>& shares) {
  double ArcShare::*cap = &ArcShare::near;
  double k = FillFactor(target, shares, cap);
  for (double ArcShare::*wider : {&ArcShare::most, &ArcShare::loose}) {
    if (k != HUGE_VAL) break;
    cap = wider;
    k = FillFactor(target, shares, cap);
  }
  // Floors, then the microseconds they leave, one each to the largest
  // remainders (the first arc of equal ones) that stay under their caps.
  long long left = std::llround(target);
  for (ArcShare& s : shares) {
    const double x = std::min(s.*cap, k == HUGE_VAL ? s.*cap : s.share * k);
    s.cost = static_cast<long long>(x);
    s.remainder = x - static_cast<double>(s.cost);
    left -= s.cost;
  }
  if (left <= 0) return;
  const auto by_remainder = [](const ArcShare& x, const ArcShare& y) {
    return x.remainder != y.remainder ? x.remainder > y.remainder : x.arc < y.arc;
  };
  const auto give = [&left, cap](std::vector<ArcShare>::iterator first,
                                 std::vector<ArcShare>::iterator last) {
    for (auto s = first; s != last && left > 0; ++s) {
      if (static_cast<double>(s->cost + 1) > (*s).*cap) continue;
      ++s->cost;
      --left;
    }
  };
  // Nearly always the `left` largest all have room: found without sorting
  // them all.
  const auto count =
      static_cast<std::ptrdiff_t>(std::min(static_cast<std::size_t>(left), shares.size()));
  std::nth_element(shares.begin(), shares.begin() + count - 1, shares.end(), by_remainder);
  give(shares.begin(), shares.begin() + count);
  if (left > 0) {
    std::sort(shares.begin() + count, shares.end(), by_remainder);
    give(shares.begin() + count, shares.end());
  }
}

// The whole microseconds along each arc, by gprof's own rule and from its
// unrounded shares (gprof rounds each printed arc to 0.01 s on its own, so
// the printed arcs into a function can miss its time by far more): an arc
// carries the callee's self + children times its calls over the callee's
// calls from outside; an arc into a cycle member from outside the cycle, the
// same share of the cycle's as a whole (its self + children and its calls
// from outside). As in gprof, calls to the function itself, calls between
// members of one cycle and calls into a function (or cycle) whose calls from
// outside are none carry no time.
//
// Clients take a called function's inclusive cost from the arcs into it, so
// each callee's (or cycle's) whole microseconds are shared out among its arcs
// by largest remainder: arcs that carry all its calls sum to it exactly. As
// an arc's share is part of its caller's children, no arc gets more than its
// caller's self + children (where the caller has an entry); the report's
// rounding can leave a share above that (a caller printed as 0.00 s whose
// share of a callee printed as 0.01 s is 0.004 s), and then what passes it
// goes to the callee's other arcs, scaled up alike while each stays within
// 0.01 s of what the report printed for it (ShareOut). Where the callers
// cannot take it all even so, an arc can pass its caller's printed time by
// as much as the rounding took from it (0.005 s), never more.
std::vector<long long> ArcMicroseconds(const CallGraphView& view) {
  const std::size_t node_count = view.nodes.size();
  std::vector<long long> cost(view.arcs.size(), 0);
  // Where each arc's time comes from: a node's position, node_count plus a
  // cycle's position in view.cycles, or -1 for none.
  std::vector<std::int64_t> source(view.arcs.size(), -1);
  std::vector<std::int64_t> start(node_count + view.cycles.size() + 1, 0);
  for (std::size_t a = 0; a < view.arcs.size(); ++a) {
    const GraphArc& arc = view.arcs[a];
    const GraphNode& caller = view.nodes[static_cast<std::size_t>(arc.caller)];
    const GraphNode& callee = view.nodes[static_cast<std::size_t>(arc.callee)];
    if (ArcUntimed(arc) || arc.caller == arc.callee || arc.calls <= 0 || !callee.has_entry) {
      continue;
    }
    std::int64_t from = arc.callee;
    if (callee.cycle != 0) {
      if (caller.cycle == callee.cycle) continue;
      if (const GraphCycle* cycle = FindCycle(view, callee.cycle)) {
        from = static_cast<std::int64_t>(node_count) + (cycle - view.cycles.data());
      }
    }
    source[a] = from;
    ++start[static_cast<std::size_t>(from) + 1];
  }
  for (std::size_t s = 1; s < start.size(); ++s) start[s] += start[s - 1];
  // The arcs of each source together: arcs[start[s], start[s + 1]).
  std::vector<std::int32_t> arcs(static_cast<std::size_t>(start.back()));
  std::vector<std::int64_t> filled(start.begin(), start.end() - 1);
  for (std::size_t a = 0; a < view.arcs.size(); ++a) {
    if (source[a] >= 0) arcs[filled[source[a]]++] = static_cast<std::int32_t>(a);
  }
  // The most each arc may carry, in microseconds (see above).
  std::vector<long long> node_room(node_count);
  for (std::size_t n = 0; n < node_count; ++n) {
    const GraphNode& node = view.nodes[n];
    node_room[n] = node.has_entry ? Microseconds(node.self_seconds + node.children_seconds)
                                  : static_cast<long long>(kMaxMicroseconds);
  }
  const auto room = [&view, &node_room](std::int32_t a) {
    return node_room[static_cast<std::size_t>(view.arcs[a].caller)];
  };
  // Half a unit of the report's 0.01 s: the most its rounding took away.
  constexpr double kRounding = 5000;
  std::vector<ArcShare> shares;
  for (std::size_t s = 0; s + 1 < start.size(); ++s) {
    const auto first = arcs.begin() + start[s];
    const auto last = arcs.begin() + start[s + 1];
    if (first == last) continue;
    double seconds = 0;
    std::int64_t calls = 0;
    if (s < node_count) {
      seconds = view.nodes[s].self_seconds + view.nodes[s].children_seconds;
      calls = view.nodes[s].calls;
    } else {
      const GraphCycle& cycle = view.cycles[s - node_count];
      seconds = cycle.self_seconds + cycle.children_seconds;
      calls = cycle.calls;
    }
    // gprof gives no time where the calls from outside are none (or blank).
    if (calls == kNoCount || calls <= 0) continue;
    // Arcs of more calls than the callee had (no real report's) share all of
    // its time and no more.
    double arc_calls = 0;
    for (auto a = first; a != last; ++a) arc_calls += view.arcs[*a].calls;
    const double shared_calls = std::max<double>(calls, arc_calls);
    const auto whole = static_cast<double>(Microseconds(seconds));
    shares.clear();
    for (auto a = first; a != last; ++a) {
      const auto most = static_cast<double>(room(*a));
      const double printed = std::round(ArcSeconds(view.arcs[*a]) * 1e6) + 10000;
      shares.push_back({*a, whole * (view.arcs[*a].calls / shared_calls), std::min(most, printed),
                        most, most + kRounding});
    }
    ShareOut(std::round(whole * (arc_calls / shared_calls)), shares);
    for (const ArcShare& share : shares) cost[static_cast<std::size_t>(share.arc)] = share.cost;
  }
  return cost;
}

// A hash of a name, eight bytes at a time.
std::uint64_t NameHash(std::string_view name) {
  std::uint64_t hash = name.size() * 0x9E3779B97F4A7C15ULL;
  std::size_t i = 0;
  for (; i + 8 <= name.size(); i += 8) {
    hash = (hash ^ WordAt(name.data() + i)) * 0xBF58476D1CE4E5B9ULL;
    hash ^= hash >> 31;
  }
  if (i < name.size()) {
    std::uint64_t rest = 0;
    std::memcpy(&rest, name.data() + i, name.size() - i);
    hash = (hash ^ rest) * 0x94D049BB133111EBULL;
    hash ^= hash >> 29;
  }
  return hash ^ (hash >> 32);
}

// Node positions by name: an open-addressing table twice as large as there
// are nodes, so a name costs one hash and, nearly always, one probe.
class NamePositions {
 public:
  explicit NamePositions(const std::vector<std::string_view>& names) : names_(names) {
    std::size_t size = 16;
    while (size < 2 * names.size()) size *= 2;
    slots_.resize(size);
  }

  // Registers `position` under its name unless a position is registered
  // under it already; returns that one, or -1.
  std::int32_t Add(std::int32_t position) {
    const std::string_view name = names_[static_cast<std::size_t>(position)];
    const std::uint64_t hash = NameHash(name);
    Slot& slot = Probe(name, hash);
    if (slot.position >= 0) return slot.position;
    slot = Slot{static_cast<std::uint32_t>(hash), position};
    return -1;
  }

  // The position registered under `name`, or -1.
  std::int32_t Find(std::string_view name) { return Probe(name, NameHash(name)).position; }

 private:
  struct Slot {
    std::uint32_t hash = 0;
    std::int32_t position = -1;  // -1 for an empty slot
  };

  // The slot of `name`, or the empty one where it would go.
  Slot& Probe(std::string_view name, std::uint64_t hash) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.position < 0) return slot;
      if (slot.hash == static_cast<std::uint32_t>(hash) &&
          names_[static_cast<std::size_t>(slot.position)] == name) {
        return slot;
      }
    }
  }

  const std::vector<std::string_view>& names_;
  std::vector<Slot> slots_;
};

// `name` without gprof's trailing " <cycle N>": KCachegrind finds the
// cycles itself and adds a tag of its own ("f <cycle 7> <cycle 2>"), and
// cycle numbers differ from report to report.
std::string_view WithoutCycleTag(std::string_view name) {
  if (name.empty() || name.back() != '>') return name;
  const std::size_t open = name.rfind(" <cycle ");
  if (open == std::string_view::npos) return name;
  const std::string_view number = name.substr(open + 8, name.size() - open - 9);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) {
    return name;
  }
  return name.substr(0, open);
}

// The name the output gives each node, by node position. The clients know
// functions by name, so no two may be alike: a name that two functions share
// (static functions of different files) gets gprof's " [N]" after it, and
// so does a name that is the same as such a decorated one ("f [2]" beside
// two functions "f", the second [2]), until none are alike. A decorated name
// ends in its node's own index, so two of them are never alike. Names are
// made printable (a control character would act on the terminal that shows
// callgrind_annotate's listing), a cycle member's without " <cycle N>"
// (WithoutCycleTag, before the names are compared), and an empty one, which
// would read as no name at all, is "(no name)".
class CallgrindNames {
 public:
  explicit CallgrindNames(const CallGraphView& view)
      : shown_(view.nodes.size()),
        decorated_(view.nodes.size(), false),
        named_(view.nodes.size(), false) {
    for (std::size_t n = 0; n < view.nodes.size(); ++n) {
      const std::string_view bare = WithoutCycleTag(view.nodes[n].name);
      const std::string_view name = bare.empty() ? std::string_view("(no name)") : bare;
      if (PrintableAsciiLength(name) == name.size()) {
        shown_[n] = name;
      } else {
        made_.emplace_back();
        AppendPrintable(made_.back(), name);
        shown_[n] = made_.back();
      }
    }
    NamePositions positions(shown_);
    std::vector<std::int32_t> pending;  // decorated, not yet compared with the others
    const auto decorate = [this, &pending](std::int32_t position) {
      if (decorated_[static_cast<std::size_t>(position)]) return;
      decorated_[static_cast<std::size_t>(position)] = true;
      pending.push_back(position);
    };
    for (std::size_t n = 0; n < shown_.size(); ++n) {
      const std::int32_t first = positions.Add(static_cast<std::int32_t>(n));
      if (first < 0) continue;
      decorate(first);
      decorate(static_cast<std::int32_t>(n));
    }
    std::string text;
    while (!pending.empty()) {
      const std::int32_t n = pending.back();
      pending.pop_back();
      text.assign(shown_[static_cast<std::size_t>(n)]);
      char number[kNumberMost + 3];
      char* p = ::Put(number, " [");
      p = PutNumber(p, view.nodes[static_cast<std::size_t>(n)].index);
      *p++ = ']';
      text.append(number, p);
      const std::int32_t same = positions.Find(text);
      if (same >= 0) decorate(same);
    }
  }

  // The most Put writes for the node at `position`.
  std::size_t Most(std::int32_t position) const {
    return shown_[static_cast<std::size_t>(position)].size() + 16 + 2 * kNumberMost;
  }

  // "(N) name" the first time a node is named, "(N)" after, N its gprof index.
  char* Put(char* p, const GraphNode& node, std::int32_t position) {
    const auto at = static_cast<std::size_t>(position);
    *p++ = '(';
    p = PutNumber(p, node.index);
    *p++ = ')';
    if (named_[at]) return p;
    named_[at] = true;
    *p++ = ' ';
    p = ::Put(p, shown_[at]);
    if (decorated_[at]) {
      p = ::Put(p, " [");
      p = PutNumber(p, node.index);
      *p++ = ']';
    }
    return p;
  }

 private:
  std::vector<std::string_view> shown_;  // by node position: the name as written
  std::deque<std::string> made_;         // the names that had to be made printable
  std::vector<bool> decorated_;          // by node position: whether " [N]" follows
  std::vector<bool> named_;              // by node position: whether its name was written
};

}  // namespace

void WriteCallgrind(const CallGraph& graph, const OutputSink& sink, std::string_view creator) {
  const CallGraphView view = BuildCallGraphView(graph);
  OutputBlock out(sink);
  char* p = out.Room(256 + creator.size() + kNumberMost);
  p = Put(p, "# callgrind format\nversion: 1\ncreator: ");
  p = Put(p, creator);
  p = Put(p,
          " from a gprof report\n"
          "positions: line\n"
          "event: Time : Time (microseconds)\n"
          "events: Time\n"
          "summary: ");
  // The summary is the sum of the self costs, as clients that add them up
  // expect; so that the sum stays in range whatever a crafted report holds,
  // each is cut to what the total leaves.
  std::vector<long long> self_cost(view.nodes.size());
  long long summary = 0;
  for (std::size_t n = 0; n < view.nodes.size(); ++n) {
    self_cost[n] = std::min(Microseconds(view.nodes[n].self_seconds),
                            static_cast<long long>(kMaxMicroseconds) - summary);
    summary += self_cost[n];
  }
  p = PutNumber(p, summary);
  // gprof knows no source positions: every cost is on line 0 of one unknown file.
  p = Put(p, "\n\nfl=(1) ???\n");
  out.Commit(p);
  CallgrindNames names(view);
  const std::vector<long long> arc_cost = ArcMicroseconds(view);
  for (std::size_t n = 0; n < view.nodes.size(); ++n) {
    const GraphNode& node = view.nodes[n];
    p = out.Room(16 + names.Most(static_cast<std::int32_t>(n)) + kNumberMost);
    p = Put(p, "fn=");
    p = names.Put(p, node, static_cast<std::int32_t>(n));
    p = Put(p, "\n0 ");
    p = PutNumber(p, self_cost[n]);
    *p++ = '\n';
    out.Commit(p);
    for (std::int32_t a = node.first_arc; a < node.first_arc + node.arc_count; ++a) {
      const GraphArc& arc = view.arcs[static_cast<std::size_t>(a)];
      const GraphNode& callee = view.nodes[static_cast<std::size_t>(arc.callee)];
      p = out.Room(32 + names.Most(arc.callee) + 2 * kNumberMost);
      p = Put(p, "cfn=");
      p = names.Put(p, callee, arc.callee);
      p = Put(p, "\ncalls=");
      p = PutNumber(p, arc.calls);
      // Calls inside a cycle and to the function itself carry no time: gprof
      // gives none.
      p = Put(p, " 0\n0 ");
      p = PutNumber(p, arc_cost[static_cast<std::size_t>(a)]);
      *p++ = '\n';
      out.Commit(p);
    }
  }
  out.Finish();
}
