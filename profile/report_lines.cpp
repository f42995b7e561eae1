#include "report_lines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "byte_words.h"

namespace {

constexpr std::int64_t kMaxField = std::numeric_limits<std::int32_t>::max();  // an index
constexpr std::int64_t kMaxCount = std::numeric_limits<std::int64_t>::max();  // a count
constexpr std::int64_t kRoomForADigit = (kMaxCount - 9) / 10;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Lines are scanned eight bytes at a time, as one 64-bit word each.
constexpr std::uint64_t kEightBlanks = 0x20 * kEachByte;
constexpr std::uint64_t kEightTabs = 0x09 * kEachByte;

// Digits are read eight bytes at a time on little-endian machines, where
// the first byte of a field is the lowest byte of its word.
constexpr bool kWordDigits =
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    true;
#else
    false;
#endif

// The high bit of each byte of `word` that is no ASCII digit, and perhaps of
// bytes after the first such one; the first flagged byte is always the first
// non-digit. (Adding 0x46 sets the high bit of a byte from ':' to 0xb9,
// subtracting 0x30 that of a byte below '0' or from 0xb0 on; a digit passes
// neither carry nor borrow on to the next byte.)
std::uint64_t NonDigits(std::uint64_t word) {
  return ((word + 0x46 * kEachByte) | (word - 0x30 * kEachByte)) & (0x80 * kEachByte);
}

// The value of the first `count` bytes of `word`, 1 to 8 ASCII digits.
std::uint64_t DigitsValue(std::uint64_t word, std::size_t count) {
  // The digits move to the top bytes; the bytes below read as leading zeros.
  std::uint64_t value = (word & (0x0F * kEachByte)) << (8 * (8 - count));
  value = (value * 10 + (value >> 8)) & 0x00FF00FF00FF00FFULL;     // pairs
  value = (value * 100 + (value >> 16)) & 0x0000FFFF0000FFFFULL;   // fours
  return (value * 10000 + (value >> 32)) & 0x00000000FFFFFFFFULL;  // eight
}

// The place of the first byte at or after `p` that is no blank, or `end`.
const char* SkipBlanksFrom(const char* p, const char* const end) {
  // Columns are padded with runs of blanks: words find the first byte that
  // is no space; bytes go on past a tab and through the last few.
  for (; end - p >= 8; p += 8) {
    const std::uint64_t others = WordAt(p) ^ kEightBlanks;
    if (others != 0) {
      p += FirstFlagged(others);
      if (*p != '\t') return p;
      break;
    }
  }
  while (p != end && IsBlank(*p)) ++p;
  return p;
}

std::string_view SkipBlanks(std::string_view text) {
  const char* const end = text.data() + text.size();
  const char* const p = SkipBlanksFrom(text.data(), end);
  return std::string_view(p, static_cast<std::size_t>(end - p));
}

// The length of the run of bytes without a blank at the start of `text`.
std::size_t TokenLength(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    const std::uint64_t word = WordAt(text.data() + i);
    const std::uint64_t blanks = ZeroBytes(word ^ kEightBlanks) | ZeroBytes(word ^ kEightTabs);
    if (blanks != 0) return i + FirstFlagged(blanks);
  }
  while (i < text.size() && !IsBlank(text[i])) ++i;
  return i;
}

// Takes the next blank-separated token off the front of `text`.
std::string_view NextToken(std::string_view& text) {
  text = SkipBlanks(text);
  const std::size_t end = TokenLength(text);
  std::string_view token = text.substr(0, end);
  text = text.substr(end);
  return token;
}

// The fields of a line are read from the front, one after the other. A
// cursor stands at the next field's first byte; each field is checked and
// converted in one pass over its bytes, and the cursor moves past it only
// when it has the field's shape. A field ends at a blank or at the line's
// end, as a token of NextToken does.
struct Cursor {
  const char* p;
  const char* end;
};

Cursor CursorOver(std::string_view text) { return Cursor{text.data(), text.data() + text.size()}; }
std::string_view RestOf(const Cursor& cursor) {
  return std::string_view(cursor.p, static_cast<std::size_t>(cursor.end - cursor.p));
}
void SkipBlanks(Cursor& cursor) { cursor.p = SkipBlanksFrom(cursor.p, cursor.end); }
bool EndsField(const Cursor& cursor, const char* p) { return p == cursor.end || IsBlank(*p); }

