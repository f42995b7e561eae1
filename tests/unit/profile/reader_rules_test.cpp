// The reading rules on small hand-made reports laid out as GNU gprof lays
// them out: the line shapes numbered in report_lines.h and what the reader
// makes of them as call_graph_reader.h states it. Each case reads a report
// and compares the whole result (list, arcs, name table, "Dropping" lines)
// with golden text; see tree_dump.h.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "call_graph_reader.h"
#include "name_table.h"
#include "tree_dump.h"

namespace {

// Tables of small reports, each paired with the dump expected for it, run through one
// parameterised test body, and each table becomes a suite of its own. The plain tests after them
// go the other way: they keep the expected dump of one worked report fixed and vary only its bytes
// (line ends, encoding, distance between line ends), reading from memory and from a file. The last
// test builds names of several hundred characters to show they are not cut. Cases share constant
// text only, so their order does not matter, except that the encoding loop reuses one temporary
// file for its cases.
struct ReportCase {
  const char* name;      // test name suffix
  const char* report;    // the report text
  const char* expected;  // ReadAndDump of it
};

// Shown by GoogleTest and in ctest's test names instead of raw bytes.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

// Holds no state of its own. It exists to give the test body its ReportCase through GetParam(), so
// a new rule needs only a new row in a table, and a new table needs its own
// INSTANTIATE_TEST_SUITE_P.
class ReaderRules : public testing::TestWithParam<ReportCase> {};

TEST_P(ReaderRules, ReadsAsExpected) {
  // The comparison covers the whole dump, so an arc, name or "Dropping" line too many fails the
  // case just as a missing one does. An expected text without "Dropping" lines therefore also
  // states that none was reported.
  EXPECT_EQ(ReadAndDump(GetParam().report), GetParam().expected);
}

// GoogleTest appends this to the test name, as in
// CountingLines/ReaderRules.ReadsAsExpected/WorkedCase. It accepts only letters, digits and
// underscores there and wants the names unique within one instantiation, so the name field of a
// new row has to keep to both.
std::string CaseName(const testing::TestParamInfo<ReportCase>& info) { return info.param.name; }

// Shows the dump format the other golden texts follow. A "fn" block per entry lists parents first,
// then children, each with index and arc count. The "name" lines come after the blocks, in the
// order in which the names first appear in the report. Here main calls foo once and bar twice, so
// the same counts show up again on the parent side of foo and bar. The encoding tests below
// compare with this text too, so a change to it touches them as well.
constexpr const char* kWorkedResult = R"(fn main [1]
  child foo [2] 1
  child bar [3] 2
fn foo [2]
  parent main [1] 1
fn bar [3]
  parent main [1] 2
name main [1] total 0
name foo [2] total 1
name bar [3] total 2
)";

// Which lines count (report_lines.h, rule 1) and how the first counting line
// of a report is read (call_graph_reader.h).
const ReportCase kCountingLines[] = {
    {"WorkedCase", kWorkedReport, kWorkedResult},
    {"FirstLineIsParentLine",
     R"(                0.00    0.00       1/1           main [1]
[2]      0.0    0.00    0.00       1         foo [2]
                0.00    0.00       4/4           baz [5]
-----------------------------------------------
)",
     R"(fn foo [2]
  parent main [1] 1
  child baz [5] 4
name main [1] total 0
name foo [2] total 1
name baz [5] total 4
)"},
    {"FirstLineIsSeparator",
     R"(-----------------------------------------------
[2]      0.0    0.00    0.00       1         foo [2]
                0.00    0.00       4/4           baz [5]
)",
     R"(fn foo [2]
  child baz [5] 4
name foo [2] total 1
name baz [5] total 4
)"},
    {"HeadingsProseAndSpontaneousDoNotCount",
     R"(		     Call graph (explanation follows)

granularity: each sample hit covers 2 byte(s) for 50.00% of 0.02 seconds

index % time    self  children    called     name
                                                 <spontaneous>
[1]    100.0    0.00    0.01                 main [1]
 the index [2] of a function is printed after its name
 - a prose line with a dash -
                0.00    0.00       1/1           foo [2]
-----------------------------------------------
)",
     R"(fn main [1]
  child foo [2] 1
