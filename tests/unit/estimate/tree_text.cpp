/*
 * Turns call trees into indented text through one line formatter, fed either by a depth-first
 * expansion on an explicit stack or by the last step of each path Walk reports.
 */
#include "tree_text.h"

#include <cstdio>

namespace {

std::string Line(const Propagation& p, const TreeNode& node, std::int32_t depth, double own) {
  char figures[96];
  std::snprintf(figures, sizeof figures, "%.4f self %.4f", node.seconds, own);
  // Depth must not be negative, as the cast would make it a huge length; depth 3 gives six blanks.
  std::string line(static_cast<std::size_t>(depth) * 2, ' ');
  line += figures;
  if (node.calls != kNoCount) line += " x" + std::to_string(node.calls);
  return line + " " + NameOf(*p.graph, NodeIndex(p, node)) + "\n";
}

}  // namespace

std::string TreeText(const Propagation& p, const std::vector<TreeNode>& roots) {
  std::string out;
  // Reversed because the back is popped first: roots A, B are stacked B, A, so A's whole subtree
  // prints before B.
  std::vector<TreeNode> stack(roots.rbegin(), roots.rend());
  while (!stack.empty()) {
    const TreeNode node = stack.back();
    stack.pop_back();
    out += Line(p, node, node.depth, node.self_seconds);
    const std::vector<TreeNode> children = Children(p, node);
    stack.insert(stack.end(), children.rbegin(), children.rend());
  }
  return out;
}

std::string WalkText(const Propagation& p, const std::vector<TreeNode>& roots,
                     const WalkOptions& options) {
  std::string out;
  Walk(p, roots, options, [&](const std::vector<WalkStep>& path) {
    const WalkStep& step = path.back();
    out += Line(p, step.node, step.node.depth, step.own_seconds);
    return true;
  });
  return out;
}
