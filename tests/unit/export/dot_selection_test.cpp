// The steps that choose what the dot picture shows (dot_selection.h), each
// on a small view made by hand: the thresholds' edges, the largest arc in,
// the depth and its starts, and the lone nodes.
#include "dot_selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "call_graph_view.h"

namespace {

struct Arc {
  std::int32_t caller;
  std::int32_t callee;
  double seconds;  // kAbsent for an arc gprof gives no time
};

// A view of nodes "a", "b", ... with the given % time (kAbsent for a
// function without an entry) and arcs; the total is 100 s, so an arc's
// seconds are its share in percent.
struct View {
  View(const std::vector<double>& percents, std::vector<Arc> arcs) {
    for (std::size_t n = 0; n < percents.size(); ++n) {
      names.push_back(std::string(1, static_cast<char>('a' + n)));
    }
    for (std::size_t n = 0; n < percents.size(); ++n) {
      GraphNode node;
      node.index = static_cast<std::int32_t>(n + 1);
      node.name = names[n];
      node.has_entry = !IsAbsent(percents[n]);
      node.percent = percents[n];
      view.nodes.push_back(node);
    }
    // Grouped by caller, as the view keeps them.
    std::stable_sort(arcs.begin(), arcs.end(),
                     [](const Arc& x, const Arc& y) { return x.caller < y.caller; });
    for (const Arc& arc : arcs) {
      GraphNode& caller = view.nodes[static_cast<std::size_t>(arc.caller)];
      if (caller.arc_count == 0) caller.first_arc = static_cast<std::int32_t>(view.arcs.size());
      ++caller.arc_count;
      GraphArc graph_arc;
      graph_arc.caller = arc.caller;
      graph_arc.callee = arc.callee;
      graph_arc.calls = 1;
      graph_arc.self_seconds = arc.seconds;
      graph_arc.children_seconds = IsAbsent(arc.seconds) ? kAbsent : 0;
      view.arcs.push_back(graph_arc);
    }
    view.total_seconds = 100;
  }

  // Every node and arc shown, as step 1 and 2 could leave them.
  DotSelection All() const {
    return {std::vector<bool>(view.nodes.size(), true), std::vector<bool>(view.arcs.size(), true)};
  }

  // "a c | a->c": the shown nodes, then the shown arcs.
  std::string Shown(const DotSelection& shown) const {
    std::string text;
    for (std::size_t n = 0; n < view.nodes.size(); ++n) {
      if (shown.nodes[n]) text += (text.empty() ? "" : " ") + names[n];
    }
    text += " |";
    for (std::size_t a = 0; a < view.arcs.size(); ++a) {
      if (!shown.arcs[a]) continue;
      text += " " + names[static_cast<std::size_t>(view.arcs[a].caller)] + "->" +
              names[static_cast<std::size_t>(view.arcs[a].callee)];
    }
    return text;
  }

  std::vector<std::string> names;
  CallGraphView view;
};

TEST(DotSelection, HeavyNodesAreThoseAtTheThresholdOrAboveAndTheRootAndLeaf) {
  const View v({0.5, 0.49, kAbsent, 0, 100}, {});
  EXPECT_EQ(v.Shown(SelectHeavyNodes(v.view, 0.5, {})), "a e |");
  EXPECT_EQ(v.Shown(SelectHeavyNodes(v.view, 0.5, {3, 1})), "a b d e |");
  // At 0 every function with an entry counts, and one without (no time) too.
  EXPECT_EQ(v.Shown(SelectHeavyNodes(v.view, 0, {})), "a b c d e |");
}

TEST(DotSelection, ArcsPassTheThresholdOrAreUntimedOrTheLargestIntoTheirCallee) {
  // d is not shown; c's arcs in are all under the threshold of 10 %, b's the
  // largest but for c's call to itself, which never counts as a way in.
  const View v(
      {100, 50, 30, 0.1},
      {{0, 1, 40}, {0, 2, 2}, {1, 2, 5}, {2, 2, 8}, {1, 1, kAbsent}, {2, 0, kAbsent}, {0, 3, 50}});
  DotSelection shown = SelectHeavyNodes(v.view, 0.5, {});
  SelectArcs(v.view, 10, shown);
  EXPECT_EQ(v.Shown(shown), "a b c | a->b b->c b->b c->a");
  // Marked anew: an arc whose callee has gone since is no longer shown.
  shown.nodes[2] = false;
  SelectArcs(v.view, 10, shown);
  EXPECT_EQ(v.Shown(shown), "a b | a->b b->b");
}

TEST(DotSelection, ReachedNodesFollowTheRootLeafAndDepth) {
  // a -> b -> c -> d; e calls nobody and nobody calls it; f calls only itself.
  const View v({100, 90, 80, 70, 10, 10}, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {5, 5, kAbsent}});
  const struct {
    std::vector<std::int32_t> roots;
    std::vector<std::int32_t> leaves;
    std::int32_t depth;
    const char* shown;
  } cases[] = {
      {{}, {}, -1, "a b c d e f"},
      {{0}, {}, -1, "a b c d"},
      {{1}, {}, 1, "b c"},
      {{1}, {}, 0, "b"},
      // Without a root the depth counts from what nothing else calls.
      {{}, {}, 1, "a b e f"},
      {{}, {2}, -1, "a b c"},
      {{1}, {2}, -1, "b c"},
      {{}, {3}, 1, "a b"},
  };
  for (const auto& c : cases) {
    DotSelection shown = v.All();
    KeepReachedNodes(v.view, c.roots, c.leaves, c.depth, shown);
    EXPECT_EQ(v.Shown(shown), std::string(c.shown) + " | a->b b->c c->d f->f")
        << c.roots.size() << " roots, " << c.leaves.size() << " leaves, depth " << c.depth;
  }
}

TEST(DotSelection, UnlinkedNodesGoUnlessKeptOrNoArcIsShown) {
  const View v({100, 50, 40}, {{0, 1, 50}});
  DotSelection shown = v.All();
  DiscardUnlinkedNodes(v.view, {}, shown);
  EXPECT_EQ(v.Shown(shown), "a b | a->b");
  shown = v.All();
  DiscardUnlinkedNodes(v.view, {2}, shown);
  EXPECT_EQ(v.Shown(shown), "a b c | a->b");
  shown = v.All();
  shown.arcs[0] = false;
  DiscardUnlinkedNodes(v.view, {}, shown);
  EXPECT_EQ(v.Shown(shown), "a b c |");
}

}  // namespace
