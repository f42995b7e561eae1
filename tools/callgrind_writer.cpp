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
#include <string>
#include <string_view>
#include <vector>

#include "byte_words.h"
#include "call_graph_view.h"
#include "call_tree_format.h"
#include "chunked_output.h"

namespace {

// Whole microseconds, held between 0 and about 31 years, so that no sum of
// them below overflows; a time out of that range, or none (NaN), is no real
// profile's, and llround of it would be undefined.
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

// By node position: whether another node has the same name. One open-
// addressing table of node positions, twice as large as there are nodes, so
// a name costs one hash and, nearly always, one probe.
std::vector<bool> SharedNames(const CallGraphView& view) {
  const std::size_t count = view.nodes.size();
  std::vector<bool> shared(count, false);
  std::size_t size = 16;
  while (size < 2 * count) size *= 2;
  struct Slot {
    std::uint32_t hash = 0;
    std::int32_t position = -1;  // -1 for an empty slot
  };
  std::vector<Slot> slots(size);
  for (std::size_t n = 0; n < count; ++n) {
    const std::string_view name = view.nodes[n].name;
    const std::uint64_t hash = NameHash(name);
    for (std::size_t at = hash & (size - 1);; at = (at + 1) & (size - 1)) {
      Slot& slot = slots[at];
      if (slot.position < 0) {
        slot = Slot{static_cast<std::uint32_t>(hash), static_cast<std::int32_t>(n)};
        break;
      }
      const auto first = static_cast<std::size_t>(slot.position);
      if (slot.hash == static_cast<std::uint32_t>(hash) && view.nodes[first].name == name) {
        shared[first] = true;
        shared[n] = true;
        break;
      }
    }
  }
  return shared;
}

// Writes "fn=" names once in full and then by number alone.
class NameCompression {
 public:
  explicit NameCompression(const CallGraphView& view)
      : named_(view.nodes.size(), false), shared_(SharedNames(view)) {}

  // The most Put writes for `node`.
  static std::size_t Most(const GraphNode& node) { return node.name.size() + 16 + 2 * kNumberMost; }

  char* Put(char* p, const GraphNode& node, std::int32_t position) {
    *p++ = '(';
    p = PutNumber(p, node.index);
    *p++ = ')';
    if (named_[static_cast<std::size_t>(position)]) return p;
    named_[static_cast<std::size_t>(position)] = true;
    *p++ = ' ';
    // A name never holds a line end (the reader splits lines on them); an
    // empty one would read as no name at all.
    p = ::Put(p, node.name.empty() ? std::string_view("(no name)") : node.name);
    if (shared_[static_cast<std::size_t>(position)]) {
      p = ::Put(p, " [");
      p = PutNumber(p, node.index);
      *p++ = ']';
    }
    return p;
  }

 private:
  std::vector<bool> named_;   // by node position: whether its name was written
  std::vector<bool> shared_;  // by node position: whether another function has its name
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
  p = PutNumber(p, Microseconds(view.total_seconds));
  // gprof knows no source positions: every cost is on line 0 of one unknown file.
  p = Put(p, "\n\nfl=(1) ???\n");
  out.Commit(p);
  NameCompression names(view);
  const std::vector<long long> arc_cost = ArcMicroseconds(view);
  for (std::size_t n = 0; n < view.nodes.size(); ++n) {
    const GraphNode& node = view.nodes[n];
    p = out.Room(16 + NameCompression::Most(node) + kNumberMost);
    p = Put(p, "fn=");
    p = names.Put(p, node, static_cast<std::int32_t>(n));
    p = Put(p, "\n0 ");
    p = PutNumber(p, Microseconds(node.self_seconds));
    *p++ = '\n';
    out.Commit(p);
    for (std::int32_t a = node.first_arc; a < node.first_arc + node.arc_count; ++a) {
      const GraphArc& arc = view.arcs[static_cast<std::size_t>(a)];
      const GraphNode& callee = view.nodes[static_cast<std::size_t>(arc.callee)];
      p = out.Room(32 + NameCompression::Most(callee) + 2 * kNumberMost);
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
