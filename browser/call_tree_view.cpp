// Rows, keys and cell texts of the call tree view.
#include "call_tree_view.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <utility>

#include "browser_state.h"
#include "list_keys.h"
#include "text_format.h"

namespace {

// Turns the nodes of an estimated call tree into a flat list of rows in depth-first order, so that
// a row's open children stand right after it and depth alone tells where a subtree ends. Rows
// start as sorted roots; opening one asks the estimate for a single level below it and inserts the
// result, and closing erases that range. Hiding a function or changing the order makes the rows
// anew from the roots, then opens the same paths and finds the selection again. The helpers index
// the estimate kept in the browser, so it must exist before they run.
constexpr const char* kEstimatedNote = " - estimated from call counts";
// Blanks a level of the Name column: a list view's own indent is in units
// of its small icons, which this list has none of.
constexpr int kIndentPerLevel = 4;

// Dereferences without a check: callers have tested `browser.estimate` or called EstimateOf
// before.
const Propagation& EstimateIn(const Browser& browser) { return *browser.estimate; }

// What a node stands for, the same in every tree: a function or a cycle.
std::int64_t NodeKey(const TreeNode& node) {
  // The lowest bit tells the two kinds apart, as functions and cycles are numbered separately:
  // function 3 gives 6 and cycle 3 gives 7.
  return (static_cast<std::int64_t>(node.position) << 1) |
         (node.kind == TreeNodeKind::kCycle ? 1 : 0);
}

// The position in Propagation::functions by which `node` is hidden: its
// function, or its cycle's whole entry (-1 without one).
std::int32_t HidingPosition(const Propagation& p, const TreeNode& node) {
  if (node.kind == TreeNodeKind::kFunction) return node.position;
  // A cycle is hidden through its whole entry, so one mask over the functions serves both kinds of
  // node.
  return p.cycles[static_cast<std::size_t>(node.position)].whole;
}

bool IsHidden(const Propagation& p, const CallTreeView& view, const TreeNode& node) {
  // The mask stays empty until something is hidden, so it must not be indexed before this test.
  if (view.hidden_mask.empty()) return false;
  const std::int32_t position = HidingPosition(p, node);
  return position >= 0 && view.hidden_mask[static_cast<std::size_t>(position)] != 0;
}

std::string NodeName(const Browser& browser, const TreeNode& node) {
  const Propagation& p = EstimateIn(browser);
  const std::int32_t index = NodeIndex(p, node);
  // Index 0 means the cycle has no entry of its own in the report to take a name from, so one is
  // made from its number.
  if (index == 0 && node.kind == TreeNodeKind::kCycle) {
    return FormatText("<cycle %d as a whole>",
                      p.cycles[static_cast<std::size_t>(node.position)].number);
  }
  return NameOf(browser.report, index);
}

// A node's own time and its children as shown: one level of the estimate's
// walk, with nothing pruned and the hidden functions merged into it.
struct Expansion {
  double own_seconds = 0;
  std::vector<TreeNode> children;
};

Expansion Expand(const Propagation& p, const CallTreeView& view, const TreeNode& node) {
  // A minimum of 0 percent keeps the smallest children in, and a depth of 1 stops the walk below
  // them, so the cost is that of one level and not of the whole tree.
  WalkOptions options;
  options.min_percent = 0;
  options.max_depth = 1;
  if (!view.hidden.empty()) {
    const char* mask = view.hidden_mask.data();
    const EstimatedFunction* first = p.functions.data();
    // The function's position is worked out from its address, which holds only while the walk
    // passes references to the elements of `p.functions` and not copies.
    options.hide = [mask, first](const EstimatedFunction& f) { return mask[&f - first] != 0; };
  }
  Expansion out;
  Walk(p, {node}, options, [&out, &node](const std::vector<WalkStep>& path) {
    // A path of one step is the node itself, which gives the self time; a longer one ends in a
    // child.
    if (path.size() == 1) {
      out.own_seconds = path.front().own_seconds;
    } else {
      TreeNode child = path.back().node;
      // Set from the parent shown, as EndOfSubtree and CallTreeParentRow depend on a child being
      // exactly one level below its parent.
      child.depth = node.depth + 1;
      out.children.push_back(child);
    }
    return true;
  });
  return out;
}

// A row is expanded when it is made, before anyone opens it, because its self time and its "+"
// mark both need the walk. Opening a row with 20 children thus costs 21 expansions: one for the
// list and one for each child.
CallTreeRow MakeRow(const Propagation& p, const CallTreeView& view, const TreeNode& node) {
  const Expansion expansion = Expand(p, view, node);
  CallTreeRow row;
  row.node = node;
  row.own_seconds = expansion.own_seconds;
  row.child_count = static_cast<std::int32_t>(expansion.children.size());
  return row;
}

double FigureOf(const CallTreeRow& row, CallTreeColumn column) {
  switch (column) {
    case CallTreeColumn::kTotal:
    // The percentage is the total divided by the same root time in all rows, so both columns sort
    // by seconds.
    case CallTreeColumn::kPercent: return row.node.seconds;
    case CallTreeColumn::kSelf: return row.own_seconds;
    case CallTreeColumn::kCalls:
      // NaN marks a missing count for SortRows, which a 0 could not do, being a possible count.
      return row.node.calls == kNoCount ? NAN : static_cast<double>(row.node.calls);
    case CallTreeColumn::kName: break;
  }
  return 0;
}

// Sorts siblings by `order`: figures with a blank one last either way, ties
// by time, most first, then as the estimate gave them (the report's order).
void SortRows(const Browser& browser, CallTreeOrder order, std::vector<CallTreeRow>& rows) {
  if (order.column == CallTreeColumn::kName) {
    // The names are made once per row here, not again in each comparison.
    std::vector<std::pair<std::string, CallTreeRow>> named;
    named.reserve(rows.size());
    for (CallTreeRow& row : rows) named.emplace_back(NodeName(browser, row.node), row);
    std::stable_sort(named.begin(), named.end(), [&order](const auto& a, const auto& b) {
      // Descending swaps the comparison instead of negating it: a negated "less" would be true for
      // equal names, which a sort does not allow.
      return order.descending ? a.first > b.first : a.first < b.first;
    });
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = named[i].second;
    return;
  }
  std::stable_sort(rows.begin(), rows.end(), [&order](const CallTreeRow& a, const CallTreeRow& b) {
    const double fa = FigureOf(a, order.column);
    const double fb = FigureOf(b, order.column);
    // NaN is settled before any figure is compared, as it would otherwise break the ordering the
    // sort requires. Calls of 5, none and 9 come out as 9, 5, none descending and 5, 9, none
    // ascending.
    if (std::isnan(fa) != std::isnan(fb)) return std::isnan(fb);
    if (!std::isnan(fa) && fa != fb) return order.descending ? fa > fb : fa < fb;
    return a.node.seconds > b.node.seconds;
  });
}

// The rows after `row` under it: [row + 1, end).
std::size_t EndOfSubtree(const CallTreeView& view, std::size_t row) {
  // With depths 0, 1, 2, 1, 0 the subtree of row 1 ends at 3: the row of depth 2 belongs to it,
  // the next row of depth 1 does not.
  const std::int32_t depth = view.rows[row].node.depth;
  std::size_t end = row + 1;
  while (end < view.rows.size() && view.rows[end].node.depth > depth) ++end;
  return end;
}

bool ValidRow(const CallTreeView& view, int row) {
  return row >= 0 && static_cast<std::size_t>(row) < view.rows.size();
}

// Starts over with closed roots, so whatever was open must be noted down before this call, as
// Rebuild does.
void ShowRoots(Browser& browser, CallTreeView& view) {
  const Propagation& p = EstimateIn(browser);
  view.rows.clear();
  for (const TreeNode& root : view.roots) view.rows.push_back(MakeRow(p, view, root));
  SortRows(browser, view.order, view.rows);
}

using NodePath = std::vector<std::int64_t>;

// Makes the rows anew (the functions hidden or the order changed), with the
// rows that were open open again and the row of `selected` found: a path
// is matched with its hidden functions left out, so a row under a function
// just hidden stays open, and a hidden row's selection goes to its parent.
int Rebuild(Browser& browser, CallTreeView& view, int selected) {
  const Propagation& p = EstimateIn(browser);
  // First pass, over the old rows but with the new mask: each row's path is written down as it
  // will read once the hidden functions are gone.
  std::set<NodePath> open;
  NodePath selected_path;
  NodePath path;
  std::vector<std::size_t> kept_at;  // path's length at each depth
  for (std::size_t i = 0; i < view.rows.size(); ++i) {
    const CallTreeRow& row = view.rows[i];
    const auto depth = static_cast<std::size_t>(row.node.depth);
    kept_at.resize(depth + 1);
    // Cuts the path back to what the parent left. With main > work > leaf and work just hidden,
    // work adds nothing and leaves length 1, so leaf gets the path main, leaf.
    path.resize(depth == 0 ? 0 : kept_at[depth - 1]);
    if (!IsHidden(p, view, row.node)) path.push_back(NodeKey(row.node));
    kept_at[depth] = path.size();
    if (row.open) open.insert(path);
    if (static_cast<int>(i) == selected) selected_path = path;
  }
  // The old rows are gone from here on; only the paths collected above are left of them.
  ShowRoots(browser, view);
  int found = -1;
  std::size_t matched = 0;
  path.clear();
  // Opening a row inserts its children right after it, so this loop reaches them next and opens
  // further levels in turn. The size is therefore read again at each step.
  for (std::size_t i = 0; i < view.rows.size(); ++i) {
    path.resize(static_cast<std::size_t>(view.rows[i].node.depth));
    path.push_back(NodeKey(view.rows[i].node));
    if (open.count(path)) OpenCallTreeRow(browser, view, static_cast<int>(i));
    // Keeps the row with the longest path that begins the selected one. If the selected node
    // itself is no longer shown, its nearest ancestor found is selected; with no selection the
    // path is empty and the result stays -1.
    if (path.size() > matched && path.size() <= selected_path.size() &&
        std::equal(path.begin(), path.end(), selected_path.begin())) {
      found = static_cast<int>(i);
      matched = path.size();
    }
  }
  return found;
}

// Goes down one level per turn and opens rows as it needs them. `row` must be valid, which
// OnCallTreeKey checks first.
int HottestPath(Browser& browser, CallTreeView& view, int row) {
  for (;;) {
    const CallTreeRow& at = view.rows[static_cast<std::size_t>(row)];
    if (at.child_count == 0) return row;
    if (!at.open) OpenCallTreeRow(browser, view, row);
    const std::size_t end = EndOfSubtree(view, static_cast<std::size_t>(row));
    // Read from `view.rows` again, since opening the row may have moved the rows and left `at`
    // dangling.
    const std::int32_t depth = view.rows[static_cast<std::size_t>(row)].node.depth + 1;
    int hottest = -1;
    for (std::size_t i = static_cast<std::size_t>(row) + 1; i < end; ++i) {
      // Rows further down are in the range too when a child was open already; they do not compete
      // with the children.
      if (view.rows[i].node.depth != depth) continue;
      // A strict comparison, so of children with equal times the one shown first is taken.
      if (hottest < 0 ||
          view.rows[i].node.seconds > view.rows[static_cast<std::size_t>(hottest)].node.seconds) {
        hottest = static_cast<int>(i);
      }
    }
    if (hottest < 0) return row;
    row = hottest;
  }
}

bool ChooseInBrowser(Browser& browser, const TreeNode& node) {
  const std::int32_t index = NodeIndex(EstimateIn(browser), node);
  const int position = PositionOfIndex(browser.navigation.position_of, index);
  // Refuses a node without an index in the report and one that has no place in the browser's list.
  if (index == 0 || position < 0) return false;
  ChooseListedFunction(browser, position);
  return true;
}

// Only marks the function; the rows stay as they are, so that Rebuild can still read the old ones.
// `hidden` keeps the order for the text, `hidden_mask` answers the lookups, and both must change
// together.
bool Hide(Browser& browser, CallTreeView& view, const TreeNode& node) {
  const Propagation& p = EstimateIn(browser);
  const std::int32_t position = HidingPosition(p, node);
  // A root has no parent to keep its time.
  if (node.depth == 0 || position < 0) return false;
  if (view.hidden_mask.empty()) view.hidden_mask.assign(p.functions.size(), 0);
  view.hidden_mask[static_cast<std::size_t>(position)] = 1;
  view.hidden.push_back(position);
  return true;
}

}  // namespace

