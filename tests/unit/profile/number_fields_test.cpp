// The number columns read by the routines made for gprof's shapes (two
// places, one place, digits in one or two words) give exactly what the
// plain byte-by-byte reading gives, kept here as the reference: the same
// lines fit, with the same bits in every value, for gprof's own fields, wide
// ones, huge counts, "inf"/"nan", signs and malformed text, at every
// position in a line (fields near its end are read byte by byte).
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "report_lines.h"

namespace {

// The reference: fields read byte by byte, as the reader read them before.

constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double Scaled(double value, int exponent) {
  for (; exponent < -22; exponent += 22) value /= kPowers[22];
  for (; exponent > 22; exponent -= 22) value *= kPowers[22];
  return exponent < 0 ? value / kPowers[-exponent] : value * kPowers[exponent];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A time column: digits, one point, digits, at least one digit in all.
bool ReferenceDecimal(std::string_view field, int shift, double& value) {
  std::size_t i = 0;
  std::uint64_t mantissa = 0;
  for (; i < field.size() && IsDigit(field[i]); ++i) {
    mantissa = mantissa * 10 + static_cast<unsigned>(field[i] - '0');
  }
  if (i == field.size() || field[i] != '.') return false;
  const std::size_t point = i++;
  for (; i < field.size() && IsDigit(field[i]); ++i) {
    mantissa = mantissa * 10 + static_cast<unsigned>(field[i] - '0');
  }
  if (i != field.size() || field.size() == 1) return false;
  const int exponent = shift - static_cast<int>(field.size() - point - 1);
  if (field.size() > 20) {
    double wide = 0;
    for (std::size_t k = 0; k < field.size(); ++k) {
      if (k != point) wide = wide * 10 + (field[k] - '0');
    }
    value = Scaled(wide, exponent);
  } else {
    value = Scaled(static_cast<double>(mantissa), exponent);
  }
  return true;
}

bool ReferencePercent(std::string_view field, double& value) {
  if (ReferenceDecimal(field, 0, value)) return true;
  if (!field.empty() && (field.front() == '-' || field.front() == '+')) field.remove_prefix(1);
  if (field != "nan" && field != "inf") return false;
  value = kAbsent;
  return true;
}

// Digits only, held at 2^63 - 1; returns the digits' length.
std::size_t ReferenceCountPrefix(std::string_view text, std::int64_t& value) {
  constexpr std::int64_t kMax = INT64_MAX;
  std::int64_t result = 0;
  std::size_t i = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    const int digit = text[i] - '0';
    result = result <= (kMax - digit) / 10 ? result * 10 + digit : kMax;
  }
  value = result;
  return i;
}

bool ReferenceCount(std::string_view field, std::int64_t& value) {
  return !field.empty() && ReferenceCountPrefix(field, value) == field.size();
}

// "a", "a+b" or "a/b".
bool ReferenceCalled(std::string_view field, ArcLine& out) {
  const std::size_t mark = ReferenceCountPrefix(field, out.calls);
  if (mark == 0) return false;
  out.has_total = false;
  out.total = 0;
  out.recursive_calls = kNoCount;
  if (mark == field.size()) return true;
  std::int64_t second = 0;
  if ((field[mark] != '+' && field[mark] != '/') ||
      !ReferenceCount(field.substr(mark + 1), second)) {
    return false;
  }
  out.has_total = field[mark] == '/';
  (out.has_total ? out.total : out.recursive_calls) = second;
  return true;
}

// Random fields, none with a blank: gprof's shapes, wide ones, counts, and
// text that only looks like numbers.
class Fields {
 public:
  explicit Fields(std::uint32_t seed) : random_(seed) {}

  std::string Digits(int count) {
    std::string digits;
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + Below(10));
    return digits;
  }

  std::string Decimal() {
    switch (Below(6)) {
      case 0:
      case 1:
      case 2: return Digits(Below(6) + (Below(4) == 0 ? 0 : 1)) + "." + Digits(2);  // gprof's
      case 3: return Digits(Below(9)) + "." + Digits(Below(4));
      case 4: return Digits(Below(26)) + "." + Digits(Below(26));  // wide
      default: return Count();
    }
  }

  std::string Count() {
    static const char* const kEdges[] = {
        "0",
        "9223372036854775807",
        "9223372036854775808",
        "99999999999999999999",
        "18446744073709551616",
        "00000000000000000000000001",
        "12345678",
        "123456789012345",
        "1234567890123456",
    };
    if (Below(4) == 0) return kEdges[Below(std::size(kEdges))];
    return Digits(Below(Below(2) ? 8 : 24) + 1);
  }

