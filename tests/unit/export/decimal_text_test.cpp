// The quick number writers (decimal_text.h, PutNumber of chunked_output.h)
// against the standard library's.
#include "decimal_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "chunked_output.h"

namespace {

// Times are written without the general algorithms where they are a few
// decimals: the same text as std::to_chars (shortest, for JSON) and as
// printf's "%.*f" (for the text), for such values, for round numbers that
// to_chars writes in scientific form, and for doubles of any bits.
TEST(DecimalText, QuickNumbersAreThoseOfTheLibrary) {
  std::vector<double> values = {0.0,
                                0.01,
                                0.05,
                                0.1,
                                0.5,
                                1,
                                10,
                                100000,
                                123456,
                                1e-05,
                                1e13,
                                3e13,
                                99999999999999.0,
                                1e14,
                                1e15,
                                1.5e300,
                                5e-324,
                                0.3,
                                2.675,
                                301.3,
                                -0.0,
                                -1.5,
                                0.125,
                                2.5,
                                0.00005};
  const double scales[] = {1, 10, 100, 1000, 10000, 100000, 1000000};
  std::uint64_t seed = 7;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return seed;
  };
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t m = next() >> (i % 60 + 4);
    values.push_back(static_cast<double>(m) / scales[i % 7]);
    const std::uint64_t bits = next();
    double any = 0;
    std::memcpy(&any, &bits, sizeof any);
    if (std::isfinite(any)) values.push_back(std::fabs(any));
  }
  for (double value : values) {
    char expected[64];
    char got[64];
    const std::string_view want(
        expected, std::to_chars(expected, expected + sizeof expected, value).ptr - expected);
    const std::string_view have(got, PutShortest(got, value) - got);
    ASSERT_EQ(have, want) << "for the double of bits " << std::hexfloat << value;
    for (int decimals = 0; decimals <= 4; ++decimals) {
      std::string printed(kFixedMost, '\0');
      printed.resize(static_cast<std::size_t>(
          std::snprintf(printed.data(), printed.size(), "%.*f", decimals, value)));
      std::string fixed(kFixedMost, '\0');
      fixed.resize(
          static_cast<std::size_t>(PutFixed(fixed.data(), value, decimals) - fixed.data()));
      ASSERT_EQ(fixed, printed) << decimals << " places of the double of bits " << std::hexfloat
                                << value;
    }
  }
}

// Whole numbers too: every digit count, each side of each power of ten,
// and the extremes.
TEST(DecimalText, QuickWholeNumbersAreThoseOfTheLibrary) {
  std::vector<long long> values = {0, -1, LLONG_MIN, LLONG_MAX, 2147483647};
  long long power = 1;  // 10^exponent
  for (int exponent = 0; exponent <= 18; ++exponent) {
    for (long long near : {power - 1, power, power + 1, power / 2 * 3 + 7}) {
      values.push_back(near);
      values.push_back(-near);
    }
    if (exponent < 18) power *= 10;
  }
  for (long long i = 0; i < 200000; i += 7) values.push_back(i);
  for (long long value : values) {
    char expected[32];
    char got[32];
    const std::string_view want(
        expected, std::to_chars(expected, expected + sizeof expected, value).ptr - expected);
    ASSERT_EQ(std::string_view(got, PutNumber(got, value) - got), want);
  }
}

}  // namespace
