// The callgrind output (the format's version 1), which
// KCachegrind, QCachegrind and callgrind_annotate read. One event, Time, in
// whole microseconds: each function's self time on its own cost line, and
// under each of its calls the time that flows along the arc (the arc's self
// + children). Names are compressed: "fn=(N) name" the first time, "(N)"
// after, with N the function's gprof index; a name that two functions share
// (static functions of different files) gets gprof's " [N]" after it, so
// that the clients, which know functions by name, keep them apart.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "byte_words.h"
#include "call_graph_view.h"
#include "call_tree_format.h"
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

// The whole microseconds along each arc. gprof rounds every arc to its
// printed precision on its own, so the arcs into a function can miss its
// self + children by a few hundredths of a second; clients take a called
// function's inclusive time from the arcs into it, so the difference goes to
// the largest of them (taken from the largest down when it is negative).
// Functions in a cycle are left as they are: their callers' arcs carry
// shares of the whole cycle's time.
std::vector<long long> ArcMicroseconds(const CallGraphView& view) {
  std::vector<long long> cost(view.arcs.size());
  // The timed arcs into each node, node by node: into[start[n], start[n + 1]).
  std::vector<std::int32_t> start(view.nodes.size() + 1, 0);
  for (std::size_t a = 0; a < view.arcs.size(); ++a) {
    cost[a] = Microseconds(ArcSeconds(view.arcs[a]));
    if (!ArcUntimed(view.arcs[a])) ++start[static_cast<std::size_t>(view.arcs[a].callee) + 1];
  }
  for (std::size_t n = 0; n < view.nodes.size(); ++n) start[n + 1] += start[n];
  std::vector<std::int32_t> into(static_cast<std::size_t>(start.back()));
  std::vector<std::int32_t> filled(start.begin(), start.end() - 1);
  for (std::size_t a = 0; a < view.arcs.size(); ++a) {
    if (!ArcUntimed(view.arcs[a]))
      into[filled[view.arcs[a].callee]++] = static_cast<std::int32_t>(a);
  }
  for (std::size_t n = 0; n < view.nodes.size(); ++n) {
    const GraphNode& node = view.nodes[n];
    const auto first = into.begin() + start[n];
    const auto last = into.begin() + start[n + 1];
    if (!node.has_entry || node.cycle != 0 || first == last) continue;
    // In floating point: the arcs of a crafted report may add up past any
    // integer; such a difference is no rounding and is left alone.
    double difference =
        static_cast<double>(Microseconds(node.self_seconds + node.children_seconds));
    for (auto a = first; a != last; ++a) difference -= static_cast<double>(cost[*a]);
    if (difference == 0 || std::abs(difference) > kMaxMicroseconds) continue;
    long long missing = std::llround(difference);
    const auto by_cost = [&cost](std::int32_t x, std::int32_t y) { return cost[x] > cost[y]; };
    if (missing > 0) {
      // min_element under "greater": the first of the largest.
      cost[*std::min_element(first, last, by_cost)] += missing;
      continue;
    }
    std::stable_sort(first, last, by_cost);
    for (auto a = first; a != last; ++a) {
      const long long taken = std::min(-missing, cost[*a]);
      cost[*a] -= taken;
      missing += taken;
    }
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
    Slot& slot = Probe(name, NameHash(name));
    if (slot.position >= 0) return slot.position;
    slot = Slot{static_cast<std::uint32_t>(NameHash(name)), position};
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

// The name the output gives each node, by node position. The clients know
// functions by name, so no two may be alike: a name that two functions share
// (static functions of different files) gets gprof's " [N]" after it, and
// so does a name that is the same as such a decorated one ("f [2]" beside
// two functions "f", the second [2]), until none are alike. A decorated name
// ends in its node's own index, so two of them are never alike. Names are
// made printable (a control character would act on the terminal that shows
// callgrind_annotate's listing), and an empty one, which would read as no
// name at all, is "(no name)".
class CallgrindNames {
 public:
  explicit CallgrindNames(const CallGraphView& view)
      : shown_(view.nodes.size()),
        decorated_(view.nodes.size(), false),
        named_(view.nodes.size(), false) {
    for (std::size_t n = 0; n < view.nodes.size(); ++n) {
      const std::string_view name =
          view.nodes[n].name.empty() ? std::string_view("(no name)") : view.nodes[n].name;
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

void WriteCallgrind(const FunctionElement* first, const OutputSink& sink,
                    std::string_view creator) {
  const CallGraphView view = BuildCallGraphView(first);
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