const char* CallTreeColumnTitle(CallTreeColumn column) {
  switch (column) {
    case CallTreeColumn::kName: return "Name";
    case CallTreeColumn::kTotal: return "Total (s)";
    case CallTreeColumn::kPercent: return "% of root";
    case CallTreeColumn::kSelf: return "Self (s)";
    case CallTreeColumn::kCalls: return "Calls";
  }
  return "";
}

const Propagation* EstimateOf(Browser& browser) {
  if (!browser.report.first) return nullptr;
  // Later calls return the same object, so positions kept in a view stay good until DropEstimate.
  if (!browser.estimate)
    browser.estimate = std::make_unique<Propagation>(Propagate(browser.report));
  return browser.estimate.get();
}

void DropEstimate(Browser& browser) {
  // The view goes first, because its rows hold positions into the estimate released next.
  browser.port.CloseCallTreeView();
  browser.estimate.reset();
}

void OpenCallTree(Browser& browser, TreeDirection direction) {
  const FunctionElement* chosen = browser.current_function;
  OpenCallTreeOf(browser, direction, chosen ? chosen->index : 0);
}

void OpenCallTreeOf(Browser& browser, TreeDirection direction, std::int32_t index) {
  const Propagation* p = EstimateOf(browser);
  // Callers need a function to start from, so index 0 is refused for them. Testing before the view
  // is made leaves the one on show untouched.
  if (!p || (index == 0 && direction == TreeDirection::kCallers) ||
      (index != 0 && FunctionPosition(*p, index) < 0)) {
    browser.port.RingBell();
    return;
  }
  browser.port.ShowCallTreeView(MakeCallTreeView(browser, direction, index));
}

