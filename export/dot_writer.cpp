#include "dot_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <vector>

#include "call_graph_view.h"
#include "json_text.h"
#include "printable_text.h"
#include "short_names.h"

namespace {

// The hue, from blue (none of the time) to red (all of it).
void AppendColour(std::string& out, double percent) {
  double share = percent / 100;
  if (!(share > 0)) share = 0;
  if (share > 1) share = 1;
  char text[48];
  std::snprintf(text, sizeof text, "%.3f 0.750 0.950", 0.66 * (1 - share));
  out.append(text);
}

void AppendPercent(std::string& out, double percent) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f%%", IsAbsent(percent) ? 0.0 : percent);
  out.append(text);
}

void AppendCalls(std::string& out, std::int64_t calls, std::int64_t recursive_calls) {
  AppendNumber(out, calls);
  if (recursive_calls != kNoCount) {
    out.push_back('+');
    AppendNumber(out, recursive_calls);
  }
  out.append(calls == 1 && recursive_calls == kNoCount ? " call" : " calls");
}

struct Selection {
  std::vector<bool> nodes;  // by node position: shown
  std::vector<bool> arcs;   // by arc position: shown
};

// The share of `total` in percent; 0 where there is none to tell (times past
// any double read as infinity, whose quotient dot could not read).
double Percent(double seconds, double total) {
  const double percent = total > 0 ? 100 * seconds / total : 0;
  return std::isfinite(percent) ? percent : 0;
}

// The positions of the nodes named `name` (or, failing that, whose short
// name it is).
std::vector<std::int32_t> NodesNamed(const CallGraphView& view, const std::string& name) {
  std::vector<std::int32_t> found;
  for (std::size_t n = 0; n < view.nodes.size(); ++n) {
    if (view.nodes[n].name == name) found.push_back(static_cast<std::int32_t>(n));
  }
  if (!found.empty()) return found;
  for (std::size_t n = 0; n < view.nodes.size(); ++n) {
    if (ShortName(view.nodes[n].name) == name) found.push_back(static_cast<std::int32_t>(n));
  }
  return found;
}

// Marks the nodes reached from `starts` along `usable` arcs, forwards (from
// caller to callee) or backwards, within `depth` steps (-1 for any).
std::vector<bool> Reached(const CallGraphView& view, const std::vector<bool>& usable,
                          const std::vector<std::int32_t>& starts, bool forwards,
                          std::int32_t depth) {
  // Arcs by callee, for walking backwards.
  std::vector<std::vector<std::int32_t>> callers;
  if (!forwards) {
    callers.resize(view.nodes.size());
    for (std::size_t a = 0; a < view.arcs.size(); ++a) {
      if (usable[a]) callers[view.arcs[a].callee].push_back(static_cast<std::int32_t>(a));
    }
  }
  std::vector<std::int32_t> distance(view.nodes.size(), -1);
  std::deque<std::int32_t> queue;
  for (const std::int32_t start : starts) {
    if (distance[start] == -1) queue.push_back(start);
    distance[start] = 0;
  }
  while (!queue.empty()) {
    const std::int32_t n = queue.front();
    queue.pop_front();
    if (depth >= 0 && distance[n] >= depth) continue;
    const auto visit = [&](std::int32_t next) {
      if (distance[next] != -1) return;
      distance[next] = distance[n] + 1;
      queue.push_back(next);
    };
    if (forwards) {
      const GraphNode& node = view.nodes[n];
      for (std::int32_t a = node.first_arc; a < node.first_arc + node.arc_count; ++a) {
        if (usable[a]) visit(view.arcs[a].callee);
      }
    } else {
      for (const std::int32_t a : callers[n]) visit(view.arcs[a].caller);
    }
  }
  std::vector<bool> reached(view.nodes.size());
  for (std::size_t n = 0; n < reached.size(); ++n) reached[n] = distance[n] != -1;
  return reached;
}

