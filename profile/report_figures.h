// The figures of a report that belong to no call-graph entry: the sample
// period and the flat profile. The reader fills them in the same pass that
// builds the function list (see call_graph_reader.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "list_arena.h"
#include "report_lines.h"

// One row of the flat profile, in report order (gprof sorts by self time).
struct FlatProfileRow {
  std::string_view name;               // as printed, without the -T layout's " [N]"
  std::int32_t index = 0;              // that " [N]"; 0 in the default layout, which has none
  double percent = kAbsent;            // % of the total time spent in the function itself
  double cumulative_seconds = 0;       // self seconds of this row and all rows above it
  double self_seconds = 0;             // time spent in the function itself
  std::int64_t calls = kNoCount;       // times called; kNoCount when gprof left it blank
  double self_ms_per_call = kAbsent;   // self milliseconds per call; absent when blank
  double total_ms_per_call = kAbsent;  // self + children milliseconds per call; absent when blank
};

struct ReportFigures {
  double sample_seconds = kAbsent;           // "Each sample counts as N seconds."; absent if none
  std::vector<FlatProfileRow> flat_profile;  // empty when the report has none (gprof -q)
  // Where the rows' names are kept, one after the other in a few large
  // blocks that never move: a row's view of its name stays good as rows are
  // added and when the figures are moved, and a name costs no allocation of
  // its own. Null until the first row.
  std::unique_ptr<ListArena> flat_names;
};