name main [1] total 0
name foo [2] total 1
)"},
    {"TrailingBlanksAfterBracketStillCount",
     "[1]    100.0    0.00    0.01                 main [1] \t\n"
     "                0.00    0.00       1/1           foo [2]  \n"
     "-----------------------------------------------   \n",
     R"(fn main [1]
  child foo [2] 1
name main [1] total 0
name foo [2] total 1
)"},
};
// A line's place decides its role: in FirstLineIsParentLine, main [1] stands before the primary
// line of foo and becomes a parent, while baz [5] stands after it and becomes a child, although
// both lines have the same form. No heading or separator is needed to start an entry. In the prose
// case a line contains "[2]" but does not end with it, and another has dashes without being a
// separator; neither may close the entry of main, or foo [2] would no longer be its child.
INSTANTIATE_TEST_SUITE_P(CountingLines, ReaderRules, testing::ValuesIn(kCountingLines), CaseName);

// Fields read by the line's structure, never by column (report_lines.h,
// rules 2 to 5).
const ReportCase kFields[] = {
    {"WidenedTimesAndCounts",
     R"([1]    100.0 12345.67 10000.00                 main [1]
             12345.67 10000.00 13119405/13119405     next_collatz [4]
-----------------------------------------------
             12345.67 10000.00 13119405/13119405     main [1]
[4]     50.0 12345.67    0.00 13119405         next_collatz [4]
)",
     R"(fn main [1]
  child next_collatz [4] 13119405
fn next_collatz [4]
  parent main [1] 13119405
name main [1] total 0
name next_collatz [4] total 13119405
)"},
    {"IndexOf10000AndMoreTakenFromTheEnd",
     R"(                0.00    0.00       3/3           caller [9999]
[10000   0.0    0.00    0.00       3         callee [10000]
                0.00    0.00       3/7           leaf [123456]
-----------------------------------------------
                0.00    0.00       3/7           callee [10000]
[12345   0.0    0.00    0.00       7         leaf [123456]
)",
     R"(fn callee [10000]
  parent caller [9999] 3
  child leaf [123456] 3
fn leaf [123456]
  parent callee [10000] 3
name caller [9999] total 0
name callee [10000] total 3
name leaf [123456] total 7
)"},
    {"NamesKeepBlanksCommasAndBrackets",
     R"([4]     10.0    0.01    0.00       1         (anonymous namespace)::f(int (&) [3]) [4]
                0.00    0.00       2/2           get_name[abi:cxx11]() [3]
                0.00    0.00       5/5           Arr::operator[](int) [5]
                0.00    0.00       1/1           f(int) [clone .constprop.0] [7]
                0.00    0.00       9/9           main::{lambda(int)#1}::operator()(int) const [9]
                0.00    0.00      10/10          std::map<int, int, std::less<int>, std::allocator<std::pair<int const, int> > >::operator[](int&&) [12]
)",
     R"(fn (anonymous namespace)::f(int (&) [3]) [4]
  child get_name[abi:cxx11]() [3] 2
  child Arr::operator[](int) [5] 5
  child f(int) [clone .constprop.0] [7] 1
  child main::{lambda(int)#1}::operator()(int) const [9] 9
  child std::map<int, int, std::less<int>, std::allocator<std::pair<int const, int> > >::operator[](int&&) [12] 10
name (anonymous namespace)::f(int (&) [3]) [4] total 1
name get_name[abi:cxx11]() [3] total 2
name Arr::operator[](int) [5] total 5
name f(int) [clone .constprop.0] [7] total 1
name main::{lambda(int)#1}::operator()(int) const [9] total 9
name std::map<int, int, std::less<int>, std::allocator<std::pair<int const, int> > >::operator[](int&&) [12] total 10
)"},
    {"CycleAsAWholeIsAnEntry",
     R"([3]     25.0    0.01    0.00     300+44850   <cycle 1 as a whole> [3]
                0.01    0.00   22500             is_odd <cycle 1> [5]
                0.00    0.00   22650             is_even <cycle 1> [6]
-----------------------------------------------
                               22500             is_even <cycle 1> [6]
[5]     25.0    0.01    0.00   22500         is_odd <cycle 1> [5]
                               22350             is_even <cycle 1> [6]
-----------------------------------------------
)",
     R"(fn <cycle 1 as a whole> [3]
  child is_odd <cycle 1> [5] 22500
  child is_even <cycle 1> [6] 22650
fn is_odd <cycle 1> [5]
  parent is_even <cycle 1> [6] 22500
  child is_even <cycle 1> [6] 22350
name <cycle 1 as a whole> [3] total 300
name is_odd <cycle 1> [5] total 22500
name is_even <cycle 1> [6] total 0
)"},
    {"TraditionalLayout",
     R"(                                  called/total       parents 
index  %time    self descendants  called+self    name    	index
                                  called/total       children

                                                     <spontaneous>
[1]    100.0    0.01        0.02                 main [1]
                0.00        0.02  120000/120000      collatz_steps [3]

-----------------------------------------------

                0.00        0.02  120000/120000      main [1]
[3]      0.0    0.03        0.00  120000         collatz_steps [3]
                0.02        0.02 13119405/13119405     next_collatz [2]

-----------------------------------------------

)",
     R"(fn main [1]
  child collatz_steps [3] 120000
fn collatz_steps [3]
  parent main [1] 120000
  child next_collatz [2] 13119405
name main [1] total 0
name collatz_steps [3] total 120000
name next_collatz [2] total 13119405
)"},
};
// The index must come from the bracket that ends the line. In "[12345   0.0 ... leaf [123456]" the
// leading bracket is cut to five digits and has no closing one, so reading it would give 12345 and
// detach leaf from its arcs. Names in turn may hold brackets: "f(int (&) [3]) [4]" is index 4, and
// "[3]" stays in the name. In the cycle case "300+44850" gives the total 300, and is_even ends at
// 0 because it has no primary line here and its child lines carry no "/".
INSTANTIATE_TEST_SUITE_P(Fields, ReaderRules, testing::ValuesIn(kFields), CaseName);