// Steps 1 to 4 of the header's rules.
Selection Select(const CallGraphView& view, const DotOptions& options,
                 const std::vector<std::int32_t>& roots, const std::vector<std::int32_t>& leaves) {
  Selection shown{std::vector<bool>(view.nodes.size()), std::vector<bool>(view.arcs.size())};
  for (std::size_t n = 0; n < view.nodes.size(); ++n) {
    // A function without an entry (or with a "nan" one) counts as none of the time.
    const double percent = view.nodes[n].percent;
    shown.nodes[n] = (IsAbsent(percent) ? 0 : percent) >= options.node_threshold;
  }
  for (const std::int32_t n : roots) shown.nodes[n] = true;
  for (const std::int32_t n : leaves) shown.nodes[n] = true;
  const auto mark_arcs = [&view, &shown, &options] {
    // By node position: its largest timed arc in from a shown caller, or -1.
    std::vector<std::int32_t> largest_in(view.nodes.size(), -1);
    for (std::size_t a = 0; a < view.arcs.size(); ++a) {
      const GraphArc& arc = view.arcs[a];
      shown.arcs[a] = shown.nodes[arc.caller] && shown.nodes[arc.callee] &&
                      (ArcUntimed(arc) ||
                       Percent(ArcSeconds(arc), view.total_seconds) >= options.edge_threshold);
      if (!shown.nodes[arc.caller] || !shown.nodes[arc.callee] || ArcUntimed(arc) ||
          arc.caller == arc.callee) {
        continue;
      }
      std::int32_t& largest = largest_in[arc.callee];
      if (largest == -1 || ArcSeconds(arc) > ArcSeconds(view.arcs[largest])) {
        largest = static_cast<std::int32_t>(a);
      }
    }
    for (const std::int32_t a : largest_in) {
      if (a != -1) shown.arcs[a] = true;
    }
  };
  mark_arcs();
  const auto keep_only = [&shown](const std::vector<bool>& reached) {
    for (std::size_t n = 0; n < reached.size(); ++n) shown.nodes[n] = shown.nodes[n] && reached[n];
  };
  if (!leaves.empty()) keep_only(Reached(view, shown.arcs, leaves, false, -1));
  if (!roots.empty() || options.depth >= 0) {
    std::vector<std::int32_t> starts = roots;
    if (starts.empty()) {
      // Without a root, depth counts from the functions nobody calls.
      std::vector<bool> called(view.nodes.size());
      for (std::size_t a = 0; a < view.arcs.size(); ++a) {
        if (view.arcs[a].caller != view.arcs[a].callee) called[view.arcs[a].callee] = true;
      }
      for (std::size_t n = 0; n < called.size(); ++n) {
        if (!called[n] && shown.nodes[n]) starts.push_back(static_cast<std::int32_t>(n));
      }
    }
    keep_only(Reached(view, shown.arcs, starts, true, options.depth));
  }
  mark_arcs();
  // Step 4: no function left alone while others are linked.
  std::vector<bool> linked(view.nodes.size());
  bool any = false;
  for (std::size_t a = 0; a < view.arcs.size(); ++a) {
    if (!shown.arcs[a]) continue;
    linked[view.arcs[a].caller] = true;
    linked[view.arcs[a].callee] = true;
    any = true;
  }
  for (const std::int32_t n : roots) linked[n] = true;
  for (const std::int32_t n : leaves) linked[n] = true;
  if (any) keep_only(linked);
  return shown;
}

// The lines of a label after the name: total and self percent, calls.
void AppendFigures(std::string& out, double percent, double self_seconds, std::int64_t calls,
                   std::int64_t recursive_calls, const CallGraphView& view) {
  out.append("\\ntotal ");
  AppendPercent(out, percent);
  out.append("\\nself ");
  AppendPercent(out, Percent(self_seconds, view.total_seconds));
  if (calls != kNoCount) {
    out.append("\\n");
    AppendCalls(out, calls, recursive_calls);
  }
}

void AppendNode(std::string& out, const GraphNode& node, const CallGraphView& view,
                bool short_names, std::string_view indent) {
  out.append(indent);
  out.append("n");
  AppendNumber(out, node.index);
  out.append(" [label=\"");
  AppendDotText(out, short_names ? std::string_view(ShortName(node.name)) : node.name);
  AppendFigures(out, node.has_entry ? node.percent : kAbsent, node.self_seconds, node.calls,
                node.recursive_calls, view);
  out.append("\", tooltip=\"");
  AppendDotText(out, node.name);
  out.append("\", fillcolor=\"");
  AppendColour(out, node.percent);
  out.append("\"];\n");
}

// Opens the box of a cycle's members, labelled as gprof's "<cycle N as a
// whole>" entry: the cycle's total and self percent and its calls from
// outside "+" within.
void AppendCycleStart(std::string& out, const GraphCycle& cycle, const CallGraphView& view) {
  out.append("  subgraph cluster_cycle");
  AppendNumber(out, cycle.number);
  out.append(" {\n    label=\"<cycle ");
  AppendNumber(out, cycle.number);
  out.append(" as a whole>");
  AppendFigures(out, cycle.percent, cycle.self_seconds, cycle.calls, cycle.recursive_calls, view);
  out.append("\";\n    style=\"rounded,dashed\"; color=\"");
  AppendColour(out, cycle.percent);
  out.append("\"; penwidth=2; fontname=\"Helvetica\"; fontsize=10;\n");
}

void AppendEdge(std::string& out, const GraphArc& arc, const CallGraphView& view) {
  const double percent = Percent(ArcSeconds(arc), view.total_seconds);
  out.append("  n");
  AppendNumber(out, view.nodes[arc.caller].index);
  out.append(" -> n");
  AppendNumber(out, view.nodes[arc.callee].index);
  out.append(" [label=\"");
  AppendCalls(out, arc.calls, kNoCount);
  if (ArcUntimed(arc)) {
    out.append("\", style=dashed];\n");
    return;
  }
  out.append("\\n");
  AppendPercent(out, percent);
  out.append("\", color=\"");
  AppendColour(out, percent);
  char width[32];
  std::snprintf(width, sizeof width, "\", penwidth=%.2f];\n", 1 + 4 * percent / 100);
  out.append(width);
}

}  // namespace

