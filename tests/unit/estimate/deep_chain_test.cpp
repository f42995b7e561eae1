// A chain of a million calls, main -> f1 -> f2 -> ..., each function with
// 0.01 s of its own: the propagation, a walk to the bottom and a walk of
// the callers from the bottom all go a million levels deep without
// recursing, so none of them runs out of stack.
#include <gtest/gtest.h>

#include <string>

#include "call_chain.h"
#include "call_tree.h"
#include "report_files.h"

namespace {

constexpr std::int32_t kLength = 1000000;

TEST(DeepChain, WalksAMillionLevelsWithoutRecursion) {
  const CallGraph graph = ReportText(CallChainEntries(kLength));
  const Propagation p = Propagate(graph);
  ASSERT_EQ(p.functions.size(), static_cast<std::size_t>(kLength));
  EXPECT_NEAR(FunctionTotal(p, 1), kLength * 0.01, 1e-6);
  EXPECT_NEAR(FunctionChildren(p, kLength - 1), 0.01, 1e-12);

  const std::vector<TreeNode> roots = Roots(p);
  ASSERT_EQ(roots.size(), 1u);
  std::int32_t deepest = 0;
  double own = 0;
  Walk(p, roots, WalkOptions{0, -1, {}}, [&](const std::vector<WalkStep>& path) {
    deepest = std::max(deepest, path.back().node.depth);
    own += path.back().own_seconds;
    return true;
  });
  EXPECT_EQ(deepest, kLength - 1);
  EXPECT_NEAR(own, kLength * 0.01, 1e-6);

  std::int32_t levels = 0;
  Walk(p, {FunctionRoot(p, FunctionPosition(p, kLength), TreeDirection::kCallers)},
       WalkOptions{0, -1, {}}, [&](const std::vector<WalkStep>& path) {
         levels = static_cast<std::int32_t>(path.size());
         return true;
       });
  EXPECT_EQ(levels, kLength);
}

}  // namespace