// A called column without "/" ("a" or "a+b", report_lines.h rule 4) is an arc
// to the function the line names, with the count "a".
const ReportCase kArcsWithoutSlash[] = {
    {"DirectRecursion",
     R"(                              150048             fib [13]
                0.00    0.00       1/1           main [1]
[13]     0.0    0.00    0.00       1+150048  fib [13]
                              150048             fib [13]
-----------------------------------------------
)",
     R"(fn fib [13]
  parent fib [13] 150048
  parent main [1] 1
  child fib [13] 150048
name fib [13] total 1
name main [1] total 0
)"},
    {"CycleMembersAndPlusCounts",
     R"([4]     46.1    0.00    0.01  120006+1460073 <cycle 1 as a whole> [4]
                0.00    0.01  700035+60003       parse_factor <cycle 1> [5]
                0.00    0.00  340017             parse_expr <cycle 1> [6]
-----------------------------------------------
                               60003             parse_factor <cycle 1> [5]
                              700035             parse_term <cycle 1> [7]
[5]     34.2    0.00    0.01  700035+60003   parse_factor <cycle 1> [5]
                0.01    0.00 1040052/1520076     next_token [2]
                              220011             parse_expr <cycle 1> [6]
                               60003             parse_factor <cycle 1> [5]
-----------------------------------------------
)",
     R"(fn <cycle 1 as a whole> [4]
  child parse_factor <cycle 1> [5] 700035
  child parse_expr <cycle 1> [6] 340017
fn parse_factor <cycle 1> [5]
  parent parse_factor <cycle 1> [5] 60003
  parent parse_term <cycle 1> [7] 700035
  child next_token [2] 1040052
  child parse_expr <cycle 1> [6] 220011
  child parse_factor <cycle 1> [5] 60003
