// Times and percentages as text, quickly for the values a report holds:
// decimals of a few places, read as m / 10^k.
#pragma once

#include <cstddef>

// `value` as std::to_chars writes it with no format given (the shortest form
// that reads back as the same double, fixed or scientific, whichever is
// shorter), from `p` on; returns where it ends. It takes at most
// kShortestMost bytes.
inline constexpr std::size_t kShortestMost = 32;
char* PutShortest(char* p, double value);

// `value` as printf's "%.*f" writes it with `decimals` places (0 to 4), from
// `p` on; returns where it ends. It takes at most kFixedMost bytes.
inline constexpr std::size_t kFixedMost = 340;
char* PutFixed(char* p, double value, int decimals);