CallTreeView MakeCallTreeView(Browser& browser, TreeDirection direction, std::int32_t index) {
  CallTreeView view;
  view.direction = direction;
  const Propagation* p = EstimateOf(browser);
  if (!p) return view;
  if (index == 0) {
    view.roots = Roots(*p);
  } else {
    const std::int32_t position = FunctionPosition(*p, index);
    if (position < 0) return view;
    view.root_name = NameOf(browser.report, index);
    // The entry of a whole cycle stands for the cycle, so the root is the cycle that names this
    // position as its `whole`.
    if (p->functions[static_cast<std::size_t>(position)].whole_cycle) {
      for (std::size_t c = 0; c < p->cycles.size(); ++c) {
        if (p->cycles[c].whole == position) {
          view.roots.push_back(CycleRoot(*p, static_cast<std::int32_t>(c), direction));
        }
      }
    } else {
      view.roots.push_back(FunctionRoot(*p, position, direction));
    }
  }
  // With roots of 3 s and 1 s the sum is 4 s, and their cells read 75.0 and 25.0.
  for (const TreeNode& root : view.roots) view.root_seconds += root.seconds;
  ShowRoots(browser, view);
  if (view.rows.size() == 1) OpenCallTreeRow(browser, view, 0);
  return view;
}

std::string CallTreeCaption(const CallTreeView& view) {
  if (view.direction == TreeDirection::kCallers) {
    return "Callers of " + view.root_name + kEstimatedNote;
  }
  // An empty name means the tree starts from the roots, as MakeCallTreeView sets a name only for a
  // given function.
  if (view.root_name.empty()) return std::string("Call tree from the roots") + kEstimatedNote;
  return "Call tree from " + view.root_name + kEstimatedNote;
}