name <cycle 1 as a whole> [4] total 120006
name parse_factor <cycle 1> [5] total 700035
name parse_expr <cycle 1> [6] total 0
name parse_term <cycle 1> [7] total 0
name next_token [2] total 1520076
)"},
};
// A function that calls itself is listed on both sides of its own primary line, so fib [13]
// becomes its own parent and its own child with 150048 each, while "1+150048" on the primary line
// gives the total 1. For "a+b" the arc takes the first number: "700035+60003" counts 700035. For
// "a/b" the two parts go to different places: "1040052/1520076" makes an arc of 1040052 and a
// total of 1520076 for next_token.
INSTANTIATE_TEST_SUITE_P(ArcsWithoutSlash, ReaderRules, testing::ValuesIn(kArcsWithoutSlash),
                         CaseName);

// Totals in the name table (call_graph_reader.h): the call count on a
// function's own primary line; failing that, the "b" of the first child line
// "a/b" naming it; 0 otherwise.
const ReportCase kTotals[] = {
    {"PrimaryCountWinsOverAnEarlierChildLine",
     R"([1]    100.0    0.00    0.01                 main [1]
                0.00    0.00       3/9           foo [2]
-----------------------------------------------
                0.00    0.00       3/9           main [1]
[2]      0.0    0.00    0.00       5         foo [2]
)",
     R"(fn main [1]
  child foo [2] 3
fn foo [2]
  parent main [1] 3
name main [1] total 0
name foo [2] total 5
)"},
    {"FirstChildLineWhenThereIsNoPrimary",
     R"([1]    100.0    0.00    0.01                 main [1]
                0.00    0.00       2/7           leaf [8]
-----------------------------------------------
[2]      0.0    0.00    0.00       1         foo [2]
                0.00    0.00       3/8           leaf [8]
)",
     R"(fn main [1]
  child leaf [8] 2
fn foo [2]
  child leaf [8] 3
name main [1] total 0
name leaf [8] total 7
name foo [2] total 1
)"},
    {"ParentLineNeverSetsIt",
     R"(                0.00    0.00       4/4           outside [6]
[2]      0.0    0.00    0.00       4         foo [2]
-----------------------------------------------
                0.00    0.00       1/9           outside [7]
[3]      0.0    0.00    0.00       9         bar [3]
                0.00    0.00       1/6           outside [7]
)",
     R"(fn foo [2]
  parent outside [6] 4
fn bar [3]
  parent outside [7] 1
  child outside [7] 1
name outside [6] total 0
name foo [2] total 4
name outside [7] total 6
name bar [3] total 9
)"},
};
// Each case rules out a simpler way of setting totals. foo first gets 9 from "3/9", then its
// primary line replaces that with 5, so the first value found is not final. leaf appears as "2/7"
// and later as "3/8" and keeps 7, so the last value does not win either. outside [7] is first met
// on a parent line "1/9", which leaves it at 0, and that 0 must not block the later child line
// "1/6" from setting 6.
INSTANTIATE_TEST_SUITE_P(Totals, ReaderRules, testing::ValuesIn(kTotals), CaseName);

// Counting lines that fit neither shape (report_lines.h, rules 2 to 6) change
// nothing, not even the kind of the lines after them.
const ReportCase kLinesOfNoShape[] = {
    {"AmongChildLines",
     R"(                                                 <spontaneous>
[1]    100.0    0.00    0.01                 main [1]
                0.00    0.00       1/1           foo [2]
  0.00      0.00     0.00       40     0.00     0.00  Scale(int, int) [clone .constprop.0]
                0.00    0.00       x/1           bad [7]
                0.00    0.00      -1/1           negative [10]
                0.00    0.00       1/1           huge [2147483648]
                0.00    0.00       1/1           [8]
                0.00    0.00       1/1           no_blank_before_index[8]
   [2] foo                     [1] main                    [3] bar [3]
 see the entry of main [1]
[9] nine [9]
                0.00    0.00       2/2           bar [3]
-----------------------------------------------
)",
     R"(fn main [1]
  child foo [2] 1
  child bar [3] 2
name main [1] total 0
name foo [2] total 1
name bar [3] total 2
)"},
    {"BeforeThePrimaryLine",
     R"(-----------------------------------------------
                0.00    0.00       1/1           main [1]
[oops] not a primary line [3]
                0.00    0.00       2/2           other [4]
[2]      0.0    0.00    0.00       3         foo [2]
)",
     R"(fn foo [2]
  parent main [1] 1
  parent other [4] 2
