// The shapes of the lines of a gprof call-graph report, one function per shape.
//
// Fields are read by the line's structure, never by column: numbers widen
// their fields and push what follows to the right. The grammar, for a line
// with its trailing white space (CR included) removed:
//
//  1. A line counts when it is a separator (dashes only) or its last
//     character is "]". Other lines (headings, prose, blank lines) are skipped.
//  2. Every counting line that is not a separator ends in " [N]": N, decimal,
//     0 to 2147483647, is the line's index. Everything before that blank
//     belongs to the fields and the name.
//  3. A primary line: "[N]" (from [10000] on gprof drops the "]"), % time,
//     self and children (decimal numbers), an optional called column ("a" or
//     "a+b"), the name, " [N]".
//  4. A parent or child line: self and children (both or neither), the called
//     column ("a/b", "a" or "a+b"), the name, " [N]".
//  5. The name is all the text between the called column and the final " [N]":
//     blanks, commas, brackets, "[clone .constprop.0]" and " <cycle N>" kept.
//  6. Counts are 64-bit: gprof counts calls in 64 bits, and a long run
//     passes 2^31 (a function called 2897839619 times). A count above
//     9223372036854775807 (2^63 - 1) is held at it. An index above
//     2147483647, a sign, or any other token where a field belongs means the
//     line fits neither shape.
//  7. A percentage may read "nan" or "inf" (with or without a sign): gprof
//     prints them for a profile without any time. Such a value is absent.
//
// Other lines the reader looks at (none of them counts):
//  8. "<spontaneous>" alone on a line stands above an entry with no known
//     caller.
//  9. "Each sample counts as N seconds." gives the sample period.
// 10. The flat profile's second header line, "time seconds seconds calls
//     Xs/call Xs/call name" (X the unit prefix of the per-call columns: p, n,
//     u, m, K, M, G, T, or none for seconds), opens its rows. Each row is
//     % time, cumulative seconds, self seconds, optionally the three columns
//     calls, self and total per call, then the name, which in the -T layout
//     ends in " [N]". The first line of another shape (a blank line, a form
//     feed) ends the rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "byte_words.h"

// The value of a time or percentage column that gprof left blank or printed
// as "nan"/"inf". Test for it with IsAbsent, never with ==.
inline constexpr double kAbsent = std::numeric_limits<double>::quiet_NaN();
inline bool IsAbsent(double value) { return value != value; }
// Self + children as gprof printed them, a blank one taken as 0: a
// function's total time, or the time propagated along an arc; absent when
// both are blank.
inline double PrintedSum(double self_seconds, double children_seconds) {
  if (IsAbsent(self_seconds)) return children_seconds;
  return IsAbsent(children_seconds) ? self_seconds : self_seconds + children_seconds;
}

// A count column that is not there (counts are never negative).
inline constexpr std::int64_t kNoCount = -1;

// Two call counts added up: kNoCount adds nothing, and the sum stops at the
// largest count held rather than wrapping (a report may print counts near
// 2^63, and two of them must not wrap around).
inline std::int64_t AddCalls(std::int64_t sum, std::int64_t value) {
  if (value == kNoCount) return sum;
  if (sum == kNoCount) return value;
  return value > INT64_MAX - sum ? INT64_MAX : sum + value;
}

struct PrimaryLine {
  std::int32_t index = 0;                   // from the trailing " [N]"
  double percent = kAbsent;                 // % time; absent for "nan"/"inf"
  double self_seconds = 0;                  // time spent in the function itself
  double children_seconds = 0;              // time propagated from its children
  bool has_calls = false;                   // whether the called column is present
  std::int64_t calls = 0;                   // "a" of "a" or "a+b"; 0 when absent
  std::int64_t recursive_calls = kNoCount;  // "b" of "a+b"; kNoCount without "+"
  std::string_view name;                    // points into the parsed line
};

struct ArcLine {
  std::int32_t index = 0;                   // from the trailing " [N]"
  double self_seconds = kAbsent;            // self column; absent when blank
  double children_seconds = kAbsent;        // children column; absent when blank
  std::int64_t calls = 0;                   // "a" of "a/b", "a" or "a+b"
  bool has_total = false;                   // whether the called column is "a/b"
  std::int64_t total = 0;                   // "b" of "a/b"; 0 otherwise
  std::int64_t recursive_calls = kNoCount;  // "b" of "a+b"; kNoCount without "+"
  std::string_view name;                    // points into the parsed line
};

// One row of the flat profile (rule 10).
struct FlatLine {
  double percent = kAbsent;            // % time; absent for "nan"/"inf"
  double cumulative_seconds = 0;       // running sum of self seconds
  double self_seconds = 0;             // time spent in the function itself
  std::int64_t calls = kNoCount;       // kNoCount when the columns are blank
  double self_ms_per_call = kAbsent;   // in milliseconds; absent when blank
  double total_ms_per_call = kAbsent;  // in milliseconds; absent when blank
  std::int32_t index = 0;              // the -T layout's " [N]"; 0 without one
  std::string_view name;               // points into the parsed line
};

// `line` without its trailing white space (blanks, tabs, CR, form feeds).
inline std::string_view TrimLineEnd(std::string_view line) {
  std::size_t end = line.size();
  while (end > 0) {
    const char c = line[end - 1];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') break;
    --end;
  }
  return line.substr(0, end);
}

// Rule 1, on a line already trimmed by TrimLineEnd. Called on every line, so
// defined here, where the reader's compiler sees them.
inline bool IsSeparatorLine(std::string_view trimmed) {
  // Most lines start with a blank or "[", and are told at their first byte;
  // the dashes of a separator are looked at eight at a time.
  if (trimmed.empty() || trimmed.front() != '-') return false;
  std::size_t i = 0;
  for (; i + 8 <= trimmed.size(); i += 8) {
    if (WordAt(trimmed.data() + i) != '-' * kEachByte) return false;
  }
  for (; i < trimmed.size(); ++i) {
    if (trimmed[i] != '-') return false;
  }
  return true;
}

inline bool IsCountingLine(std::string_view trimmed) {
  return (!trimmed.empty() && trimmed.back() == ']') || IsSeparatorLine(trimmed);
}

// Rules 2 to 6, on a trimmed line; false when the line has not that shape,
// and then `out` may hold anything.
bool ParsePrimaryLine(std::string_view trimmed, PrimaryLine& out);
bool ParseArcLine(std::string_view trimmed, ArcLine& out);

// Rule 8.
bool IsSpontaneousLine(std::string_view trimmed);

// Rule 9: the N of the sample line, or false for any other line.
bool ParseSampleLine(std::string_view trimmed, double& seconds);

// Rule 10: whether `trimmed` is the header line; one unit of its per-call
// columns is then 10^ms_exponent milliseconds, and ParseFlatLine given that
// exponent reads a row with its per-call times in milliseconds.
bool ParseFlatHeader(std::string_view trimmed, int& ms_exponent);
bool ParseFlatLine(std::string_view trimmed, int ms_exponent, FlatLine& out);

// The N of a name that ends in " <cycle N>" or that is "<cycle N as a
// whole>", or 0; `whole` tells which.
std::int32_t CycleOfName(std::string_view name, bool& whole);
