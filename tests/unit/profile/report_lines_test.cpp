// The line shapes, one table per parse function: lines that fit with the
// fields they give, and lines that do not fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>

#include "report_lines.h"

namespace {

// The largest count: one past it is held there.
constexpr std::int64_t kMax = 9223372036854775807;

// One row of input and expectation for ParsePrimaryLine. When fits is false the later members are
// placeholders that no check reads.
struct PrimaryCase {
  const char* line;
  bool fits;
  std::int32_t index;
  // False stands for a line without a count, as in the first row of the table. calls is compared
  // even then, so the parser has to leave it at the 0 that out starts with.
  bool has_calls;
  std::int64_t calls;
  const char* name;
};

// The index comes from the bracket that ends the line, not from the one that starts it: "[12345
// ... leaf [123456]" gives 123456. Of a count with a plus, calls takes the part before it, so
// 1+150048 gives 1. A bracket within the name stays in the name, as in "f(int (&) [3]) [4]". The
// index must fit 32 signed bits: 2147483648 is one too many and the whole line is refused, whereas
// a count that is too large is held at kMax and the line still fits.
const PrimaryCase kPrimaryCases[] = {
    {"[1]    100.0    0.00    0.04                 main [1]", true, 1, false, 0, "main"},
    {"[2]     75.0    0.02    0.01  120000         collatz_steps [2]", true, 2, true, 120000,
     "collatz_steps"},
    {"[13]     0.0    0.00    0.00       1+150048  fib [13]", true, 13, true, 1, "fib"},
    {"[3]     25.0    0.01    0.00     300+44850   <cycle 1 as a whole> [3]", true, 3, true, 300,
     "<cycle 1 as a whole>"},
    {"[6]      0.0    0.00    0.00   22650         is_even <cycle 1> [6]", true, 6, true, 22650,
     "is_even <cycle 1>"},
    {"[4]     10.0    0.01    0.00       1         (anonymous namespace)::f(int (&) [3]) [4]", true,
     4, true, 1, "(anonymous namespace)::f(int (&) [3])"},
    {"[10000   0.0    0.00    0.00       3         callee [10000]", true, 10000, true, 3, "callee"},
    {"[12345   0.0    0.00    0.00       7         leaf [123456]", true, 123456, true, 7, "leaf"},
    {"[1]    100.0 12345.67 10000.00 13119405         hot [1]", true, 1, true, 13119405, "hot"},
    // Counts past 2^31 (a real report's), at 2^63 - 1 and past it.
    {"[5]      0.0    0.00    0.00 2897839619     big [5]", true, 5, true, 2897839619, "big"},
    {"[5]      0.0    0.00    0.00 2897839619+4294967296 big [5]", true, 5, true, 2897839619,
     "big"},
    {"[5]      0.0    0.00    0.00 9223372036854775807 big [5]", true, 5, true, kMax, "big"},
    {"[5]      0.0    0.00    0.00 9223372036854775808 big [5]", true, 5, true, kMax, "big"},
    {"[5]      0.0    0.00    0.00 18446744073709551616000 big [5]", true, 5, true, kMax, "big"},
    {"[1]\t100.0\t0.00\t0.04\t7\ttabbed [1]", true, 1, true, 7, "tabbed"},
    // Not primary lines.
    {"[1] [2] [3]", false, 0, false, 0, ""},
    {"[oops] not a primary line [3]", false, 0, false, 0, ""},
    {"[9] nine [9]", false, 0, false, 0, ""},
    {"[1]    100.0    0.00                 main [1]", false, 0, false, 0, ""},
    {"[1]    100.0    0.00    0.04       5         [1]", false, 0, false, 0, ""},
    {"[1]    100.0    0.00    0.04                 main[1]", false, 0, false, 0, ""},
    {"[1]    100.0    0.00    0.04                 main [2147483648]", false, 0, false, 0, ""},
    {"[1]    100.0    0.00    0.04                 main [1", false, 0, false, 0, ""},
    {" [1]   100.0    0.00    0.04                 main [1]", false, 0, false, 0, ""},
    {"[]", false, 0, false, 0, ""},
};

TEST(ReportLines, PrimaryLines) {
  for (const PrimaryCase& c : kPrimaryCases) {
    SCOPED_TRACE(c.line);
    // A fresh, zeroed result for each row, so that a value left by the row before can't satisfy a
    // check.
    PrimaryLine out{};
    // ASSERT_EQ leaves the test at the first wrong verdict, so the rows after it are not tried;
    // the trace names the line.
    ASSERT_EQ(ParsePrimaryLine(c.line, out), c.fits);
    if (!c.fits) continue;
    EXPECT_EQ(out.index, c.index);
    EXPECT_EQ(out.has_calls, c.has_calls);
    EXPECT_EQ(out.calls, c.calls);
    EXPECT_EQ(out.name, c.name);
  }
}

// One row for ParseArcLine. The two time columns have no expectation here; their values are
// checked in FieldsOfEveryLengthReadTheSameValue.
struct ArcCase {
  const char* line;
  bool fits;
  std::int32_t index;
  std::int64_t calls;
  // True only for a count with a slash. total is compared in either case and must stay 0 without
  // one.
  bool has_total;
  std::int64_t total;
  const char* name;
};

// A slash gives calls and total, so 13119405/13389554 fills both; a plus gives calls alone, so
// 700035+60003 has no total. Both times may be absent, as in the fib row, but a single time before
// the count is refused, as in the one_time row. Each side of the slash is held at kMax by itself.
// The name needs at least one character and a blank before the closing bracket.
const ArcCase kArcCases[] = {
    {"                0.00    0.01  120000/120000      collatz_steps [2]", true, 2, 120000, true,
     120000, "collatz_steps"},
    {"                              150048             fib [13]", true, 13, 150048, false, 0,
     "fib"},
    {"                0.00    0.01  700035+60003       parse_factor <cycle 1> [5]", true, 5, 700035,
     false, 0, "parse_factor <cycle 1>"},
    {"                0.01    0.00 13119405/13389554     next_collatz [4]", true, 4, 13119405, true,
     13389554, "next_collatz"},
    {"             12345.67 10000.00       1/1           main [1]", true, 1, 1, true, 1, "main"},
    {"                0.00    0.00       1/1           f(int) [clone .constprop.0] [7]", true, 7, 1,
     true, 1, "f(int) [clone .constprop.0]"},
    {"                0.00    0.00       2/2           get_name[abi:cxx11]() [3]", true, 3, 2, true,
     2, "get_name[abi:cxx11]()"},
    {"               58.09   12.66 2843809649/2897839619     big [5]", true, 5, 2843809649, true,
     2897839619, "big"},
    {"                0.00    0.00 9223372036854775808/99999999999999999999 big [5]", true, 5, kMax,
     true, kMax, "big"},
    {"                              4294967296+9223372036854775807 big [5]", true, 5, 4294967296,
     false, 0, "big"},
    // Tabs among the blanks, before and after a word's first eight bytes.
    {"       \t        0.00  \t  0.00\t\t     12345678/123456789\t  tabbed name [9]", true, 9,
     12345678, true, 123456789, "tabbed name"},
    {"\t0.00 0.00 1234567\tx [4]", true, 4, 1234567, false, 0, "x"},
    // Not parent or child lines.
    {" 66.8       0.02     0.02 13119405     0.00     0.00  next_collatz [2]", false, 0, 0, false,
     0, ""},
    {"  0.00      0.00     0.00       40     0.00     0.00  Scale(int, int) [clone .constprop.0]",
     false, 0, 0, false, 0, ""},
    {"   [2] foo                     [1] main                    [3] bar [3]", false, 0, 0, false,
     0, ""},
    {"                0.00    0.00       x/1           bad [7]", false, 0, 0, false, 0, ""},
    {"                0.00    0.00      -1/1           negative [10]", false, 0, 0, false, 0, ""},
    {"                0.00    0.00       1/            half [10]", false, 0, 0, false, 0, ""},
    {"                0.00    0.00       1/1/1         twice [10]", false, 0, 0, false, 0, ""},
    {"                0.00    1/1                      one_time [1]", false, 0, 0, false, 0, ""},
    {"                0.00    0.00       1/1           [8]", false, 0, 0, false, 0, ""},
    {"                0.00    0.00       1/1           no_blank[8]", false, 0, 0, false, 0, ""},
    {"                0.00    0.00       1/1           huge [2147483648]", false, 0, 0, false, 0,
     ""},
    {"                                                 <spontaneous>", false, 0, 0, false, 0, ""},
};

TEST(ReportLines, ParentAndChildLines) {
  for (const ArcCase& c : kArcCases) {
    SCOPED_TRACE(c.line);
    ArcLine out{};
    // The verdict is settled before the fields are compared, because a refused line promises
    // nothing about what out holds.
    ASSERT_EQ(ParseArcLine(c.line, out), c.fits);
    if (!c.fits) continue;
    EXPECT_EQ(out.index, c.index);
    EXPECT_EQ(out.calls, c.calls);
    EXPECT_EQ(out.has_total, c.has_total);
    EXPECT_EQ(out.total, c.total);
    EXPECT_EQ(out.name, c.name);
  }
}

// The pieces one after the other.
std::string Joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  // The characters are copied into text, so the pieces need to live only until the call returns.
  for (std::string_view piece : pieces) text.append(piece);
  return text;
}

