// JSON string literals from arbitrary bytes, and JSON numbers.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Appends `text` to `out` as a JSON string literal, quotes included.
// Quotes, backslashes and control characters (C1 too) are escaped; well-formed UTF-8
// is kept as it is; every byte that is not part of well-formed UTF-8 becomes
// U+FFFD, so the result is always valid JSON in UTF-8.
void AppendJsonString(std::string& out, std::string_view text);

// The same written from `p` on; returns where it ends. It takes at most
// JsonStringMost(text.size()) bytes.
char* PutJsonString(char* p, std::string_view text);
inline constexpr std::size_t JsonStringMost(std::size_t bytes) { return 6 * bytes + 2; }

// Length of the well-formed UTF-8 sequence of two to four bytes at the start
// of `text`, or 0 when it does not start with one. Follows the table of
// well-formed sequences of the Unicode standard (no overlong forms, no
// surrogates, nothing above U+10FFFF).
std::size_t Utf8SequenceLength(std::string_view text);

// A JSON number in its shortest exact form, or null when absent (NaN) or not
// finite (JSON has no infinity; a time of 310 digits reads as one), from `p`
// on; returns where it ends. It takes at most kJsonNumberMost bytes.
inline constexpr std::size_t kJsonNumberMost = 32;
char* PutJsonNumber(char* p, double value);

// The same appended to `out`.
void AppendJsonNumber(std::string& out, double value);
