/*
 * Writes the estimated tree as one text line per weighted node while walking it, without gathering
 * the nodes first. The path's text is kept in one string that is cut back and extended from node
 * to node, which needs each parent to be visited before its children.
 */
#include "folded_writer.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// `name` as a frame: ';' would end it.
std::string FrameText(const std::string& name) {
  std::string frame;
  frame.reserve(name.size());
  for (const char c : name) {
    if (c == ';') {
      frame += "\xEF\xBC\x9B";  // U+FF1B FULLWIDTH SEMICOLON
    } else {
      frame += c;
    }
  }
  return frame;
}

}  // namespace

TreeResult WriteFolded(const EstimatedTree& tree, const OutputSink& sink) {
  NodeNames names(tree);
  // Frames by function, made once, and the current path's text with where
  // each level of it ends.
  std::vector<std::string> function_frames(tree.propagation.functions.size());
  std::vector<std::string> cycle_frames(tree.propagation.cycles.size());
  std::string stack;
  std::vector<std::size_t> ends;
  double exact = 0;       // the microseconds so far, unrounded
  long long written = 0;  // those written
  OutputBlock block(sink);
  const TreeResult result = WalkEstimatedTree(tree, [&](const std::vector<WalkStep>& path) {
    const WalkStep& step = path.back();
    const std::size_t depth = path.size() - 1;
    const auto at = static_cast<std::size_t>(step.node.position);
    std::string& frame =
        step.node.kind == TreeNodeKind::kCycle ? cycle_frames[at] : function_frames[at];
    // An empty string marks a frame not made yet.
    if (frame.empty()) frame = FrameText(names.Of(step.node));
    ends.resize(depth);
    // Back to the parent's text: after "a;b;c" with ends 1, 3, 5, a node d at depth 1 keeps "a"
    // and makes "a;d".
    stack.resize(depth == 0 ? 0 : ends.back());
    if (depth > 0) stack += ';';
    stack += frame;
    ends.push_back(stack.size());
    if (step.own_seconds > 0) {
      exact += step.own_seconds * 1e6;
      // Three own times of 0.4 microseconds bring exact to 0.4, 0.8 and 1.2, so the weights are 0,
      // 1 and 0.
      const long long weight = std::llround(exact) - written;
      if (weight > 0) {
        written += weight;
        // The 2 is for the blank and the line end.
        char* p = block.Room(stack.size() + kNumberMost + 2);
        p = Put(p, stack);
        *p++ = ' ';
        p = PutNumber(p, weight);
        *p++ = '\n';
        block.Commit(p);
      }
    }
    return true;
  });
  block.Finish();
  return result;
}

TreeResult WriteFolded(const CallGraph& graph, const OutputSink& sink,
                       const EstimatedTreeOptions& options) {
  EstimatedTree tree;
  const TreeResult made = MakeEstimatedTree(graph, options, kFoldedMinPercent, tree);
  if (made != TreeResult::kWritten) return made;
  return WriteFolded(tree, sink);
}