// Fields are read up to eight bytes at a time where the line goes on far
// enough, else byte by byte: every length of each side of the point, and
// every length of a count, reads the same exact value both ways.
TEST(ReportLines, FieldsOfEveryLengthReadTheSameValue) {
  // Eighteen digits are enough for the longest field, nine on each side of the point, so substr
  // never comes up short. Any prefix also fits the 64-bit mantissa below.
  const std::string digits = "987654321098765432";
  // Lengths 0 to 9 on each side fall below, on and above the eight bytes of one step, so both ways
  // of reading are reached.
  for (std::size_t whole = 0; whole <= 9; ++whole) {
    for (std::size_t places = 0; places <= 9; ++places) {
      // With both lengths 0 the field would be a lone point, which has no value to expect.
      if (whole + places == 0) continue;
      // With whole 2 and places 3 the field is "98.765".
      const std::string field = digits.substr(0, whole) + "." + digits.substr(whole, places);
      std::uint64_t mantissa = 0;
      // The expected value is built from integers: for "98.765" the mantissa is 98765 and the
      // scale 1000, which gives 98.765.
      for (char c : digits.substr(0, whole + places)) mantissa = mantissa * 10 + (c - '0');
      double scale = 1;
      for (std::size_t i = 0; i < places; ++i) scale *= 10;
      // The scale is at most 10^9 and therefore exact in a double. A mantissa above 2^53 may be
      // rounded in the conversion, and the division rounds again, so the parser has to arrive at
      // the same double after the same roundings.
      const double expected = static_cast<double>(mantissa) / scale;
      for (const std::string& line :
           {Joined({field, " ", field, "  3/4   a_function_with_a_long_name [12]"}),
            Joined({"\t", field, "\t", field, "\t3 f [1]"}),
            Joined({field, " ", field, " 3 f [1]"})}) {
        // The three lines differ in what follows the fields: a long rest in the first, only eight
        // bytes after the second field in the others, with tabs or single blanks between the
        // words.
        SCOPED_TRACE(line);
        ArcLine out{};
        ASSERT_TRUE(ParseArcLine(line, out));
        // EXPECT_EQ on doubles allows no tolerance, so a result off by the last bit fails.
        EXPECT_EQ(out.self_seconds, expected);
        EXPECT_EQ(out.children_seconds, expected);
        EXPECT_EQ(out.calls, 3);
      }
      // A field runs to a blank: anything else stuck to it spoils it.
      for (const char* tail : {"x", ".", "/", "\xc3\xa9"}) {
        // Only the first field carries the tail and the rest of the line has a shape that fits, so
        // a refusal can come only from the tail. The last tail is one character of two bytes, both
        // above 127.
        const std::string line =
            Joined({field, tail, " 0.00  3/4   a_function_with_a_long_name [12]"});
        SCOPED_TRACE(line);
        ArcLine out{};
        EXPECT_FALSE(ParseArcLine(line, out));
      }
    }
  }
  // Up to 2^63 - 1 exactly (19 digits), held there past it.
  const std::string count_digits = "98765432109876543210987";
  // Lengths run from 1 to 23. The 18 digits 987654321098765432 are still expected exactly; from 19
  // digits on, 9876543210987654321 and longer, the expected value is kMax.
  for (std::size_t length = 1; length <= count_digits.size(); ++length) {
    const std::string count = count_digits.substr(0, length);
    // From 20 digits on strtoull overflows and returns its largest value, which the minimum brings
    // down to kMax. Taking the minimum while still unsigned keeps the cast to a signed type in
    // range.
    const std::int64_t expected = static_cast<std::int64_t>(std::min<unsigned long long>(
        std::strtoull(count.c_str(), nullptr, 10), static_cast<unsigned long long>(kMax)));
    for (const std::string& line :
         {Joined({"  0.01 0.02 ", count, "/", count, "   long_enough_name [3]"}),
          Joined({count, "+", count, " f [3]"})}) {
      SCOPED_TRACE(line);
      ArcLine out{};
      // The same digits stand on both sides of the slash or plus, so one expected value serves
      // both numbers.
      ASSERT_TRUE(ParseArcLine(line, out));
      EXPECT_EQ(out.calls, expected);
      // The slash form puts the second number in total and the plus form puts it in
      // recursive_calls; has_total tells which one to compare.
      EXPECT_EQ(out.has_total ? out.total : out.recursive_calls, expected);
    }
  }
}

