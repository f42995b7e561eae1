// The Graphviz picture of calltree-print --diff (see diff_writers.h).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "diff_writers.h"
#include "dot_writer.h"
#include "short_names.h"

namespace {

// How much slower (above 0) or faster (below 0) a function became, relative
// to its base total time, from -1 to 1: a change within the noise is none,
// whatever the function's status (a gone one of 0.01 s is no faster than a
// changed one of -0.01 s); else a new function is all slower, a gone one all
// faster.
double RelativeChange(const Comparison& comparison, const FunctionComparison& f) {
  const double change = TotalChange(f);
  if (IsAbsent(change) || ChangeWithinNoise(comparison, f)) return 0;
  if (f.status == CompareStatus::kNew) return 1;
  if (f.status == CompareStatus::kGone) return -1;
  const double base = BaseTotal(f);
  const double relative = change / base;
  // No base time, or an infinite one (inf / inf): all slower or faster by
  // the sign, never a "nan" colour.
  if (!(base > 0) || std::isnan(relative)) return change > 0 ? 1 : change < 0 ? -1 : 0;
  return std::clamp(relative, -1.0, 1.0);
}

// A fill from blue (faster) through white to red (slower), as HSV.
void AppendChangeColour(std::string& out, double relative) {
  char text[48];
  std::snprintf(text, sizeof text, "%.3f %.3f 1.000", relative < 0 ? 0.6 : 0.0,
                0.75 * std::fabs(relative));
  out.append(text);
}

void AppendChangeLine(std::string& out, const char* what, double change, double base) {
  out.append("\\n");
  out.append(what);
  out.append(SignedChange(change, base));
}

void AppendNode(std::string& out, std::size_t id, const Comparison& comparison,
                const FunctionComparison& f, const DiffOptions& options) {
  out.append("  f");
  AppendNumber(out, static_cast<long long>(id));
  out.append(" [label=\"");
  AppendDotText(out, options.short_names ? std::string_view(ShortName(f.name)) : f.name);
  AppendChangeLine(out, "self ", SelfChange(f), BaseSelf(f));
  AppendChangeLine(out, "total ", TotalChange(f), BaseTotal(f));
  if (f.status != CompareStatus::kChanged) {
    out.append("\\n");
    out.append(StatusWord(f.status));
  }
  if (ChangeWithinNoise(comparison, f)) out.append("\\nwithin the noise");
  out.append("\", tooltip=\"");
  AppendDotText(out, f.name);
  out.append("\", fillcolor=\"");
  AppendChangeColour(out, RelativeChange(comparison, f));
  out.append("\"];\n");
}

void AppendCount(std::string& out, std::int64_t calls) {
  if (calls == kNoCount) {
    out.push_back('-');
  } else {
    AppendNumber(out, calls);
  }
}

void AppendEdge(std::string& out, std::size_t from, std::size_t to, const CompareArc* arc) {
  out.append("  f");
  AppendNumber(out, static_cast<long long>(from));
  out.append(" -> f");
  AppendNumber(out, static_cast<long long>(to));
  out.append(" [label=\"");
  if (arc != nullptr) {
    AppendCount(out, arc->base_calls);
    out.append(" -> ");
    AppendCount(out, arc->new_calls);
  }
  out.append("\"];\n");
}

}  // namespace

void WriteDiffDot(const Comparison& comparison, const OutputSink& sink,
                  const DiffOptions& options) {
  DiffOptions shown_options = options;
  if (shown_options.top < 0) shown_options.top = kDiffDotTop;
  const std::vector<const FunctionComparison*> shown =
      OrderedFunctions(comparison, shown_options, false);
  // Each shown function's entries, to find the arcs between them.
  std::unordered_map<const FunctionElement*, std::size_t> node_of;
  for (std::size_t n = 0; n < shown.size(); ++n) {
    if (shown[n]->base_entry != nullptr) node_of[shown[n]->base_entry] = n;
    if (shown[n]->new_entry != nullptr) node_of[shown[n]->new_entry] = n;
  }
  ChunkedOutput out{sink, {}};
  std::string& text = out.buffer;
  text.append(
      "digraph calltree_diff {\n"
      "  graph [fontname=\"Helvetica\", nodesep=0.25, ranksep=0.4, labelloc=t, label=\"");
  text.append("total self time ");
  text.append(TotalsChange(comparison));
  if (comparison.base_scale != 1) text.append(", base normalised");
  text.append(
      "\"];\n"
      "  node [shape=box, style=\"filled,rounded\", fontname=\"Helvetica\", fontsize=10];\n"
      "  edge [fontname=\"Helvetica\", fontsize=9, arrowsize=0.6];\n");
  for (std::size_t n = 0; n < shown.size(); ++n) {
    AppendNode(text, n, comparison, *shown[n], options);
    FlushIfFull(out);
  }
  // An arc of either report between two shown functions, once, labelled
  // with the calls of the callee's name among the caller's callees.
  std::vector<std::size_t> targets;
  for (std::size_t n = 0; n < shown.size(); ++n) {
    targets.clear();
    const std::pair<const CallGraph*, const FunctionElement*> sides[] = {
        {comparison.base_graph, shown[n]->base_entry}, {comparison.new_graph, shown[n]->new_entry}};
    for (const auto& [graph, entry] : sides) {
      if (graph == nullptr || entry == nullptr) continue;
      for (std::int32_t i = 0; i < entry->num_kids; ++i) {
        const auto found = node_of.find(EntryOf(*graph, entry->kids[static_cast<std::size_t>(i)]));
        if (found != node_of.end()) targets.push_back(found->second);
      }
    }
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    for (const std::size_t t : targets) {
      const auto& callees = shown[n]->children;
      const auto arc = std::find_if(callees.begin(), callees.end(),
                                    [&](const CompareArc& a) { return a.name == shown[t]->name; });
      AppendEdge(text, n, t, arc == callees.end() ? nullptr : &*arc);
    }
    FlushIfFull(out);
  }
  text.append("}\n");
  Finish(out);
}