std::string CallTreeHiddenText(const Browser& browser, const CallTreeView& view) {
  if (view.hidden.empty()) {
    return "H hides the selected function (its time stays with its callers)";
  }
  std::string text = "Hidden: ";
  for (std::size_t i = 0; i < view.hidden.size(); ++i) {
    if (i > 0) text += ", ";
    // `hidden` holds positions while NameOf takes an index, hence the step through the estimate's
    // functions.
    const EstimatedFunction& f =
        EstimateIn(browser).functions[static_cast<std::size_t>(view.hidden[i])];
    text += NameOf(browser.report, f.index);
  }
  return text + " - Shift+H shows them again";
}

std::string CallTreeCellText(const Browser& browser, const CallTreeView& view, int row,
                             CallTreeColumn column) {
  // A row out of range or a released estimate gives an empty cell.
  if (!ValidRow(view, row) || !browser.estimate) return "";
  const CallTreeRow& at = view.rows[static_cast<std::size_t>(row)];
  switch (column) {
    case CallTreeColumn::kName: {
      std::string text(static_cast<std::size_t>(at.node.depth) * kIndentPerLevel, ' ');
      text += at.open ? "- " : at.child_count > 0 ? "+ " : "   ";
      text += NodeName(browser, at.node);
      const std::int32_t index = NodeIndex(EstimateIn(browser), at.node);
      if (index != 0) text += FormatText(" [%d]", index);
      return text;
    }
    case CallTreeColumn::kTotal: return SecondsText(at.node.seconds);
    case CallTreeColumn::kPercent:
      // Without any time under the roots there is no 100%, so the cell is blank and nothing is
      // divided by zero.
      return view.root_seconds > 0 ? FormatText("%.1f", 100 * at.node.seconds / view.root_seconds)
                                   : "";
    case CallTreeColumn::kSelf: return SecondsText(at.own_seconds);
    case CallTreeColumn::kCalls: return CallsText(at.node.calls, kNoCount);
  }
  return "";
}

