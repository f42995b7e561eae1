// The outputs of calltree-print --diff: a comparison of two reports
// (comparison.h) as text, JSON or a Graphviz digraph.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chunked_output.h"
#include "comparison.h"

struct DiffOptions {
  std::string base_path;                  // the base report as named on the command line
  std::string new_path;                   // the new report, the same way
  CompareSort sort = CompareSort::kSelf;  // the order of the functions written
  std::int32_t top = -1;                  // only the first N of that order; -1 for all
  bool short_names = false;               // names without template arguments and parameter lists
};

// The dot picture's functions when no --top is given.
inline constexpr std::int32_t kDiffDotTop = 40;

// What the writers share.

// The functions of `comparison` in the order of `options`, cut to its top
// (the ambiguous ones left out unless `with_ambiguous`).
std::vector<const FunctionComparison*> OrderedFunctions(const Comparison& comparison,
                                                        const DiffOptions& options,
                                                        bool with_ambiguous = true);

// "same", "changed", "new", "gone" or "ambiguous".
const char* StatusWord(CompareStatus status);

// A change of time with its sign and unit, "+0.41 s" (one that rounds to
// nothing as "+0.00 s"); "" when absent.
std::string SignedSeconds(double seconds);

// `change` in % of `base`, "+146.4%"; "" when there is no base to take a
// share of (absent or 0) or either is not finite.
std::string SignedPercent(double change, double base);

// Both: "+0.41 s (+146.4%)", or "+0.41 s" without a share.
std::string SignedChange(double change, double base);

// The totals compared and their change: "0.30 s -> 0.72 s, +0.42 s
// (+140.0%)", the base's as scaled by --normalize; in place of the change,
// which total is not finite when one is not.
std::string TotalsChange(const Comparison& comparison);

// The base's total as compared: scaled by --normalize, which makes it the
// new total exactly (its product with the factor may miss it in the last bit).
double ComparedBaseTotal(const Comparison& comparison);

// The base's self and total time of a function, blank as 0; absent without
// a base entry.
double BaseSelf(const FunctionComparison& function);
double BaseTotal(const FunctionComparison& function);

// The change of self and of total time a function made to the program: its
// deltas when in both reports; for a new function its times, for a gone one
// their negatives (it added or took away that much); absent for an
// ambiguous one.
double SelfChange(const FunctionComparison& function);
double TotalChange(const FunctionComparison& function);

// Whether the function's changes of self and total time are both within the
// noise; never for an ambiguous one or one that did not change.
bool ChangeWithinNoise(const Comparison& comparison, const FunctionComparison& function);

// The gate of --fail-if-slower T: which times grew by more than T.

struct SlowerLimit {
  bool given = false;    // whether T was given
  double amount = 0;     // T in seconds, or with `percent` in % of the base's total self time
  bool percent = false;  // T was given as "N%"
};

// T in seconds: the amount, or its share of the base's total self time as
// compared (scaled by --normalize, as the diff's header gives it).
double LimitSeconds(const Comparison& comparison, const SlowerLimit& limit);

// A time that grew past the limit: the run's total self time or a function's.
struct SlowerTime {
  const FunctionComparison* function = nullptr;  // nullptr for the total self time
  double base_seconds = 0;                       // before (0 for a new function)
  double new_seconds = 0;                        // after
  double change = 0;                             // new - base
};

// The times that grew by more than `limit_seconds` and by more than the noise
// (not WithinNoise, the rule of the text's "~"): the total self time first,
// then each function's self time (a new function's counting from 0), the most
// grown first, ties by name. An ambiguous function has no change and is never
// among them; base times are those compared (scaled by --normalize).
std::vector<SlowerTime> SlowerTimes(const Comparison& comparison, double limit_seconds);

// Each of `slower` as "NAME +0.12 s (0.07 -> 0.19)": NAME as the text's
// lines show it (with each report's [N] where another function shows that
// name too; short with short_names), "the total self time" for the total.
std::vector<std::string> SlowerLines(const Comparison& comparison,
                                     const std::vector<SlowerTime>& slower,
                                     const DiffOptions& options);

// A header with both totals and their change (and the factor of
// --normalize, and the noise threshold); a line per function with the change
// of self and of total time in seconds and in % of the base's, its calls
// before and after and its status, "~" marking a change within the noise;
// then each function with its figures before and after and its callers and
// callees, calls and time before and after.
void WriteDiffText(const Comparison& comparison, const OutputSink& sink,
                   const DiffOptions& options);

// One JSON object: {"base": {"path", "total_seconds"}, "new": {...},
// "functions": [{"name", "status", "base", "new", "delta", "within_noise",
// "parents", "children"}]}, keys in that order; a side a function lacks is
// null, and so are its deltas; the totals are those compared (the base's
// scaled by --normalize). "within_noise" is the text's "~"
// (ChangeWithinNoise), and true for a function that did not change.
void WriteDiffJson(const Comparison& comparison, const OutputSink& sink,
                   const DiffOptions& options);

// A digraph of the functions first in the order of `options` (kDiffDotTop
// of them without a top), each labelled with its name and its change of self
// and total time, filled from blue (faster) through white (no change, or
// within the noise) to red (slower) by its total time's change relative to
// the base's; with the arcs between them, labelled with their calls before
// and after. Ambiguous functions are left out: their arcs cannot be told
// apart.
void WriteDiffDot(const Comparison& comparison, const OutputSink& sink, const DiffOptions& options);
