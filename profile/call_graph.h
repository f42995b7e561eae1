// A read report as one value: its function list, its name table, the figures
// that belong to no entry (sample period, flat profile), and each name's own
// entry, resolved once as the read meets its primary line. The reader makes one
// (call_graph_reader.h); each answers on its own, so two reports can be held
// at once, and dropping one leaves the other as it was.
#pragma once

#include <cstdint>
#include <string>

#include "function_list.h"
#include "name_table.h"
#include "report_figures.h"

class CallGraph {
 public:
  CallGraph() = default;
  ~CallGraph();
  CallGraph(CallGraph&& other) noexcept;
  CallGraph& operator=(CallGraph&& other) noexcept;
  CallGraph(const CallGraph&) = delete;
  CallGraph& operator=(const CallGraph&) = delete;

  FunctionElement* first = nullptr;  // the function list in report order, owned; nullptr if empty
  NameTable names;                   // every index the report names
  ReportFigures figures;             // the sample period and the flat profile
};

// The name registered for `index`, or "" when none is.
const std::string& NameOf(const CallGraph& graph, std::int32_t index);

// The total registered for `index` (see call_graph_reader.h), or 0 when none is.
std::int64_t TotalCallsOf(const CallGraph& graph, std::int32_t index);

// The first element with a primary line for `index`, or nullptr when the report
// has no entry of its own for it. Constant time on average.
const FunctionElement* EntryOf(const CallGraph& graph, std::int32_t index);

// Whether the report has an entry of its own for `index`, i.e. a primary line.
inline bool HasOwnEntry(const CallGraph& graph, std::int32_t index) {
  return EntryOf(graph, index) != nullptr;
}

// The rule every writer keeps for a report that repeats an index (gprof
// numbers each function once, so only a report pasted together from others
// does): the first entry of an index is the function, as in the name table,
// the browser's navigation and the graph view; a later one is left out,
// since the arcs naming the index cannot tell them apart. True when
// `element` has no primary line or is the first entry of its index.
inline bool IsFirstEntry(const CallGraph& graph, const FunctionElement& element) {
  return !element.primary_read || EntryOf(graph, element.index) == &element;
}

// Empties `graph`, writing "Dropping NAME" to the diagnostic sink for each
// function of its list, in order (see DropFunctionList in function_list.h).
void DropFunctionList(CallGraph& graph);
