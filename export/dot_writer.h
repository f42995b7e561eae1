// The Graphviz output of calltree-print: the call graph as a digraph for
// `dot -Tsvg`, pruned to what matters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "call_graph.h"
#include "chunked_output.h"

struct DotOptions {
  double node_threshold = 0.5;  // functions under this % of the total time are left out
  double edge_threshold = 0.1;  // arcs under this % of the total time are left out
  std::string root;             // only what this function reaches; "" for no such limit
  std::string leaf;             // only what reaches this function; "" for no such limit
  std::int32_t depth = -1;      // only functions this many calls from the root; -1 for any
  bool short_names = false;     // labels without template arguments and parameter lists
};

enum class DotResult : std::uint8_t {
  kWritten,  // the graph went to the sink
  kNoRoot,   // no function has the name of `root`; nothing was written
  kNoLeaf,   // no function has the name of `leaf`; nothing was written
  // With a root and a leaf, none of the leaf functions is drawn, so no
  // drawn chain of calls leads from the root to it; nothing was written.
  kNoPath,      // no chain of calls at all leads from the root to the leaf
  kPathHidden,  // one does, through functions or arcs the thresholds or the depth leave out
};

// A digraph with a node per function (name, total and self percent of the
// time, calls; filled by a colour from blue to red with its total percent)
// and an edge per arc (calls, percent of the time along it); the members of
// each cycle drawn inside a box labelled as gprof's "<cycle N as a whole>"
// entry, with the cycle's total and self percent and its calls, since a
// member's own total is not what flows into the cycle. Which are shown
// (dot_selection.h, a function per step):
//  1. a function whose total % time (none without an entry) is at least
//     node_threshold, and the root and leaf functions themselves;
//  2. an arc between two shown functions whose share of the time is at least
//     edge_threshold, or which gprof gives no time (a call within a cycle or
//     to the function itself: drawn dashed); and for each shown function its
//     largest timed arc in from a shown caller, whatever its share, so that
//     a function whose time comes through many small arcs stays tied to
//     where most of it comes from;
//  3. with a root, only the functions it reaches along those arcs within
//     `depth` calls; with a leaf, only those that reach it along them;
//     without a root, `depth` counts from the functions with no caller;
//  4. a function left without an arc is not drawn (but the root and the
//     leaf), unless none has an arc.
// With both a root and a leaf the picture is what lies between them; when
// that is nothing (step 3 leaves out the leaf, or the root), the result says
// why instead of an empty digraph.
// A name matches `root` or `leaf` when it is the same, or else when its
// short form is.
DotResult WriteDot(const CallGraph& graph, const OutputSink& sink, const DotOptions& options = {});

// The most bytes AppendDotText writes by default: dot refuses a quoted
// string of 16,384 bytes or more, and a label holds the figures too.
inline constexpr std::size_t kDotTextMost = 16000;

// Appends `text` as the inside of a DOT quoted string that dot shows as
// written: printable (AppendPrintable: control characters as blanks, bytes
// that are not UTF-8 as U+FFFD, as dot's input is UTF-8), then quotes and
// backslashes escaped and "&" as "&amp;" (dot reads entities in labels).
// What would pass `most` bytes is cut, and "…" marks the cut.
void AppendDotText(std::string& out, std::string_view text, std::size_t most = kDotTextMost);
