#include "call_tree_text.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "call_graph.h"
#include "chunked_output.h"
#include "listed_functions.h"
#include "name_table.h"
#include "parallel_parts.h"
#include "text_entries.h"

namespace {

// The called column as the report printed it, "calls/total" or a lone
// "calls" (or "calls+recursive"), right-aligned on the "/" so the names after
// it line up.
constexpr std::size_t kCalledWidth = 21;  // 10 for the calls, 11 for "/total"

void AppendCalledColumn(std::string& out, std::int64_t calls, const ArcFigures& figures) {
  constexpr std::size_t kWidth = kCalledWidth / 2;
  // The calls, right-aligned: written, then moved behind their padding.
  const std::size_t start = out.size();
  AppendCallCount(out, calls, figures.recursive_calls);
  const std::size_t length = out.size() - start;
  // At least one blank after the children column, however many the calls.
  out.insert(start, length < kWidth ? kWidth - length : 1, ' ');
  const std::size_t rest = out.size();
  if (figures.total != kNoCount) {
    out.push_back('/');
    AppendNumber(out, figures.total);
  }
  const std::size_t rest_length = out.size() - rest;
  if (rest_length < kWidth + 1) out.append(kWidth + 1 - rest_length, ' ');
}

// The figures of parent (or child) `i`.
const ArcFigures& FiguresOf(const FunctionElement& entry, bool parent, std::int32_t i) {
  return parent ? ParentFigures(entry, i) : KidFigures(entry, i);
}

// The columns of an arc line: self and children seconds, then the called column.
constexpr std::size_t kSelfWidth = 10;
constexpr std::size_t kChildrenWidth = 10;

// Self + children seconds along an arc, with absent times counted as none.
double ArcSeconds(const ArcFigures& arc) {
  return (IsAbsent(arc.self_seconds) ? 0 : arc.self_seconds) +
         (IsAbsent(arc.children_seconds) ? 0 : arc.children_seconds);
}

// The positions of the arcs to print, in report order: all of them, or the
// `most` that carry the most time (then the most calls).
std::vector<std::int32_t> ShownArcs(const FunctionElement& entry, bool callers, std::int32_t most) {
  const std::int32_t count = callers ? entry.num_parents : entry.num_kids;
  std::vector<std::int32_t> shown(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) shown[static_cast<std::size_t>(i)] = i;
  if (most < 0 || count <= most) return shown;
  const auto& calls = callers ? entry.parent_calls : entry.kid_calls;
  std::stable_sort(shown.begin(), shown.end(), [&](std::int32_t a, std::int32_t b) {
    const double a_seconds = Hundredths(ArcSeconds(FiguresOf(entry, callers, a)));
    const double b_seconds = Hundredths(ArcSeconds(FiguresOf(entry, callers, b)));
    if (a_seconds != b_seconds) return a_seconds > b_seconds;
    return calls[a] > calls[b];
  });
  shown.resize(static_cast<std::size_t>(most));
  std::sort(shown.begin(), shown.end());
  return shown;
}

// The blanks before an arc line's name.
constexpr std::size_t kArcNameColumn = kSelfWidth + kChildrenWidth + kCalledWidth + 1;

// A heading, then one "self children calls/total name [index]" line per arc,
// or " none"; past options.max_arcs, one "... and N more" line. A
// spontaneous entry's callers are "<spontaneous>", as in gprof.
void AppendArcs(std::string& out, const NameTable& names, const FunctionElement& entry,
                bool callers, const TextOptions& options) {
  const std::int32_t count = callers ? entry.num_parents : entry.num_kids;
  const auto& indices = callers ? entry.parents : entry.kids;
  const auto& calls = callers ? entry.parent_calls : entry.kid_calls;
  const bool spontaneous = callers && entry.spontaneous;
  out.append(callers ? "  called by:" : "  calls:");
  out.append(count == 0 && !spontaneous ? " none\n" : "\n");
  if (spontaneous) {
    out.append(kArcNameColumn, ' ');
    out.append("<spontaneous>\n");
  }
  const std::vector<std::int32_t> shown = ShownArcs(entry, callers, options.max_arcs);
  for (const std::int32_t i : shown) {
    const ArcFigures& arc = FiguresOf(entry, callers, i);
    AppendFixed(out, arc.self_seconds, 2, kSelfWidth);
    AppendFixed(out, arc.children_seconds, 2, kChildrenWidth);
    AppendCalledColumn(out, calls[i], arc);
    out.append(" ");
    AppendTextName(out, NameOf(names, indices[i]), indices[i], options);
    out.push_back('\n');
  }
  if (shown.size() < static_cast<std::size_t>(count)) {
    out.append(kArcNameColumn, ' ');
    out.append("... and ");
    AppendNumber(out, count - static_cast<std::int32_t>(shown.size()));
    out.append(" more\n");
  }
}

// "  % time 71.5  self 0.05  children 0.02  called 120000": the primary
// line's figures, "-" where the report has none.
void AppendEntryFigures(std::string& out, const FunctionElement& entry) {
  out.append("  % time ");
  AppendFigure(out, entry.percent, 1);
  out.append("  self ");
  AppendFigure(out, entry.self_seconds, 2);
  out.append("  children ");
  AppendFigure(out, entry.children_seconds, 2);
  out.append("  called ");
  AppendEntryCalls(out, entry);
  out.push_back('\n');
}

}  // namespace

void WriteCallTreeText(const CallGraph& graph, const OutputSink& sink, const TextOptions& options,
                       const PartPlan& plan) {
  const std::vector<const FunctionElement*> entries =
      TextEntries(graph, options, TextForm::kCallTree);
  // Each entry weighs its arcs and one more (a part of one heavy entry
  // holds it alone), taken on several threads for a large report.
  const std::size_t n = entries.size();
  std::vector<std::uint16_t> weights;
  if (PartThreads(plan) > 1) weights = ArcWeights(entries, kPartWeight);
  const std::vector<std::size_t> starts =
      CutIntoParts(n, plan, [&weights](std::size_t i) { return weights[i]; });
  WriteInParts(sink, starts, plan, [&](std::size_t begin, std::size_t end, const OutputSink& into) {
    ChunkedOutput chunks{into, {}};
    std::string& out = chunks.buffer;
    for (std::size_t i = begin; i < end; ++i) {
      const FunctionElement* const element = entries[i];
      if (i > 0) out.push_back('\n');
      AppendTextName(out, element->name, element->index, options);
      out.append("  total calls ");
      AppendNumber(out, TotalCallsOf(graph, element->index));
      out.push_back('\n');
      AppendEntryFigures(out, *element);
      AppendArcs(out, graph.names, *element, true, options);
      AppendArcs(out, graph.names, *element, false, options);
      FlushIfFull(chunks);
    }
    Finish(chunks);
  });
}

void WriteCallTreeText(const CallGraph& graph, const OutputSink& sink, const TextOptions& options) {
  WriteCallTreeText(graph, sink, options, PartPlan{});
}

std::string FormatCallTreeText(const CallGraph& graph, const TextOptions& options) {
  std::string text;
  WriteCallTreeText(
      graph, [&text](std::string_view chunk) { text.append(chunk); }, options);
  return text;
}
