// The call tree view: the estimated call tree (estimate/call_tree.h) of the
// chosen function, or of the roots, top down ("Call tree from NAME"), or the
// tree of its callers bottom up ("Callers of NAME"), shown as rows of a list
// whose names are indented by depth. A row is opened one at a time, its
// children made then from the report's propagation, so a report of a million
// functions opens at once. The rows, what the keys do to them and the cell
// texts are decided here; the Win32 window only shows them.
//
// The propagation is worked out once per report, at the first tree asked
// for, and kept with the report on show (Browser::estimate); a view never
// outlives it: a new report on show (Open File, Close File, Run) closes the
// view first (DropEstimate).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "call_tree.h"

struct Browser;  // browser_state.h

// The columns, left to right.
enum class CallTreeColumn { kName, kTotal, kPercent, kSelf, kCalls };
inline constexpr int kCallTreeColumnCount = 5;

// The header of `column`: "Name", "Total (s)", "% of root", "Self (s)", "Calls".
const char* CallTreeColumnTitle(CallTreeColumn column);

struct CallTreeOrder {
  CallTreeColumn column = CallTreeColumn::kTotal;  // siblings are sorted by it
  bool descending = true;                          // most first (names: Z to A)
};

// One row: a node of the tree, as shown.
struct CallTreeRow {
  TreeNode node;                 // the path it stands for; node.depth is its level shown
  double own_seconds = 0;        // its self time, with that of hidden functions under it
  std::int32_t child_count = 0;  // the rows it has under it when opened (hidden ones gone)
  bool open = false;             // its children are the rows after it
};

struct CallTreeView {
  TreeDirection direction = TreeDirection::kCallees;
  std::string root_name;          // the function the tree is of; "" for the roots
  std::vector<TreeNode> roots;    // as the estimate made them
  double root_seconds = 0;        // their time, the 100% of "% of root"
  std::vector<CallTreeRow> rows;  // the rows shown, each open row's children after it
  // The functions hidden (positions in Propagation::functions), in the
  // order the user hid them; `hidden_mask` has one byte per function once
  // one is hidden.
  std::vector<std::int32_t> hidden;
  std::vector<char> hidden_mask;
  CallTreeOrder order;
};

// What a key does to the selected row.
enum class CallTreeKey {
  kOpen,         // Right or "+": opens the row
  kClose,        // Left or "-": closes the row, or goes to its parent
  kHottestPath,  // "*": opens the row and its hottest child, down to a leaf
  kChoose,       // Enter or a double-click: the function is chosen in the browser
  kHide,         // H: the function is hidden, merged into its parents
  kShowHidden,   // Shift+H: the functions hidden are shown again
};

// The propagation of the report on show, worked out at the first call and
// kept with the report; nullptr without a report. Memory failures throw
// std::bad_alloc.
const Propagation* EstimateOf(Browser& browser);

// The report on show is going: an open view closes and the propagation is
// released.
void DropEstimate(Browser& browser);

// Ctrl+D (kCallees) or Ctrl+U (kCallers) in the browser: the tree of the
// function chosen last, or with none chosen the top-down tree from the
// roots, is shown in the view, in place of what it showed. Rings the bell
// and changes nothing when there is no tree to show (no report; Ctrl+U with
// no function chosen).
void OpenCallTree(Browser& browser, TreeDirection direction);
// The same for the function with gprof index `index` (0: the top-down
// tree from the roots), as the lists' menu asks for the item it was opened on.
void OpenCallTreeOf(Browser& browser, TreeDirection direction, std::int32_t index);

// The view of the tree of `browser`'s report from the function with gprof
// index `index` (a "<cycle N as a whole>" entry: the cycle), in `direction`;
// index 0 for the top-down tree from the roots. Its roots are its rows,
// closed, except a single root, which is opened.
CallTreeView MakeCallTreeView(Browser& browser, TreeDirection direction, std::int32_t index);

// The caption: "Call tree from NAME - estimated from call counts", "Callers
// of NAME - …", "Call tree from the roots - …".
std::string CallTreeCaption(const CallTreeView& view);

// The line over the rows that says what is hidden and how to show it again,
// or how to hide a function when nothing is.
std::string CallTreeHiddenText(const Browser& browser, const CallTreeView& view);

// The text of row `row`'s cell in `column`: the name indented by depth after
// "+" (closed, with rows under it), "-" (open) or a blank (none), with its
// gprof index; the times as the lists print them; the % to one decimal;
// the calls of the arcs that led there ("" for a root).
std::string CallTreeCellText(const Browser& browser, const CallTreeView& view, int row,
                             CallTreeColumn column);

// Opens row `row`: its children, sorted by the view's order, come after
// it. False when it is open already or has none.
bool OpenCallTreeRow(Browser& browser, CallTreeView& view, int row);
// Closes row `row` and every row under it. False when it is not open.
bool CloseCallTreeRow(CallTreeView& view, int row);

// The row of `row`'s parent, -1 for a root.
int CallTreeParentRow(const CallTreeView& view, int row);

// Key `key` with row `selected` selected (-1 for none); returns the row to
// select afterwards. A key that cannot be obeyed rings the bell.
int OnCallTreeKey(Browser& browser, CallTreeView& view, CallTreeKey key, int selected);

// A click on the header of `column`: every level sorted by it, figures most
// first and names from A, or the other way round when sorted by it
// already; the rows open stay open. Returns the row of the node of
// `selected`.
int OnCallTreeHeaderClick(Browser& browser, CallTreeView& view, CallTreeColumn column,
                          int selected);