bool OpenCallTreeRow(Browser& browser, CallTreeView& view, int row) {
  if (!ValidRow(view, row) || !browser.estimate) return false;
  CallTreeRow& at = view.rows[static_cast<std::size_t>(row)];
  if (at.open || at.child_count == 0) return false;
  const Propagation& p = EstimateIn(browser);
  const Expansion expansion = Expand(p, view, at.node);
  std::vector<CallTreeRow> children;
  children.reserve(expansion.children.size());
  for (const TreeNode& child : expansion.children) children.push_back(MakeRow(p, view, child));
  SortRows(browser, view.order, children);
  // Marked before the insertion, which may move the rows: afterwards `at` and any reference a
  // caller holds into `view.rows` are invalid, and rows below shift down by the number of
  // children.
  view.rows[static_cast<std::size_t>(row)].open = true;
  view.rows.insert(view.rows.begin() + row + 1, children.begin(), children.end());
  return true;
}

bool CloseCallTreeRow(CallTreeView& view, int row) {
  if (!ValidRow(view, row) || !view.rows[static_cast<std::size_t>(row)].open) return false;
  // Open rows further down are erased with the rest, so opening this row again shows its children
  // closed.
  const std::size_t end = EndOfSubtree(view, static_cast<std::size_t>(row));
  view.rows.erase(view.rows.begin() + row + 1,
                  view.rows.begin() + static_cast<std::ptrdiff_t>(end));
  view.rows[static_cast<std::size_t>(row)].open = false;
  return true;
}

int CallTreeParentRow(const CallTreeView& view, int row) {
  if (!ValidRow(view, row)) return -1;
  const std::int32_t depth = view.rows[static_cast<std::size_t>(row)].node.depth;
  // In depth-first order the nearest row above with a smaller depth is the parent: with depths 0,
  // 1, 2, 2 row 3 belongs to row 1.
  for (int i = row - 1; i >= 0; --i) {
    if (view.rows[static_cast<std::size_t>(i)].node.depth < depth) return i;
  }
  return -1;
}

int OnCallTreeKey(Browser& browser, CallTreeView& view, CallTreeKey key, int selected) {
  // Handled before the selection is checked, as it acts on the whole view and works with no row
  // selected.
  if (key == CallTreeKey::kShowHidden) {
    if (view.hidden.empty()) {
      browser.port.RingBell();
      return selected;
    }
    // Both are emptied before Rebuild, which reads the mask for the old paths and for the new
    // rows.
    view.hidden.clear();
    view.hidden_mask.clear();
    return Rebuild(browser, view, selected);
  }
  if (!ValidRow(view, selected) || !browser.estimate) {
    browser.port.RingBell();
    return selected;
  }
  // Good only until the rows change, so the cases below use it before anything is inserted or
  // rebuilt.
  const CallTreeRow& row = view.rows[static_cast<std::size_t>(selected)];
  bool obeyed = true;
  int next = selected;
  switch (key) {
    case CallTreeKey::kOpen: obeyed = OpenCallTreeRow(browser, view, selected); break;
    case CallTreeKey::kClose:
      // A row that is not open moves the selection to its parent instead; a root has none, so the
      // selection stays and the bell rings.
      if (!CloseCallTreeRow(view, selected)) {
        next = CallTreeParentRow(view, selected);
        obeyed = next >= 0;
        if (!obeyed) next = selected;
      }
      break;
    case CallTreeKey::kHottestPath: next = HottestPath(browser, view, selected); break;
    case CallTreeKey::kChoose: obeyed = ChooseInBrowser(browser, row.node); break;
    case CallTreeKey::kHide:
      obeyed = Hide(browser, view, row.node);
      if (obeyed) next = Rebuild(browser, view, selected);
      break;
    case CallTreeKey::kShowHidden: break;
  }
  if (!obeyed) browser.port.RingBell();
  return next;
}

int OnCallTreeHeaderClick(Browser& browser, CallTreeView& view, CallTreeColumn column,
                          int selected) {
  CallTreeOrder order{column, column != CallTreeColumn::kName};
  // Total and percent count as one column here, since they sort by the same figure: from total
  // descending, a click on percent gives percent ascending.
  if (view.order.column == column ||
      (column == CallTreeColumn::kPercent && view.order.column == CallTreeColumn::kTotal) ||
      (column == CallTreeColumn::kTotal && view.order.column == CallTreeColumn::kPercent)) {
    order.descending = !view.order.descending;
  }
  view.order = order;
  if (!browser.estimate) return -1;
  return Rebuild(browser, view, selected);
}