// A time or percentage column: digits with one decimal point, read into
// `value` times ten to the power `shift`. The digits make an exact integer
// and one multiplication or division by a power of ten rounds once, so
// "0.07" reads as the double nearest to 0.07, and "584.12" ns as the double
// nearest to 0.00058412 ms.
// The powers of ten that a double holds exactly.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxPower = 22;

// Reads the digits from `p` on into `mantissa`; returns where they end.
const char* ReadDigits(const char* p, const char* end, std::uint64_t& mantissa) {
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9) break;
    mantissa = mantissa * 10 + digit;
  }
  return p;
}

// `value` times ten to the power `exponent`, rounded once (see above).
double ScaledDecimal(double value, int exponent) {
  for (; exponent < -kMaxPower; exponent += kMaxPower) value /= kPowersOfTen[kMaxPower];
  for (; exponent > kMaxPower; exponent -= kMaxPower) value *= kPowersOfTen[kMaxPower];
  return exponent < 0 ? value / kPowersOfTen[-exponent] : value * kPowersOfTen[exponent];
}

constexpr std::uint64_t kIntegerPowersOfTen[] = {1,     10,     100,     1000,
                                                 10000, 100000, 1000000, 10000000};

// A decimal field of fewer than eight digits each side of the point, at the
// cursor with sixteen bytes readable: its digits come from one word, or its
// whole part and its fraction from one word each, with no branch per digit. False when the field is
// longer or has not that shape; `no_decimal` then tells whether it surely
// is no decimal field at all.
bool TakeShortDecimal(Cursor& cursor, double& value, int shift, bool& no_decimal) {
  const char* const begin = cursor.p;
  const std::uint64_t whole_word = WordAt(begin);
  const std::uint64_t whole_flags = NonDigits(whole_word);
  if (whole_flags == 0) return false;
  const std::size_t whole = FirstFlagged(whole_flags);
  if (begin[whole] != '.') {
    no_decimal = true;
    return false;
  }
  // Most fields end within their first word: with the point read as a '0'
  // (so that it passes on no borrow), the word's next non-digit ends the
  // fraction, and the digits without the point make the mantissa at once.
  const std::uint64_t point = std::uint64_t{'.' ^ '0'} << (8 * whole);
  const std::uint64_t end_flags = NonDigits(whole_word ^ point);
  std::size_t places = 0;
  std::uint64_t mantissa = 0;
  if (end_flags != 0) {
    places = FirstFlagged(end_flags) - whole - 1;
    const std::uint64_t below = (std::uint64_t{1} << (8 * whole)) - 1;  // the whole part's bytes
    const std::uint64_t digits = (whole_word & below) | ((whole_word >> 8) & ~below);
    if (whole + places > 0) mantissa = DigitsValue(digits, whole + places);
  } else {
    const std::uint64_t fraction_word = WordAt(begin + whole + 1);
    const std::uint64_t fraction_flags = NonDigits(fraction_word);
    if (fraction_flags == 0) return false;
    places = FirstFlagged(fraction_flags);
    mantissa = (whole ? DigitsValue(whole_word, whole) * kIntegerPowersOfTen[places] : 0) +
               (places ? DigitsValue(fraction_word, places) : 0);
  }
  const char* const stop = begin + whole + 1 + places;
  if (!EndsField(cursor, stop) || stop - begin == 1) {
    no_decimal = true;
    return false;
  }
  value = ScaledDecimal(static_cast<double>(mantissa), shift - static_cast<int>(places));
  cursor.p = stop;
  return true;
}

