/*
 * Turns a call graph into lines of text: MakeEstimatedTree fills the tree, WalkEstimatedTree hands
 * over one path at a time, and the lines gather in a buffer that is passed on as it fills and at
 * the end.
 */
#include "tree_writer.h"

#include <cstdio>
#include <string>

TreeResult WriteTreeText(const CallGraph& graph, const OutputSink& sink,
                         const EstimatedTreeOptions& options) {
  EstimatedTree tree;
  const TreeResult made = MakeEstimatedTree(graph, options, kTreeMinPercent, tree);
  if (made != TreeResult::kWritten) return made;
  NodeNames names(tree);
  ChunkedOutput out{sink, {}};
  out.buffer += "Call tree " + EstimateNote(tree, names) + "\n";
  out.buffer += "      time       %        own        calls  name\n";
  // A tree of no time shows 0.00 percent instead of dividing by zero; with 8 s in total, a 2 s
  // node shows 25.00.
  const double scale = tree.total_seconds > 0 ? 100 / tree.total_seconds : 0;
  const TreeResult result = WalkEstimatedTree(tree, [&](const std::vector<WalkStep>& path) {
    const WalkStep& step = path.back();
    char figures[96];
    std::snprintf(figures, sizeof figures, "%10.3f %7.2f %10.3f ", step.node.seconds,
                  step.node.seconds * scale, step.own_seconds);
    out.buffer += figures;
    if (step.node.calls == kNoCount) {
      out.buffer.append(12, ' ');
    } else {
      std::snprintf(figures, sizeof figures, "%12lld", static_cast<long long>(step.node.calls));
      out.buffer += figures;
    }
    // Two blanks at path size 1, six at size 3.
    out.buffer.append(2 + 2 * (path.size() - 1), ' ');
    out.buffer += names.Of(step.node);
    out.buffer += '\n';
    FlushIfFull(out);
    return true;
  });
  Finish(out);
  return result;
}
