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
//  6. Counts above 2147483647 are held at 2147483647; an index above it, a
//     sign, or any other token where a field belongs means the line fits
//     neither shape.
#pragma once

#include <cstdint>
#include <string_view>

struct PrimaryLine {
  std::int32_t index = 0;  // from the trailing " [N]"
  bool has_calls = false;  // whether the called column is present
  std::int32_t calls = 0;  // "a" of "a" or "a+b"; 0 when absent
  std::string_view name;   // points into the parsed line
};

struct ArcLine {
  std::int32_t index = 0;  // from the trailing " [N]"
  std::int32_t calls = 0;  // "a" of "a/b", "a" or "a+b"
  bool has_total = false;  // whether the called column is "a/b"
  std::int32_t total = 0;  // "b" of "a/b"; 0 otherwise
  std::string_view name;   // points into the parsed line
};

// `line` without its trailing white space (blanks, tabs, CR, form feeds).
std::string_view TrimLineEnd(std::string_view line);

// Rule 1, on a line already trimmed by TrimLineEnd.
bool IsSeparatorLine(std::string_view trimmed);
bool IsCountingLine(std::string_view trimmed);

// Rules 2 to 6, on a trimmed line; false when the line has not that shape,
// and then `out` may hold anything.
bool ParsePrimaryLine(std::string_view trimmed, PrimaryLine& out);
bool ParseArcLine(std::string_view trimmed, ArcLine& out);