// gprof prints its times with two places ("%9.2f": "0.00", "901.61") and
// its percentages with one. Such a value m / 10^places, of up to eight bytes
// (m below 10^7), is read with no division: below 16 from a table made at
// compile time, from 16 on as the whole part plus the fraction's entry.
// Where doubles are computed as doubles, that sum rounds once to the double
// nearest the value: the entry is within 2^-54 of the fraction
// r / 10^places, and from 16 on every point where rounding changes lies
// further from the value than that, unless the fraction is exact in binary
// (r a multiple of 25 or 5) and so its entry. In the x87's wider registers
// (the 32-bit build) the sum, like the division it replaces, is rounded to
// 64 bits and then to 53 as it is stored; for every m below 10^7 both give
// the double nearest the value (checked for each one: the binary digits of
// r / 100 and r / 10 have no run long enough for the two roundings to part).
template <std::uint64_t kDivisor>
struct FractionTable {
  double value[16 * kDivisor];  // m / kDivisor for m below 16 * kDivisor
};

template <std::uint64_t kDivisor>
constexpr FractionTable<kDivisor> MakeFractions() {
  FractionTable<kDivisor> table{};
  for (std::uint64_t m = 0; m < 16 * kDivisor; ++m) {
    table.value[m] = static_cast<double>(m) / static_cast<double>(kDivisor);
  }
  return table;
}

constexpr FractionTable<10> kTenths = MakeFractions<10>();
constexpr FractionTable<100> kHundredths = MakeFractions<100>();

// The mantissas the sum is known to read right for, in every build.
constexpr std::uint64_t kTableMantissas = 10000000;

// m / kDivisor as the double nearest to it (m below 2^53).
template <std::uint64_t kDivisor>
double Fraction(const FractionTable<kDivisor>& table, std::uint64_t m) {
  if (m < 16 * kDivisor) return table.value[m];
  if (m < kTableMantissas) {
    // In 32 bits: a 64-bit division is a library call in the 32-bit build.
    const auto small = static_cast<std::uint32_t>(m);
    const std::uint32_t whole = small / kDivisor;  // the whole part, then the table's fraction
    return static_cast<double>(whole) + table.value[small % kDivisor];
  }
  return static_cast<double>(m) / static_cast<double>(kDivisor);
}

// A decimal field of up to eight bytes at the cursor, with eight bytes
// readable, followed by a blank: gprof's own shapes ("0.00", "12345.67",
// "95.2"). False for any other field, which the general reading below then
// takes.
bool TakeWordDecimal(Cursor& cursor, double& value, int shift) {
  const char* const begin = cursor.p;
  const std::uint64_t word = WordAt(begin);
  const std::uint64_t flags = NonDigits(word);
  if (flags == 0) return false;
  const std::size_t whole = FirstFlagged(flags);
  if (begin[whole] != '.') return false;
  // With the point read as a '0' (so that it passes on no borrow), the
  // word's next non-digit ends the fraction.
  const std::uint64_t point = std::uint64_t{'.' ^ '0'} << (8 * whole);
  const std::uint64_t end_flags = NonDigits(word ^ point);
  // The field's end: in the word, or the byte after it ("12345.67 ").
  const std::size_t stop = end_flags != 0 ? FirstFlagged(end_flags) : 8;
  if (stop == 8 && cursor.end - begin == 8) return false;
  const std::size_t places = stop - whole - 1;
  if (stop < 2 || !IsBlank(begin[stop])) return false;
  // The digits without the point, whole part first: the mantissa at once.
  const std::uint64_t below = (std::uint64_t{1} << (8 * whole)) - 1;
  const std::uint64_t digits = (word & below) | ((word >> 8) & ~below);
  const std::uint64_t mantissa = DigitsValue(digits, stop - 1);
  if (shift == 0 && places == 2) {
    value = Fraction(kHundredths, mantissa);
  } else if (shift == 0 && places == 1) {
    value = Fraction(kTenths, mantissa);
  } else {
    value = ScaledDecimal(static_cast<double>(mantissa), shift - static_cast<int>(places));
  }
  cursor.p = begin + stop;
  return true;
}