name main [1] total 0
name other [4] total 0
name foo [2] total 3
)"},
    {"FlatProfileLineFirst",
     R"(  %   cumulative   self              self     total
 time   seconds   seconds    calls  ms/call  ms/call  name
  0.00      0.00     0.00       40     0.00     0.00  Scale(int, int) [clone .constprop.0]

index % time    self  children    called     name
                0.00    0.00      40/40          main [1]
[7]      0.0    0.00    0.00      40         Scale(int, int) [clone .constprop.0] [7]
-----------------------------------------------
)",
     R"(fn Scale(int, int) [clone .constprop.0] [7]
  parent main [1] 40
name main [1] total 0
name Scale(int, int) [clone .constprop.0] [7] total 40
)"},
    // A time that overflowed, printed "inf" or "nan" (rule 7 takes them in
    // % time only): the line fits no shape, and a note names it and why.
    {"TimesThatAreNoNumber",
     R"(                -nan    0.00       1/1           start [3]
[1]    100.0    0.00    0.01       1         main [1]
                 inf    0.00       1/1           foo [2]
                0.00    0.00       2/2           bar [4]
-----------------------------------------------
                0.00    0.00       2/2           main [1]
[4]      inf    0.00     inf       2         bar [4]
)",
     R"(fn main [1]
  child bar [4] 2
name main [1] total 1
name bar [4] total 2
Dropping the caller line "-nan    0.00       1/1           start [3]": its time "-nan" is no number
Dropping the callee line "inf    0.00       1/1           foo [2]" of main [1]: its time "inf" is no number
Dropping the primary line "[4]      inf    0.00     inf       2         bar [4]": its time "inf" is no number
Dropping the last entry: the report ends after 1 of its caller lines, before its primary line
)"},
};
// A rejected line must leave no trace in the name table either: indexes 7 to 10 of the first case
// are absent from its dump. 2147483648 is one more than the largest 32-bit signed integer. bar [3]
// after the bad lines is still a child of main, and other [4] after "[oops]" is still a parent. In
// the last case the primary line of bar is dropped, so main above it stays a caller line of an
// entry that never gets its primary line, which explains the final note. bar keeps the total 2
// from its earlier child line "2/2".
INSTANTIATE_TEST_SUITE_P(LinesOfNoShape, ReaderRules, testing::ValuesIn(kLinesOfNoShape), CaseName);

// At the end the last element is dropped when no primary line was read into
// it (call_graph_reader.h).
const ReportCase kEndOfFile[] = {
    {"EntryLeftOpenIsKept",
     R"([1]    100.0    0.00    0.01                 main [1]
                0.00    0.00       1/1           foo [2]
)",
     R"(fn main [1]
  child foo [2] 1
name main [1] total 0
name foo [2] total 1
)"},
    {"LastSeparatorWithoutNewline",
     "[1]    100.0    0.00    0.01                 main [1]\n"
     "                0.00    0.00       1/1           foo [2]\n"
     "-----------------------------------------------",
     R"(fn main [1]
  child foo [2] 1
name main [1] total 0
name foo [2] total 1
)"},
    // Parent and child lines alone are no call graph: nothing is kept.
    {"NoPrimaryLineAtAll",
     R"(                0.00    0.00       1/1           main [1]
                0.00    0.00       1/1           foo [2]
)",
     ""},
    // Under the call graph's header they are read, into an entry that is
    // dropped at the end.
    {"NoPrimaryLineUnderTheHeader",
     R"(index % time    self  children    called     name
                0.00    0.00       1/1           main [1]
                0.00    0.00       1/1           foo [2]
)",
     R"(name main [1] total 0
