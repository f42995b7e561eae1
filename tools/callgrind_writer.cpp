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
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// Writes "fn=" names once in full and then by number alone.
class NameCompression {
 public:
  explicit NameCompression(const CallGraphView& view) : named_(view.nodes.size(), false) {
    std::unordered_map<std::string_view, std::int32_t> uses;
    uses.reserve(view.nodes.size());
    for (const GraphNode& node : view.nodes) ++uses[node.name];
    shared_.resize(view.nodes.size());
    for (std::size_t n = 0; n < view.nodes.size(); ++n) {
      shared_[n] = uses[view.nodes[n].name] > 1;
    }
  }

  void Append(std::string& out, const GraphNode& node, std::int32_t position) {
    out.push_back('(');
    AppendNumber(out, node.index);
    out.push_back(')');
    if (named_[static_cast<std::size_t>(position)]) return;
    named_[static_cast<std::size_t>(position)] = true;
    out.push_back(' ');
    // A name never holds a line end (the reader splits lines on them); an
    // empty one would read as no name at all.
    out.append(node.name.empty() ? std::string_view("(no name)") : node.name);
    if (shared_[static_cast<std::size_t>(position)]) {
      out.append(" [");
      AppendNumber(out, node.index);
      out.push_back(']');
    }
  }

 private:
  std::vector<bool> named_;   // by node position: whether its name was written
  std::vector<bool> shared_;  // by node position: whether another function has its name
};

}  // namespace

void WriteCallgrind(const FunctionElement* first, const OutputSink& sink,
                    std::string_view creator) {
  const CallGraphView view = BuildCallGraphView(first);
  ChunkedOutput chunks{sink, {}};
  std::string& out = chunks.buffer;
  out.append("# callgrind format\nversion: 1\ncreator: ");
  out.append(creator);
  out.append(
      " from a gprof report\n"
      "positions: line\n"
      "event: Time : Time (microseconds)\n"
      "events: Time\n"
      "summary: ");
  AppendNumber(out, Microseconds(view.total_seconds));
  // gprof knows no source positions: every cost is on line 0 of one unknown file.
  out.append("\n\nfl=(1) ???\n");
  NameCompression names(view);
  const std::vector<long long> arc_cost = ArcMicroseconds(view);
  for (std::size_t n = 0; n < view.nodes.size(); ++n) {
    const GraphNode& node = view.nodes[n];
    out.append("fn=");
    names.Append(out, node, static_cast<std::int32_t>(n));
    out.append("\n0 ");
    AppendNumber(out, Microseconds(node.self_seconds));
    out.push_back('\n');
    for (std::int32_t a = node.first_arc; a < node.first_arc + node.arc_count; ++a) {
      const GraphArc& arc = view.arcs[static_cast<std::size_t>(a)];
      out.append("cfn=");
      names.Append(out, view.nodes[static_cast<std::size_t>(arc.callee)], arc.callee);
      out.append("\ncalls=");
      AppendNumber(out, arc.calls);
      // Calls inside a cycle and to the function itself carry no time: gprof
      // gives none.
      out.append(" 0\n0 ");
      AppendNumber(out, arc_cost[static_cast<std::size_t>(a)]);
      out.push_back('\n');
    }
    FlushIfFull(chunks);
  }
  Finish(chunks);
}