// Takes a decimal field of any shape off the cursor into `value`. Kept out
// of line, so that the path of gprof's own shape stays short.
[[gnu::noinline]] bool TakeDecimal(Cursor& cursor, double& value, int shift = 0) {
  const char* const begin = cursor.p;
  if (kWordDigits && cursor.end - begin >= 16) {
    bool no_decimal = false;
    if (TakeShortDecimal(cursor, value, shift, no_decimal)) return true;
    if (no_decimal) return false;
  }
  std::uint64_t mantissa = 0;
  const char* point = ReadDigits(begin, cursor.end, mantissa);
  if (point == cursor.end || *point != '.') return false;
  const char* const stop = ReadDigits(point + 1, cursor.end, mantissa);
  if (!EndsField(cursor, stop) || stop - begin == 1) return false;
  const int exponent = shift - static_cast<int>(stop - point - 1);
  if (stop - begin > 20) {
    // More digits than 64 bits hold: gather them in a double instead (such
    // a time is out of all proportion anyway, so one more rounding is fine).
    double wide = 0;
    for (const char* p = begin; p != stop; ++p) {
      if (p != point) wide = wide * 10 + (*p - '0');
    }
    value = ScaledDecimal(wide, exponent);
  } else {
    value = ScaledDecimal(static_cast<double>(mantissa), exponent);
  }
  cursor.p = stop;
  return true;
}

// The same after the blanks before the field.
bool TakeNextDecimal(Cursor& cursor, double& value, int shift = 0) {
  SkipBlanks(cursor);
  if (kWordDigits && cursor.end - cursor.p >= 8 && TakeWordDecimal(cursor, value, shift)) {
    return true;
  }
  return TakeDecimal(cursor, value, shift);
}

// A percentage column (rule 7): a decimal, or "nan"/"inf" read as absent.
bool TakeNextPercent(Cursor& cursor, double& value) {
  if (TakeNextDecimal(cursor, value)) return true;
  std::string_view token = RestOf(cursor);
  token = token.substr(0, TokenLength(token));
  const std::size_t size = token.size();
  if (!token.empty() && (token.front() == '-' || token.front() == '+')) token.remove_prefix(1);
  if (token == "nan" || token == "inf") {
    value = kAbsent;
    cursor.p += size;
    return true;
  }
  return false;
}

// Splits off the final " [N]" of a trimmed line: `head` is what stands before
// the blank, `index` is N.
bool SplitTrailingIndex(std::string_view line, std::string_view& head, std::int32_t& index) {
  if (line.empty() || line.back() != ']') return false;
  const std::size_t open = line.rfind('[');
  if (open == std::string_view::npos || open == 0 || !IsBlank(line[open - 1])) return false;
  // Digits only, and a value up to kMaxField.
  const std::string_view digits = line.substr(open + 1, line.size() - open - 2);
  if (digits.empty()) return false;
  std::int64_t value = 0;
  for (char c : digits) {
    const unsigned digit = static_cast<unsigned char>(c) - unsigned{'0'};
    if (digit > 9) return false;
    value = value * 10 + digit;
    if (value > kMaxField) return false;
  }
  index = static_cast<std::int32_t>(value);
  head = line.substr(0, open - 1);
  return true;
}

// A called column "a", "a+b" or "a/b" (the last only when `allow_slash`).
struct CalledColumn {
  std::int64_t calls = 0;
  bool has_total = false;
  std::int64_t total = 0;
  std::int64_t recursive_calls = kNoCount;
};

// Reads the digits from `p` on as a count held at kMaxCount; returns where
// they end.
const char* ReadCount(const char* p, const char* end, std::int64_t& value) {
  if (kWordDigits && end - p >= 8) {
    // Fewer than eight digits: one word.
    const std::uint64_t word = WordAt(p);
    const std::uint64_t flags = NonDigits(word);
    if (flags != 0) {
      const std::size_t count = FirstFlagged(flags);
      value = count ? static_cast<std::int64_t>(DigitsValue(word, count)) : 0;
      return p + count;
    }
    // Eight to fifteen digits (a long run's calls, "1682594083"): two words,
    // far below kMaxCount.
    if (end - p >= 16) {
      const std::uint64_t next = WordAt(p + 8);
      const std::uint64_t next_flags = NonDigits(next);
      if (next_flags != 0) {
        const std::size_t count = FirstFlagged(next_flags);
        value = static_cast<std::int64_t>(DigitsValue(word, 8) * kIntegerPowersOfTen[count] +
                                          (count ? DigitsValue(next, count) : 0));
        return p + 8 + count;
      }
    }
  }
  std::int64_t result = 0;
  for (; p != end; ++p) {
    const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
    if (digit > 9) break;
    // Below kRoomForADigit any digit fits; past it a count stops at kMaxCount.
    if (result < kRoomForADigit || result <= (kMaxCount - digit) / 10) {
      result = result * 10 + digit;
    } else {
      result = kMaxCount;
    }
  }
  value = result;
  return p;
}

