/*
 * Sets up an estimated call tree from a call graph and walks it within size limits.
 * MakeEstimatedTree propagates the times, picks the roots and fills in the walk options;
 * WalkEstimatedTree then hands paths to a visitor, while NodeNames and EstimateNote supply the
 * text. NodeNames sizes its tables from the propagation when constructed, so the tree must be made
 * first, and it keeps a reference to that tree.
 */
#include "estimated_tree.h"

#include <cstdio>
#include <regex>
#include <utility>

#include "printable_text.h"
#include "short_names.h"

const std::string* BadHidePattern(const std::vector<std::string>& patterns, std::string& why) {
  for (const std::string& pattern : patterns) {
    try {
      // Compiled only to see whether the constructor throws. The pointer returned below points
      // into `patterns` and lasts no longer than that vector's element.
      const std::regex compiled(pattern, std::regex::ECMAScript);
    } catch (const std::regex_error& error) {
      why = error.what();
      return &pattern;
    }
  }
  return nullptr;
}

namespace {

// The roots named `name`: functions and cycles as wholes, the same name
// first, else the same short form.
std::vector<TreeNode> RootsNamed(const CallGraph& graph, const Propagation& p,
                                 const std::string& name, TreeDirection direction) {
  std::vector<TreeNode> found;
  // The second pass, by short form, runs only if the first found no root.
  for (const bool short_form : {false, true}) {
    for (std::size_t i = 0; i < p.functions.size(); ++i) {
      const EstimatedFunction& f = p.functions[i];
      const std::string& full = NameOf(graph, f.index);
      if (short_form ? ShortName(full) != name : full != name) continue;
      const auto position = static_cast<std::int32_t>(i);
      if (!f.whole_cycle) {
        found.push_back(FunctionRoot(p, position, direction));
        continue;
      }
      // The entry of a cycle as a whole is no function to start from, so the cycle that refers to
      // this position becomes the root instead.
      for (std::size_t c = 0; c < p.cycles.size(); ++c) {
        if (p.cycles[c].whole == position) {
          found.push_back(CycleRoot(p, static_cast<std::int32_t>(c), direction));
        }
      }
    }
    if (!found.empty()) break;
  }
  return found;
}

}  // namespace

TreeResult MakeEstimatedTree(const CallGraph& graph, const EstimatedTreeOptions& options,
                             double default_percent, EstimatedTree& tree) {
  tree.graph = &graph;
  std::vector<std::regex> hide;
  // Patterns are compiled before the propagation, so a bad one returns early with the propagation
  // and roots not yet made.
  try {
    for (const std::string& pattern : options.hide) {
      hide.emplace_back(pattern, std::regex::ECMAScript | std::regex::optimize);
    }
  } catch (const std::regex_error&) {
    return TreeResult::kBadPattern;
  }
  tree.propagation = Propagate(graph);
  const Propagation& p = tree.propagation;
  // A name in `callers` takes precedence: `root` is then not looked at.
  tree.callers = !options.callers.empty();
  tree.focus = tree.callers ? options.callers : options.root;
  if (tree.focus.empty()) {
    tree.roots = Roots(p);
  } else {
    tree.roots = RootsNamed(graph, p, tree.focus,
                            tree.callers ? TreeDirection::kCallers : TreeDirection::kCallees);
    if (tree.roots.empty()) return TreeResult::kNoFunction;
  }
  tree.total_seconds = 0;
  // Several roots share one 100%: matches of 1.5 s and 0.5 s make a total of 2 s.
  for (const TreeNode& root : tree.roots) tree.total_seconds += root.seconds;
  // 0 is a real threshold and is kept; only a negative value takes the default.
  tree.min_percent = options.min_percent >= 0 ? options.min_percent : default_percent;
  tree.short_names = options.short_names;
  tree.walk.min_percent = tree.min_percent;
  tree.walk.max_depth = options.max_depth;
  if (!hide.empty()) {
    // The lambda takes over the compiled patterns, which would otherwise end with this function,
    // but holds the graph by reference. The search matches anywhere in the name, so "alloc" also
    // hides "my_alloc_x".
    tree.walk.hide = [&graph, hide = std::move(hide)](const EstimatedFunction& f) {
      const std::string& name = NameOf(graph, f.index);
      for (const std::regex& pattern : hide) {
        if (std::regex_search(name, pattern)) return true;
      }
      return false;
    };
  }
  return TreeResult::kWritten;
}

NodeNames::NodeNames(const EstimatedTree& tree)
    : tree_(tree),
      functions_(tree.propagation.functions.size()),
      cycles_(tree.propagation.cycles.size()) {}

// The tables are never resized, so a returned reference stays good as long as this object does.
const std::string& NodeNames::Of(const TreeNode& node) {
  const Propagation& p = tree_.propagation;
  const auto at = static_cast<std::size_t>(node.position);
  std::string& name = node.kind == TreeNodeKind::kCycle ? cycles_[at] : functions_[at];
  if (!name.empty()) return name;
  std::string whole;
  if (node.kind == TreeNodeKind::kCycle) {
    const EstimatedCycle& cycle = p.cycles[at];
    // Without an entry for the whole cycle in the report, its name is built from the number in the
    // same form.
    whole = cycle.whole >= 0
                ? NameOf(*tree_.graph, p.functions[static_cast<std::size_t>(cycle.whole)].index)
                : "<cycle " + std::to_string(cycle.number) + " as a whole>";
  } else {
    whole = NameOf(*tree_.graph, p.functions[at].index);
  }
  AppendPrintable(name, tree_.short_names ? std::string_view(ShortTextName(whole)) : whole);
  if (name.empty()) name = "(no name)";  // a report may name a function with blanks only
  return name;
}

TreeResult WalkEstimatedTree(const EstimatedTree& tree, const WalkVisitor& visit) {
  std::int64_t nodes = 0;
  std::int64_t frames = 0;
  bool too_large = false;
  Walk(tree.propagation, tree.roots, tree.walk, [&](const std::vector<WalkStep>& path) {
    // A path of three steps, a node at depth 2, adds three frames. Counting comes before the
    // visit, so the node that passes a limit never reaches the visitor.
    frames += static_cast<std::int64_t>(path.size());
    if (++nodes > kMostTreeNodes || frames > kMostTreeFrames) {
      too_large = true;
      return false;
    }
    return visit(path);
  });
  // The visitor may also have ended the walk by returning false; the flag tells the two stops
  // apart.
  return too_large ? TreeResult::kTooLarge : TreeResult::kWritten;
}

std::string EstimateNote(const EstimatedTree& tree, NodeNames& names) {
  char figures[96];
  std::snprintf(figures, sizeof figures, "%.3f s", tree.total_seconds);
  std::string note =
      "estimated from call counts (each function's time shared among its callers"
      " by their calls, as gprof does): ";
  if (tree.focus.empty()) {
    note += "100% = the run's time, ";
  } else {
    note += tree.callers ? "the callers of " : "the calls from ";
    // Needs at least one root, which MakeEstimatedTree ensures for a named focus when it returns
    // kWritten. With several matches the first one's name is shown.
    note += names.Of(tree.roots.front());
    note += ", 100% = its total, ";
  }
  note += figures;
  std::snprintf(figures, sizeof figures, "; nodes under %g%% folded into their parents",
                tree.min_percent);
  note += figures;
  return note;
}