void AppendDotText(std::string& out, std::string_view text, std::size_t most) {
  std::string made;  // the text made printable, where it is not already
  std::string_view shown = text;
  if (PrintableAsciiLength(text) != text.size()) {
    AppendPrintable(made, text);
    shown = made;
  }
  // Escaped a run at a time; nearly every name is short enough as it is.
  const std::size_t start = out.size();
  const auto is_special = [](char c) { return c == '"' || c == '\\' || c == '&'; };
  for (std::size_t i = 0;;) {
    std::size_t special = i;
    while (special < shown.size() && !is_special(shown[special])) ++special;
    out.append(shown.substr(i, special - i));
    if (special == shown.size()) break;
    out.append(shown[special] == '&' ? "&amp;" : shown[special] == '"' ? "\\\"" : "\\\\");
    i = special + 1;
  }
  if (out.size() - start <= most) return;
  out.resize(start);
  // Too long: again a character at a time, to cut it where it would pass `most`.
  constexpr std::string_view kCut = "\xE2\x80\xA6";  // U+2026, "…"
  std::size_t cut_at = start;  // where a cut would go: after the last piece that leaves room
  std::size_t i = 0;
  while (i < shown.size()) {
    // A cut never falls inside a character or an escape.
    const char c = shown[i];
    std::size_t consumed = 1;
    if (c == '"') {
      out.append("\\\"");
    } else if (c == '\\') {
      out.append("\\\\");
    } else if (c == '&') {
      out.append("&amp;");
    } else {
      while (i + consumed < shown.size() && (shown[i + consumed] & 0xC0) == 0x80) ++consumed;
      out.append(shown.substr(i, consumed));
    }
    i += consumed;
    if (out.size() - start + kCut.size() <= most) {
      cut_at = out.size();
    } else if (out.size() - start > most) {
      out.resize(cut_at);
      out.append(kCut);
      return;
    }
  }
}

DotResult WriteDot(const CallGraph& graph, const OutputSink& sink, const DotOptions& options) {
  const CallGraphView view = BuildCallGraphView(graph);
  std::vector<std::int32_t> roots;
  std::vector<std::int32_t> leaves;
  if (!options.root.empty() && (roots = NodesNamed(view, options.root)).empty()) {
    return DotResult::kNoRoot;
  }
  if (!options.leaf.empty() && (leaves = NodesNamed(view, options.leaf)).empty()) {
    return DotResult::kNoLeaf;
  }
  const Selection shown = Select(view, options, roots, leaves);
  if (!roots.empty() && !leaves.empty()) {
    const auto any_shown = [&shown](const std::vector<std::int32_t>& nodes) {
      return std::any_of(nodes.begin(), nodes.end(),
                         [&shown](std::int32_t n) { return shown.nodes[n]; });
    };
    if (!any_shown(roots) || !any_shown(leaves)) {
      const std::vector<bool> reached =
          Reached(view, std::vector<bool>(view.arcs.size(), true), roots, true, -1);
      const bool joined = std::any_of(leaves.begin(), leaves.end(),
                                      [&reached](std::int32_t n) { return reached[n]; });
      return joined ? DotResult::kPathHidden : DotResult::kNoPath;
    }
  }
  ChunkedOutput chunks{sink, {}};
  std::string& out = chunks.buffer;
  // newrank: dot's older ranking fails ("trouble in init_rank") on some
  // graphs with boxes of cycles.
  out.append(
      "digraph calltree {\n"
      "  graph [fontname=\"Helvetica\", nodesep=0.25, ranksep=0.4, newrank=true];\n"
      "  node [shape=box, style=\"filled,rounded\", fontname=\"Helvetica\", fontsize=10];\n"
      "  edge [fontname=\"Helvetica\", fontsize=9, arrowsize=0.6];\n");
  // The functions outside cycles, then each cycle's members in its box.
  std::vector<std::vector<std::int32_t>> members(view.cycles.size());
  for (std::size_t n = 0; n < view.nodes.size(); ++n) {
    if (!shown.nodes[n]) continue;
    const GraphCycle* cycle = FindCycle(view, view.nodes[n].cycle);
    if (cycle != nullptr) {
      members[static_cast<std::size_t>(cycle - view.cycles.data())].push_back(
          static_cast<std::int32_t>(n));
      continue;
    }
    AppendNode(out, view.nodes[n], view, options.short_names, "  ");
    FlushIfFull(chunks);
  }
  for (std::size_t c = 0; c < view.cycles.size(); ++c) {
    if (members[c].empty()) continue;
    AppendCycleStart(out, view.cycles[c], view);
    for (const std::int32_t n : members[c]) {
      AppendNode(out, view.nodes[n], view, options.short_names, "    ");
      FlushIfFull(chunks);
    }
    out.append("  }\n");
  }
  for (std::size_t a = 0; a < view.arcs.size(); ++a) {
    if (!shown.arcs[a]) continue;
    AppendEdge(out, view.arcs[a], view);
    FlushIfFull(chunks);
  }
  out.append("}\n");
  Finish(chunks);
  return DotResult::kWritten;
}