name foo [2] total 0
Dropping the last entry: the report ends after 2 of its caller lines, before its primary line
)"},
    {"EntryAfterTheLastSeparatorIsKept",
     R"([1]    100.0    0.00    0.01                 main [1]
                0.00    0.00       1/1           foo [2]
-----------------------------------------------
                0.00    0.00       1/1           main [1]
[2]      0.0    0.00    0.00       1         foo [2]
)",
     R"(fn main [1]
  child foo [2] 1
fn foo [2]
  parent main [1] 1
name main [1] total 0
name foo [2] total 1
)"},
    {"NothingCounts", "Flat profile:\n\nno time accumulated\n", ""},
};
// What counts is a primary line, not a closing separator: an entry still open at the end is kept
// if it has one. The two cases without a primary line hold the same two lines and differ only in
// the heading above them. Without it the dump is empty. With it both lines are read as callers, so
// their names stay in the table with total 0 even though the entry itself is dropped.
INSTANTIATE_TEST_SUITE_P(EndOfFile, ReaderRules, testing::ValuesIn(kEndOfFile), CaseName);

// Whole lines, each with its trailing white space (CR included) removed
// (report_lines.h): CR LF reads as LF.
std::string WithCrLf(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Puts the CR in front of the LF that the next statement copies, so "a\nb" becomes "a\r\nb".
    // The input must have plain LF ends; a CR already there would be doubled.
    if (c == '\n') out.push_back('\r');
    out.push_back(c);
  }
  return out;
}

// Counting depends on how a line ends, in an index bracket or in dashes. A CR left at the end
// would hide that from the reader on each line of the report.
TEST(ReaderLines, CrLfReadsLikeLf) {
  EXPECT_EQ(ReadAndDump(WithCrLf(kWorkedReport)), kWorkedResult);
}

// `text` (ASCII) as UTF-16 with its byte-order mark, as Windows PowerShell 5
// redirects a program's output.
std::string Utf16Bytes(std::u16string_view text, bool big_endian) {
  // Neither mark contains a zero byte, so building the string from a literal keeps both bytes.
  std::string out = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  // Goes by code units, not characters: a surrogate pair is written as two units in their order
  // and a lone surrogate passes through unchanged. The test of names outside ASCII relies on this.
  for (const char16_t unit : text) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    // The braces select the constructor that takes a list of characters, which keeps zero bytes.
    // For "A" (0x0041) the high byte is zero, giving 00 41 in big-endian and 41 00 in
    // little-endian order.
    out += big_endian ? std::string{high, low} : std::string{low, high};
  }
  return out;
}

// Makes one UTF-16 unit of each byte, which is right for ASCII alone. The two bytes of a UTF-8 "ö"
// would become two wrong units, so names outside ASCII are written as u"" literals instead.
std::u16string Widened(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

std::string WithCrOnly(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Replaces in place, so the length stays the same and no LF is left in the result.
    if (c == '\n') c = '\r';
  }
  return out;
}

