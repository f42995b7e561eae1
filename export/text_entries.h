// What the two text forms of a call graph (the call tree, call_tree_text.h,
// and the table, call_table.h) share: their options, the functions they
// write in the order asked for, and the figures and names as both print
// them.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "call_graph.h"

// The order of the text output's functions.
enum class TextSort : std::uint8_t {
  kReport,  // as the report lists them
  kTime,    // most self + children seconds first
  kSelf,    // most self seconds first
  kCalls,   // most calls (the total the name table holds) first
  kName,    // by name, byte by byte (by the short names printed with short_names)
};

struct TextOptions {
  TextSort sort = TextSort::kReport;  // order of the functions written
  std::int32_t top = -1;       // only the first N of that order (kReport: of kTime); -1 for all
  std::int32_t max_arcs = -1;  // the call tree's callers (and callees) per function; -1 for all
  bool short_names = false;    // names without template arguments and parameter lists
  // Whether the "<cycle N as a whole>" entries are ranked with the functions
  // (--cycles); see LeavesOutWholeCycles.
  bool cycles = false;
};

// Which text form the entries are for.
enum class TextForm : std::uint8_t { kCallTree, kTable };

// Whether `form` leaves out the "<cycle N as a whole>" entries: the table and
// a ranking (the call tree cut to a --top) list functions, as gprof's flat
// profile does, and a whole cycle is no function (its time is its members'
// again), unless options.cycles asks for them. The whole call tree keeps
// them, as gprof's call graph does.
bool LeavesOutWholeCycles(const TextOptions& options, TextForm form);

// The elements `form` writes: every function that has a caller or a callee
// (the first entry of an index, see IsFirstEntry in call_graph.h), the whole
// cycles left out where LeavesOutWholeCycles says so, in the order `options`
// asks for, cut to its top.
std::vector<const FunctionElement*> TextEntries(const CallGraph& graph, const TextOptions& options,
                                                TextForm form);

// Seconds in the report's hundredths, for comparing sums of its figures: in
// binary fractions 0.01 + 0.09 is 0.0999..., which must tie with 0.10.
inline double Hundredths(double seconds) { return std::round(seconds * 100); }

// "name [index]", the way gprof names a function, whole or in its short
// form as `options` asks; made printable, since a control character in it
// would act on the terminal.
void AppendTextName(std::string& out, std::string_view name, std::int32_t index,
                    const TextOptions& options);

// `text` right-aligned in `width`, and at least one blank before it unless it
// starts the line or follows one, so that a figure wider than its column
// never runs into the column before.
void AppendPadded(std::string& out, std::string_view text, std::size_t width);

// A time or percentage with `decimals` places, as gprof prints it, right
// aligned in `width`; blanks when absent.
void AppendFixed(std::string& out, double value, int decimals, std::size_t width);

// A count with its "+recursive" part when there is one.
void AppendCallCount(std::string& out, std::int64_t calls, std::int64_t recursive_calls);

// A figure of the primary line with `decimals` places, "-" where the report
// has none.
void AppendFigure(std::string& out, double value, int decimals);

// The primary line's called column: "calls" or "calls+recursive", "-" when blank.
void AppendEntryCalls(std::string& out, const FunctionElement& entry);
