#include "decimal_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr double kScales[] = {1, 10, 100, 1000, 10000};

// The whole m, the one below 10^15 near value * 10^k if any, for which the
// correctly rounded m / 10^k is `value`; 0 when there is none.
std::uint64_t ScaledMantissa(double value, int k) {
  const double scaled = value * kScales[k];
  if (!(scaled < 1e15)) return 0;
  // scaled is within a small part of a unit of m, so m is its floor or the
  // next whole number.
  const auto below = static_cast<std::uint64_t>(scaled);
  for (const std::uint64_t m : {below, below + 1}) {
    if (m != 0 && static_cast<double>(m) / kScales[k] == value) return m;
  }
  return 0;
}

// The digits of m with a point before the last `places` of them, "0." first
// when all are after it; `text` holds the `digits` digits of m.
char* PutPlaces(char* p, const char* text, int digits, int places) {
  if (digits > places) {
    const auto whole = static_cast<std::size_t>(digits - places);
    std::memcpy(p, text, whole);
    p += whole;
    if (places > 0) {
      *p++ = '.';
      std::memcpy(p, text + whole, static_cast<std::size_t>(places));
      p += places;
    }
    return p;
  }
  *p++ = '0';
  *p++ = '.';
  for (int zeros = places - digits; zeros > 0; --zeros) *p++ = '0';
  std::memcpy(p, text, static_cast<std::size_t>(digits));
  return p + digits;
}

// The same from m itself.
char* PutPlaces(char* p, std::uint64_t m, int places) {
  char text[24];
  const int digits = static_cast<int>(PutUnsigned(text, m) - text);
  return PutPlaces(p, text, digits, places);
}

}  // namespace

char* PutShortest(char* p, double value) {
  // A value that is m / 10^k for a whole m below 10^15 and k at most 4: the
  // division is rounded correctly, so the decimal m / 10^k reads back as
  // `value`, and no other decimal of 15 digits or fewer does (they lie
  // further apart than doubles do), so with the least k it is the shortest.
  // A value that is such a decimal with k places is one with more places
  // too, so k = 2 (a report's times), then 3 and 4 are tried, and the
  // trailing zeros of m give the least k.
  if (value == 0 && !std::signbit(value)) {
    *p++ = '0';
    return p;
  }
  if (value > 0 && value < 1e15) {
    for (int k = 2; k <= 4; ++k) {
      std::uint64_t m = ScaledMantissa(value, k);
      if (m == 0) continue;
      int places = k;
      for (; places > 0 && m % 10 == 0; --places) m /= 10;
      char text[24];
      const int digits = static_cast<int>(PutUnsigned(text, m) - text);
      // A value of 1 or more with places has no trailing zero: fixed is the
      // shorter form.
      if (places > 0 && digits > places) return PutPlaces(p, text, digits, places);
      int significant = digits;
      while (significant > 1 && text[significant - 1] == '0') --significant;
      // Fixed: the digits with a point before the last `places`, "0." first
      // when all are after it. Scientific: "d.ddde+XX". std::to_chars takes
      // the shorter, fixed when they are as long.
      const int fixed = digits > places ? digits + (places > 0 ? 1 : 0) : places + 2;
      const int scientific = significant + (significant > 1 ? 1 : 0) + 4;
      if (fixed > scientific) break;
      return PutPlaces(p, text, digits, places);
    }
  }
  return std::to_chars(p, p + kShortestMost, value).ptr;
}

char* PutFixed(char* p, double value, int decimals) {
  // A value read as m / 10^decimals lies far closer to that decimal than to
  // any point where rounding to `decimals` places changes, so printf writes
  // exactly m's digits.
  if (decimals >= 0 && decimals <= 4) {
    if (value == 0 && !std::signbit(value)) return PutPlaces(p, 0, decimals);
    if (value > 0 && value < 1e10) {
      const std::uint64_t m = ScaledMantissa(value, decimals);
      if (m != 0) return PutPlaces(p, m, decimals);
    }
  }
  const int length = std::snprintf(p, kFixedMost, "%.*f", decimals, value);
  return p + (length > 0 ? length : 0);
}