  std::string Junk() {
    static const char* const kEdges[] = {"inf",   "-inf",  "+inf", "nan",      "-nan",
                                         "+nan",  "NaN",   "Inf",  "infinity", "1e5",
                                         "1.5e3", ".",     "..",   "1.2.3",    "-1.00",
                                         "+1.00", "1.00x", "0x1F", "1,00",     "\xd9\xa1.\xd9\xa0",
                                         "/",     "+",     "1/",   "/1",       "1+",
                                         "1//2",  "1+2+3", "1/2/3"};
    if (Below(3) == 0) return kEdges[Below(std::size(kEdges))];
    static const char kAlphabet[] = "0123456789..+-/eEinfa:\x7f\x80\xff";
    std::string junk;
    const int length = Below(12) + 1;
    for (int i = 0; i < length; ++i) junk += kAlphabet[Below(sizeof kAlphabet - 1)];
    return junk;
  }

  std::string Time() { return Below(8) == 0 ? Junk() : Decimal(); }
  std::string Called() {
    switch (Below(5)) {
      case 0: return Count();
      case 1: return Count() + "+" + Count();
      case 2:
      case 3: return Count() + "/" + Count();
      default: return Junk();
    }
  }
  std::string Blanks() {
    std::string blanks;
    const int length = Below(Below(2) ? 3 : 14) + 1;
    for (int i = 0; i < length; ++i) blanks += Below(6) ? ' ' : '\t';
    return blanks;
  }
  std::string Name() {
    static const char* const kNames[] = {"f", "main", "a_function_with_a_rather_long_name(int)",
                                         "x y", "<cycle 2>"};
    return kNames[Below(std::size(kNames))];
  }
  int Below(std::size_t n) {
    return static_cast<int>(std::uniform_int_distribution<std::size_t>(0, n - 1)(random_));
  }

 private:
  std::mt19937 random_;
};

// Whether the value of a time column reads the same bits in any build: on
// an x87 (a 32-bit build), where doubles are computed in wider registers, a
// field of more digits than 64 bits hold gathers them in a double whose
// last bit depends on where the compiler rounds, in the reference as in the
// reader; every other field reads alike everywhere.
bool SameInEveryBuild(std::string_view field) {
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
  (void)field;
  return true;
#else
  return field.size() <= 20;
#endif
}

std::uint64_t Bits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// A flat-profile row: % time, cumulative and self seconds, and perhaps the
// calls and the two per-call times, scaled by 10^shift.
TEST(ReportNumbers, FlatRowsReadAsByteByByte) {
  Fields fields(1);
  const int kShifts[] = {0, 3, -3, -6, -9, 6, 15};
  constexpr int kRounds = 60000;
  int fitting = 0;
  for (int round = 0; round < kRounds; ++round) {
    const int shift = kShifts[fields.Below(std::size(kShifts))];
    const std::string percent = fields.Below(10) ? fields.Time() : fields.Junk();
    const std::string cumulative = fields.Time();
    const std::string self = fields.Time();
    const bool per_call = fields.Below(3) != 0;
    const std::string calls = fields.Below(8) ? fields.Count() : fields.Junk();
    const std::string self_per_call = fields.Time();
    const std::string total_per_call = fields.Time();
    const std::string name = fields.Name();
    std::string after_self;
    if (per_call) {
      after_self.append(calls).append(fields.Blanks()).append(self_per_call);
      after_self.append(fields.Blanks()).append(total_per_call).append(fields.Blanks());
    }
    after_self.append(name);
    std::string line = fields.Below(2) ? fields.Blanks() : "";
    line.append(percent).append(fields.Blanks()).append(cumulative).append(fields.Blanks());
    line.append(self).append(fields.Blanks()).append(after_self);
    SCOPED_TRACE(line);

    FlatLine expected{};
    bool fits = ReferencePercent(percent, expected.percent) &&
                ReferenceDecimal(cumulative, 0, expected.cumulative_seconds) &&
                ReferenceDecimal(self, 0, expected.self_seconds);
    expected.calls = kNoCount;
    expected.self_ms_per_call = kAbsent;
    expected.total_ms_per_call = kAbsent;
    std::int64_t count = 0;
    double self_ms = 0;
    double total_ms = 0;
    if (per_call && ReferenceCount(calls, count) &&
        ReferenceDecimal(self_per_call, shift, self_ms) &&
        ReferenceDecimal(total_per_call, shift, total_ms)) {
      expected.calls = count;
      expected.self_ms_per_call = self_ms;
      expected.total_ms_per_call = total_ms;
      after_self = name;
    }
    FlatLine out{};
    const bool read = ParseFlatLine(line, shift, out);
    ASSERT_EQ(read, fits);
    if (!fits) continue;
    ++fitting;
    if (SameInEveryBuild(percent)) {
      EXPECT_EQ(Bits(out.percent), Bits(expected.percent));
    }
    if (SameInEveryBuild(cumulative)) {
      EXPECT_EQ(Bits(out.cumulative_seconds), Bits(expected.cumulative_seconds));
    }
    if (SameInEveryBuild(self)) {
      EXPECT_EQ(Bits(out.self_seconds), Bits(expected.self_seconds));
    }
    EXPECT_EQ(out.calls, expected.calls);
    if (SameInEveryBuild(self_per_call)) {
      EXPECT_EQ(Bits(out.self_ms_per_call), Bits(expected.self_ms_per_call));
    }
    if (SameInEveryBuild(total_per_call)) {
      EXPECT_EQ(Bits(out.total_ms_per_call), Bits(expected.total_ms_per_call));
    }
    EXPECT_EQ(out.name, after_self);
  }
  // Most rows fit: the values are compared, not only the refusals.
  EXPECT_GT(fitting, kRounds / 3);
}