// Takes each raw line through the trim and then both predicates, which see the trimmed text and
// not the raw one.
TEST(ReportLines, WhichLinesCount) {
  struct Case {
    std::string_view raw;
    std::string_view trimmed;
    bool separator;
    bool counts;
  };
  // Only the end is trimmed: the blanks before <spontaneous> stay, and a lone form feed becomes
  // empty. A line counts when it is a separator or ends in a bracketed index, so "name [1] and
  // more" does not, and a gap among the dashes spoils a separator.
  const Case cases[] = {
      {"main [1]\r", "main [1]", false, true},
      {"main [1] \t\r\f", "main [1]", false, true},
      {"-----------------------------------------------\r",
       "-----------------------------------------------", true, true},
      {"------------- -----", "------------- -----", false, false},
      {"                                                 <spontaneous>",
       "                                                 <spontaneous>", false, false},
      {"\f", "", false, false},
      {"", "", false, false},
      {"name [1] and more", "name [1] and more", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.raw));
    const std::string_view trimmed = TrimLineEnd(c.raw);
    // The views are compared by content, so the check holds wherever the trimmed text is stored.
    EXPECT_EQ(trimmed, c.trimmed);
    EXPECT_EQ(IsSeparatorLine(trimmed), c.separator);
    EXPECT_EQ(IsCountingLine(trimmed), c.counts);
  }
}

}  // namespace