// Every line end and every encoding a report comes in reads as the same
// report, from memory and from a file alike.
TEST(ReaderLines, LineEndsAndEncodingsReadAlike) {
  // The bytes are a std::string and not a C string because UTF-16 text is full of zero bytes, at
  // which a C string would end. The long runs of "x" and "y" are prose lines that do not count, so
  // the expected dump stays the same while the line ends move far apart. cr_after_long_prose also
  // mixes styles: one LF first, then only CRs.
  const struct {
    const char* label;
    std::string bytes;
  } cases[] = {
      {"lf", std::string(kWorkedReport)},
      {"cr_lf", WithCrLf(kWorkedReport)},
      {"cr_only", WithCrOnly(kWorkedReport)},
      // Line ends far apart: a "\r" found windows of bytes after the last.
      {"cr_after_long_prose", std::string(200000, 'x') + "\n" + WithCrOnly(kWorkedReport)},
      {"cr_lf_after_long_line",
       "x\r\n" + std::string(200000, 'y') + "\r\n" + WithCrLf(kWorkedReport)},
      {"utf8_mark", "\xEF\xBB\xBF" + std::string(kWorkedReport)},
      {"utf16le", Utf16Bytes(Widened(kWorkedReport), false)},
      {"utf16be", Utf16Bytes(Widened(kWorkedReport), true)},
      {"utf16le_cr_lf", Utf16Bytes(Widened(WithCrLf(kWorkedReport)), false)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ReadAndDump(c.bytes), kWorkedResult);
    // An ASSERT rather than an EXPECT: the cases share one file name, so after a failed write the
    // next line could read what an earlier case left there and pass or fail for the wrong reason.
    ASSERT_TRUE(WriteFileBytes("encoding.tmp", c.bytes));
    EXPECT_EQ(ReadFileAndDump("encoding.tmp"), kWorkedResult);
  }
  std::remove("encoding.tmp");

  // Names outside ASCII come out as UTF-8, a pair of surrogates as one
  // character, a lone surrogate as U+FFFD.
  const std::u16string line = u"[1] 100.0 0.00 0.01 Gr\u00f6\u00dfe\U0001F525\xD800x [1]\r\n";
  // The line has single blanks between its fields and no heading or separator around it, which is
  // enough for an entry. U+1F525 is stored as the pair D83D DD25 and has to come out as the four
  // bytes F0 9F 94 A5. D800 is followed by "x", which cannot complete a pair, so it turns into EF
  // BF BD and the "x" after it must survive.
  for (const bool big_endian : {false, true}) {
    CallGraph list = ReadCallGraphText(Utf16Bytes(line, big_endian));
    // The expected literal is split before "e" because "e" is a hex digit and would otherwise be
    // taken into the escape "\x9F".
    EXPECT_EQ(NameOf(list, 1),
              "Gr\xC3\xB6\xC3\x9F"
              "e\xF0\x9F\x94\xA5\xEF\xBF\xBDx");
  }
}

TEST(ReaderLines, LongLinesAreReadWhole) {
  // Names longer than any fixed field, sharing a long prefix: only whole
  // names tell them apart.
  const std::string prefix =
      "std::_Rb_tree<std::__cxx11::basic_string<char, std::char_traits<char>, "
      "std::allocator<char> >, std::pair<std::__cxx11::basic_string<char, "
      "std::char_traits<char>, std::allocator<char> > const, std::vector<int, "
      "std::allocator<int> > >, ";
  // The two names are equal through the prefix and 300 more characters and differ only in the last
  // part. Cutting both at any length before that would make them one name, and the name table
  // could no longer show two distinct functions.
  const std::string insert = prefix + std::string(300, 'x') + "::_M_insert()";
  const std::string erase = prefix + std::string(300, 'x') + "::_M_erase()";
  const std::string report = "[1]    100.0    0.00    0.01                 " + insert + " [1]\n" +
                             "                0.00    0.00       7/7           " + erase +
                             " [2]\n" + "-----------------------------------------------\n" +
                             "                0.00    0.00       7/7           " + insert +
                             " [1]\n" + "[2]      0.0    0.00    0.00       7         " + erase +
                             " [2]\n";
  // The long name has to come out whole in each place the dump prints it: as an entry, as an arc
  // on either side and in the name table. The total 7 of the erase name is given by its child line
  // "7/7" and again by its primary line. The insert name stays at 0, since its primary line has no
  // count and a parent line does not set one.
  EXPECT_EQ(ReadAndDump(report), "fn " + insert + " [1]\n" + "  child " + erase + " [2] 7\n" +
                                     "fn " + erase + " [2]\n" + "  parent " + insert + " [1] 7\n" +
                                     "name " + insert + " [1] total 0\n" + "name " + erase +
                                     " [2] total 7\n");
}

}  // namespace
