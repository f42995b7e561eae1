// Times and percentages as text, quickly for the values a report holds:
// decimals of a few places, read as m / 10^k.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// `value` in decimal, from `p` on; returns where it ends (at most 20 bytes).
// Below 10^8, as a report's indices and most counts are, two digits at a
// time from a table, with no general loop.
inline char* PutUnsigned(char* p, std::uint64_t value) {
  if (value >= 100000000) return std::to_chars(p, p + 20, value).ptr;
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  auto rest = static_cast<std::uint32_t>(value);
  const int digits = rest < 10         ? 1
                     : rest < 100      ? 2
                     : rest < 1000     ? 3
                     : rest < 10000    ? 4
                     : rest < 100000   ? 5
                     : rest < 1000000  ? 6
                     : rest < 10000000 ? 7
                                       : 8;
  char* const end = p + digits;
  char* q = end;
  for (; rest >= 100; rest /= 100) {
    q -= 2;
    std::memcpy(q, kPairs + std::size_t{2} * (rest % 100), 2);
  }
  if (rest >= 10) {
    std::memcpy(q - 2, kPairs + std::size_t{2} * rest, 2);
  } else {
    q[-1] = static_cast<char>('0' + rest);
  }
  return end;
}