// A parent or child line: self and children (both or neither), the called
// column, the name and the index.
TEST(ReportNumbers, ArcLinesReadAsByteByByte) {
  Fields fields(2);
  constexpr int kRounds = 60000;
  int fitting = 0;
  for (int round = 0; round < kRounds; ++round) {
    const bool times = fields.Below(5) != 0;
    const std::string self = fields.Time();
    const std::string children = fields.Time();
    const std::string called = fields.Called();
    const std::string name = fields.Name();
    // The line, and where each column and the name start in it.
    std::vector<std::string> columns;
    if (times) columns = {self, children};
    columns.push_back(called);
    std::string line;
    std::vector<std::size_t> starts;
    for (const std::string& column : columns) {
      line += fields.Blanks();
      starts.push_back(line.size());
      line += column;
    }
    line += fields.Blanks();
    starts.push_back(line.size());
    const std::string index = " [" + std::to_string(fields.Below(100000)) + "]";
    line += name + index;
    SCOPED_TRACE(line);

    ArcLine expected{};
    expected.self_seconds = kAbsent;
    expected.children_seconds = kAbsent;
    bool fits = true;
    std::size_t next = 0;  // the called column's
    if (ReferenceDecimal(columns[0], 0, expected.self_seconds)) {
      fits = columns.size() > 1 && ReferenceDecimal(columns[1], 0, expected.children_seconds);
      next = 2;
    } else {
      expected.self_seconds = kAbsent;
    }
    fits = fits && next < columns.size() && ReferenceCalled(columns[next], expected);
    // Whatever stands after the called column is the name.
    const std::string expected_name =
        fits ? line.substr(starts[next + 1], line.size() - index.size() - starts[next + 1]) : "";
    ArcLine out{};
    const bool read = ParseArcLine(line, out);
    ASSERT_EQ(read, fits);
    if (!fits) continue;
    ++fitting;
    if (SameInEveryBuild(self)) {
      EXPECT_EQ(Bits(out.self_seconds), Bits(expected.self_seconds));
    }
    if (SameInEveryBuild(children)) {
      EXPECT_EQ(Bits(out.children_seconds), Bits(expected.children_seconds));
    }
    EXPECT_EQ(out.calls, expected.calls);
    EXPECT_EQ(out.has_total, expected.has_total);
    EXPECT_EQ(out.total, expected.total);
    EXPECT_EQ(out.recursive_calls, expected.recursive_calls);
    EXPECT_EQ(out.name, expected_name);
  }
  EXPECT_GT(fitting, kRounds / 3);
}

// gprof's own time and percentage fields, "W.FF" and "W.F" of up to eight
// bytes, read as the division by 100 or 10 reads them: every mantissa below
// 10^5 and a sweep on to the largest, 9999999 (the sum of whole part and
// fraction that replaces the division rounds twice in the x87's registers,
// so the 32-bit build runs the same sweep).
TEST(ReportNumbers, GprofFieldsReadAsTheDivision) {
  for (const int places : {2, 1}) {
    for (std::uint32_t m = 0; m < 10000000; m += m < 100000 ? 1 : 997) {
      std::string field = std::to_string(m);
      if (field.size() <= static_cast<std::size_t>(places)) {
        field.insert(0, static_cast<std::size_t>(places) + 1 - field.size(), '0');
      }
      field.insert(field.size() - static_cast<std::size_t>(places), ".");
      const std::string line = "   " + field + "    0.00       1/2           f [2]";
      double expected = 0;
      ASSERT_TRUE(ReferenceDecimal(field, 0, expected)) << field;
      ArcLine out{};
      ASSERT_TRUE(ParseArcLine(line, out)) << line;
      ASSERT_EQ(Bits(out.self_seconds), Bits(expected)) << line;
    }
  }
}

}  // namespace
