// What the writers of the estimated call trees (tree_writer.h,
// folded_writer.h, flame_writer.h) share: which tree (the whole run's, from
// one function, or one function's callers), which nodes they leave out, and
// the names their nodes are shown by. The trees are gprof's own estimate (a
// function's time is shared among its callers by their calls, see
// call_tree.h): a call graph does not hold the call stacks, so each writer
// says so where its reader looks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "call_graph.h"
#include "call_tree.h"
#include "propagation.h"

// The thresholds below which the writers fold a node into its parent by
// default, in percent of the tree's time. The folded stacks are read by
// programs, which take many lines with ease; their lower default keeps each
// function's figures: a function called from hundreds of places, each under
// 0.05%, would otherwise lose much of its time to its callers (on cppcheck's
// report Token::Match keeps 0.82 s of its 1.90 s at 0.05%, all but 0.02 s at
// 0.001%).
inline constexpr double kTreeMinPercent = 0.05;
inline constexpr double kFoldedMinPercent = 0.001;

struct EstimatedTreeOptions {
  // The tree from the functions named so (--root F), F's total as 100%;
  // "" for the whole run's, from its roots.
  std::string root;
  // The bottom-up tree of the functions named so (--callers F): F, its
  // callers, theirs, ...; "" for none. Not with `root`.
  std::string callers;
  // ECMAScript regular expressions: a function whose name (as the report
  // names it) holds a match of one is merged into its parents (WalkOptions).
  std::vector<std::string> hide;
  // Nodes under this percentage of the tree's time are folded into their
  // parents; below 0 the writer's default (kTreeMinPercent or
  // kFoldedMinPercent).
  double min_percent = -1;
  // The deepest level shown (a root is 0); -1 for all.
  std::int32_t max_depth = -1;
  // Names without template arguments and parameter lists (ShortTextName).
  bool short_names = false;
};

enum class TreeResult : std::uint8_t {
  kWritten,
  kNoFunction,  // no function has the name of `root` or `callers`; nothing was written
  kBadPattern,  // a pattern of `hide` is no regular expression; nothing was written
  kTooLarge,    // the tree passed kMostTreeNodes or kMostTreeFrames; the output is cut
};

// The most nodes, and the most frames (a node at depth d counts d + 1, as
// its folded line holds them), a writer puts out. A tree with no threshold
// can grow as its number of paths, which is exponential in the depth of the
// graph; these keep an output within a few hundred megabytes.
inline constexpr std::int64_t kMostTreeNodes = std::int64_t{1} << 22;
inline constexpr std::int64_t kMostTreeFrames = std::int64_t{1} << 24;

// The first pattern of `patterns` that std::regex (ECMAScript) refuses, with
// why in `why`; nullptr when all are good.
const std::string* BadHidePattern(const std::vector<std::string>& patterns, std::string& why);

// An estimated tree ready to walk: the propagation, its roots and what the
// walk leaves out.
struct EstimatedTree {
  const CallGraph* graph = nullptr;
  Propagation propagation;
  std::vector<TreeNode> roots;  // of one direction
  double total_seconds = 0;     // the roots' time: 100%
  double min_percent = 0;       // as used
  WalkOptions walk;
  bool short_names = false;
  std::string focus;  // the name of --root or --callers as found; "" for the whole run
  bool callers = false;
};

// Makes the tree `options` ask for out of `graph`, which must outlive it;
// `default_percent` stands in for a min_percent below 0. A name of `root`
// or `callers` matches a function (or a "<cycle N as a whole>") whose name
// is the same or, failing that, whose short form is; all the functions it
// matches are roots. Memory failures throw std::bad_alloc.
TreeResult MakeEstimatedTree(const CallGraph& graph, const EstimatedTreeOptions& options,
                             double default_percent, EstimatedTree& tree);

// The name of a node's function as the report names it (a cycle by its
// "<cycle N as a whole>" entry), made printable (PutPrintable) and short when
// asked for. Names are made once per function and kept.
class NodeNames {
 public:
  explicit NodeNames(const EstimatedTree& tree);
  const std::string& Of(const TreeNode& node);

 private:
  const EstimatedTree& tree_;
  std::vector<std::string> functions_;  // by position; "" until asked for
  std::vector<std::string> cycles_;
};

// Walks `tree` (Walk), stopping with kTooLarge once the visits pass
// kMostTreeNodes or their frames kMostTreeFrames; the visitor returns false
// to stop early, which gives kWritten. Memory failures throw std::bad_alloc.
TreeResult WalkEstimatedTree(const EstimatedTree& tree, const WalkVisitor& visit);

// One line saying what the figures are: estimated from call counts, the
// tree's 100% and the threshold, for the writers' headers and titles.
std::string EstimateNote(const EstimatedTree& tree, NodeNames& names);