// `digits` whole as a number (digits only, at least one), held at kMaxField:
// an index or a cycle's number.
bool ParseCount(std::string_view digits, std::int32_t& value) {
  const char* const end = digits.data() + digits.size();
  std::int64_t wide = 0;
  if (digits.empty() || ReadCount(digits.data(), end, wide) != end) return false;
  value = static_cast<std::int32_t>(std::min(wide, kMaxField));
  return true;
}

// Takes a count field (digits only) off the cursor.
bool TakeCount(Cursor& cursor, std::int64_t& value) {
  const char* const stop = ReadCount(cursor.p, cursor.end, value);
  if (stop == cursor.p || !EndsField(cursor, stop)) return false;
  cursor.p = stop;
  return true;
}

// Takes a called column off the cursor in one pass over it: the first count,
// the mark, the second count.
bool TakeCalledColumn(Cursor& cursor, bool allow_slash, CalledColumn& out) {
  const char* const begin = cursor.p;
  out = CalledColumn{};
  const char* const mark = ReadCount(begin, cursor.end, out.calls);
  if (mark == begin) return false;
  if (EndsField(cursor, mark)) {
    cursor.p = mark;
    return true;
  }
  if (*mark != '+' && (*mark != '/' || !allow_slash)) return false;
  std::int64_t second = 0;
  const char* const stop = ReadCount(mark + 1, cursor.end, second);
  if (stop == mark + 1 || !EndsField(cursor, stop)) return false;
  out.has_total = *mark == '/';
  out.total = out.has_total ? second : 0;
  out.recursive_calls = out.has_total ? kNoCount : second;
  cursor.p = stop;
  return true;
}

}  // namespace

bool ParsePrimaryLine(std::string_view trimmed, PrimaryLine& out) {
  std::string_view head;
  if (trimmed.empty() || trimmed.front() != '[' || !SplitTrailingIndex(trimmed, head, out.index)) {
    return false;
  }
  // "[N]" or, from 10000 on, "[N" running into the blanks before % time.
  std::string_view lead = NextToken(head).substr(1);
  if (!lead.empty() && lead.back() == ']') lead.remove_suffix(1);
  std::int32_t leading_index = 0;
  if (!ParseCount(lead, leading_index)) return false;
  Cursor cursor = CursorOver(head);
  if (!TakeNextPercent(cursor, out.percent) || !TakeNextDecimal(cursor, out.self_seconds) ||
      !TakeNextDecimal(cursor, out.children_seconds)) {
    return false;
  }
  SkipBlanks(cursor);
  CalledColumn called;
  out.has_calls = TakeCalledColumn(cursor, false, called);
  if (out.has_calls) SkipBlanks(cursor);
  out.calls = called.calls;
  out.recursive_calls = called.recursive_calls;
  out.name = RestOf(cursor);
  return !out.name.empty();
}

bool ParseArcLine(std::string_view trimmed, ArcLine& out) {
  std::string_view head;
  if (!SplitTrailingIndex(trimmed, head, out.index)) return false;
  Cursor cursor = CursorOver(head);
  out.self_seconds = kAbsent;
  out.children_seconds = kAbsent;
  // self and children stand together or not at all
  if (TakeNextDecimal(cursor, out.self_seconds)) {
    if (!TakeNextDecimal(cursor, out.children_seconds)) return false;
    SkipBlanks(cursor);
  }
  CalledColumn called;
  if (!TakeCalledColumn(cursor, true, called)) return false;
  out.calls = called.calls;
  out.has_total = called.has_total;
  out.total = called.total;
  out.recursive_calls = called.recursive_calls;
  SkipBlanks(cursor);
  out.name = RestOf(cursor);
  return !out.name.empty();
}

bool IsSpontaneousLine(std::string_view trimmed) {
  return !trimmed.empty() && trimmed.back() == '>' && SkipBlanks(trimmed) == "<spontaneous>";
}

