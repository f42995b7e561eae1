#include "dot_writer.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "call_graph_view.h"
#include "dot_selection.h"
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

// The lines of a label after the name: total and self percent, calls.
void AppendFigures(std::string& out, double percent, double self_seconds, std::int64_t calls,
                   std::int64_t recursive_calls, const CallGraphView& view) {
  out.append("\\ntotal ");
  AppendPercent(out, percent);
  out.append("\\nself ");
  AppendPercent(out, ShareOfTime(self_seconds, view.total_seconds));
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
  const double percent = ShareOfTime(ArcSeconds(arc), view.total_seconds);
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
  const DotSelection shown = SelectShown(view, options, roots, leaves);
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