bool ParseSampleLine(std::string_view trimmed, double& seconds) {
  constexpr std::string_view kLead = "Each sample counts as ";
  constexpr std::string_view kTail = " seconds.";
  if (trimmed.size() <= kLead.size() + kTail.size() || trimmed.substr(0, kLead.size()) != kLead ||
      trimmed.substr(trimmed.size() - kTail.size()) != kTail) {
    return false;
  }
  const std::string_view number =
      trimmed.substr(kLead.size(), trimmed.size() - kLead.size() - kTail.size());
  // gprof writes the period with %g, which turns small ones into "1e-05".
  // The program never sets a locale, so strtod reads "." as the point.
  const std::string text(number);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !(value > 0 && value < 1e300)) return false;
  seconds = value;
  return true;
}

bool ParseFlatHeader(std::string_view trimmed, int& ms_exponent) {
  std::string_view rest = trimmed;
  for (std::string_view word : {"time", "seconds", "seconds", "calls"}) {
    if (NextToken(rest) != word) return false;
  }
  const std::string_view unit = NextToken(rest);
  if (NextToken(rest) != unit || NextToken(rest) != "name" || !SkipBlanks(rest).empty()) {
    return false;
  }
  // gprof picks the prefix that suits the largest per-call time.
  constexpr std::string_view kPerCall = "s/call";
  constexpr struct {
    char prefix;
    int ms_exponent;
  } kPrefixes[] = {{'p', -9}, {'n', -6}, {'u', -3}, {'m', 0},
                   {'K', 6},  {'M', 9},  {'G', 12}, {'T', 15}};
  if (unit == kPerCall) {
    ms_exponent = 3;
    return true;
  }
  if (unit.size() != kPerCall.size() + 1 || unit.substr(1) != kPerCall) return false;
  for (const auto& prefix : kPrefixes) {
    if (unit.front() == prefix.prefix) {
      ms_exponent = prefix.ms_exponent;
      return true;
    }
  }
  return false;
}

bool ParseFlatLine(std::string_view trimmed, int ms_exponent, FlatLine& out) {
  Cursor cursor = CursorOver(trimmed);
  if (!TakeNextPercent(cursor, out.percent) || !TakeNextDecimal(cursor, out.cumulative_seconds) ||
      !TakeNextDecimal(cursor, out.self_seconds)) {
    return false;
  }
  // calls, self and total per call stand together or not at all.
  Cursor after = cursor;
  std::int64_t calls = 0;
  out.calls = kNoCount;
  out.self_ms_per_call = kAbsent;
  out.total_ms_per_call = kAbsent;
  SkipBlanks(after);
  if (TakeCount(after, calls) && TakeNextDecimal(after, out.self_ms_per_call, ms_exponent) &&
      TakeNextDecimal(after, out.total_ms_per_call, ms_exponent)) {
    out.calls = calls;
    cursor = after;
  } else {
    out.self_ms_per_call = kAbsent;
    out.total_ms_per_call = kAbsent;
  }
  std::string_view rest = RestOf(cursor);
  rest = SkipBlanks(rest);
  std::string_view head;
  out.index = 0;
  if (SplitTrailingIndex(rest, head, out.index)) rest = head;
  out.name = rest;
  return !out.name.empty();
}

std::int32_t CycleOfName(std::string_view name, bool& whole) {
  constexpr std::string_view kWhole = " as a whole>";
  constexpr std::string_view kCycle = "<cycle ";
  whole = false;
  if (name.empty() || name.back() != '>') return 0;
  std::size_t end = name.size() - 1;
  const bool as_whole =
      name.size() > kWhole.size() && name.substr(name.size() - kWhole.size()) == kWhole;
  if (as_whole) end = name.size() - kWhole.size();
  const std::size_t start = name.rfind(kCycle, end);
  if (start == std::string_view::npos) return 0;
  // A member's mark follows its name after a blank; the whole cycle's is the name.
  if (as_whole ? start != 0 : start == 0 || name[start - 1] != ' ') return 0;
  std::int32_t number = 0;
  if (!ParseCount(name.substr(start + kCycle.size(), end - start - kCycle.size()), number)) {
    return 0;
  }
  whole = as_whole;
  return number;
}
