// The steps of reading calltree-print's command line, each by itself: the
// number parsers at their edges, where ReadValue puts each value, the order
// in which ScanWords refuses words, and the rules CheckFormatRules and
// CheckOperands apply to the whole line.
#include "arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Puts the program's name first, where argv[0] stands on a real command line, so the words under
// test begin at index 1. That name must not count as an operand: Words({"a", "b", "c", "--bogus"})
// is refused for 'a' and 'b', not for 'calltree-print'.
std::vector<std::string> Words(std::initializer_list<const char*> words) {
  std::vector<std::string> argv{"calltree-print"};
  argv.insert(argv.end(), words.begin(), words.end());
  return argv;
}

// The floor is the caller's and inclusive: "0" is good with least 0 and refused with least 1. The
// top is fixed, so 2147483648 is refused rather than wrapped or clamped. Leading zeros are fine
// ("007" is 7), but a sign, a space, a trailing letter or a 0x prefix refuses the whole word.
TEST(ParseCount, DigitsFromTheLeastTo2147483647) {
  struct Case {
    const char* word;
    std::int32_t least;
    bool good;
    std::int32_t count;
  };
  const Case cases[] = {
      {"1", 1, true, 1},
      {"4", 1, true, 4},
      {"5", 1, true, 5},
      {"007", 1, true, 7},
      {"2147483647", 1, true, 2147483647},
      {"0", 0, true, 0},
      {"0", 1, false, 0},
      {"2147483648", 1, false, 0},
      {"99999999999999999999999", 0, false, 0},  // past strtoll's range
      {"", 0, false, 0},
      {"-1", 0, false, 0},
      {"+3", 0, false, 0},
      {" 3", 0, false, 0},
      {"3x", 0, false, 0},
      {"0x10", 0, false, 0},
  };
  for (const Case& c : cases) {
    // No good case expects -7, so it shows whether count was written: a refused word must return
    // false and leave the caller's value as it was.
    std::int32_t count = -7;
    EXPECT_EQ(ParseCount(c.word, c.least, count), c.good) << c.word;
    EXPECT_EQ(count, c.good ? c.count : -7) << c.word;
  }
}

// Both ends are in range, and 100.01 is already out. A digit on one side of the point is enough:
// ".5" is 0.5 and "5." is 5, but "." alone is refused. "-0" falls to its sign although its value
// would fit, and the forms strtod would also read ("1e2", "inf", "nan") are not taken.
TEST(ParsePercent, DecimalFrom0To100) {
  struct Case {
    const char* word;
    bool good;
    // Compared exactly, without a tolerance; the fractions expected here, 0.5 and 0.25, are exact
    // in binary.
    double percent;
  };
  const Case cases[] = {
      {"0", true, 0},      {"100", true, 100},   {"100.0", true, 100}, {".5", true, 0.5},
      {"5.", true, 5},     {"0.25", true, 0.25}, {"100.01", false, 0}, {".", false, 0},
      {"1.2.3", false, 0}, {"1e2", false, 0},    {"-0", false, 0},     {"", false, 0},
      {"inf", false, 0},   {"nan", false, 0},
  };
  for (const Case& c : cases) {
    // Outside 0 to 100, so a refused word that still wrote a result would show.
    double percent = -7;
    EXPECT_EQ(ParsePercent(c.word, percent), c.good) << c.word;
    EXPECT_EQ(percent, c.good ? c.percent : -7) << c.word;
  }
}

// --fail-if-slower's T: seconds, or "N%" of BASE's total, any size (a gate
// of 200% is one); the same decimal digits as a percentage, nothing else.
TEST(ParseSlowerLimit, SecondsOrAShareOfTheBase) {
  struct Case {
    const char* word;
    bool good;
    // The number as written, not divided by 100: "5%" gives 5 with percent true, "12" gives 12
    // with percent false.
    double amount;
    bool percent;
  };
  const Case cases[] = {
      {"0", true, 0, false},     {"0.05", true, 0.05, false}, {".5", true, 0.5, false},
      {"12", true, 12, false},   {"5%", true, 5, true},       {"250%", true, 250, true},
      {"0.5%", true, 0.5, true}, {"", false, 0, false},       {"%", false, 0, false},
      {"5%%", false, 0, false},  {"%5", false, 0, false},     {"-1", false, 0, false},
      {"+1", false, 0, false},   {"1e2", false, 0, false},    {"1.2.3", false, 0, false},
      {".", false, 0, false},    {"5 %", false, 0, false},    {"inf", false, 0, false},
  };
  for (const Case& c : cases) {
    // A new limit for each word: given must be false after a refused one, and a limit kept from
    // the word before could already hold true.
    SlowerLimit limit;
    EXPECT_EQ(ParseSlowerLimit(c.word, limit), c.good) << c.word;
    EXPECT_EQ(limit.given, c.good) << c.word;
    // For a refused word only given is pinned down; amount and percent are left open, so callers
    // must look at given first.
    if (c.good) {
      EXPECT_EQ(limit.amount, c.amount) << c.word;
      EXPECT_EQ(limit.percent, c.percent) << c.word;
    }
  }
}

// What a whole command line read into Arguments holds: each value lands in
// its own field, and no field takes another's.
TEST(ParseArguments, EachValueLandsInItsField) {
  struct Case {
    std::vector<std::string> argv;
    // A plain function pointer, which a lambda converts to only if it captures nothing; each check
    // therefore works from the Arguments alone.
    void (*check)(const Arguments&);
  };
  const Case cases[] = {
      {Words({"--top", "5", "r"}), [](const Arguments& a) { EXPECT_EQ(a.text.top, 5); }},
      {Words({"--top=4", "r"}), [](const Arguments& a) { EXPECT_EQ(a.text.top, 4); }},
      {Words({"--top", "2147483647", "r"}),
       [](const Arguments& a) { EXPECT_EQ(a.text.top, 2147483647); }},
      {Words({"--max-arcs", "0", "r"}),
       [](const Arguments& a) {
         EXPECT_EQ(a.text.max_arcs, 0);
         // -1 marks a count that was not given. It has to differ from 0, which --max-arcs accepts
         // as a real value, as the line above shows.
         EXPECT_EQ(a.text.top, -1);
       }},
      {Words({"--format", "dot", "--depth", "6", "--node-threshold", "2.5", "--edge-threshold", "0",
              "--root", "main", "--leaf", "walk", "r"}),
       [](const Arguments& a) {
         EXPECT_EQ(a.format, Format::kDot);
         EXPECT_EQ(a.dot.depth, 6);
         EXPECT_EQ(a.dot.node_threshold, 2.5);
         EXPECT_EQ(a.dot.edge_threshold, 0);
         EXPECT_EQ(a.dot.root, "main");
         EXPECT_EQ(a.dot.leaf, "walk");
       }},
      // One --sort word sets both orders: --diff may come after it.
      {Words({"--sort", "calls", "--diff", "b", "n"}),
       [](const Arguments& a) {
         EXPECT_EQ(a.text.sort, TextSort::kCalls);
         EXPECT_EQ(a.diff_sort, CompareSort::kCalls);
         EXPECT_TRUE(a.diff);
         // With --diff the first operand, BASE, sits in the same field as a lone REPORT; only NEW
         // has a field of its own.
         EXPECT_STREQ(a.report, "b");
         EXPECT_STREQ(a.new_report, "n");
       }},
      {Words({"--short-names", "--verbose", "--format=table", "r"}),
       [](const Arguments& a) {
         // One --short-names word sets a flag for each family of writers: text and dot here, tree
         // in the folded case below. The format may still be unknown when the word is read, as it
         // is here, where --format=table comes later.
         EXPECT_TRUE(a.text.short_names);
         EXPECT_TRUE(a.dot.short_names);
         EXPECT_TRUE(a.verbose);
         EXPECT_EQ(a.format, Format::kTable);
       }},
      {Words({"--json", "r"}), [](const Arguments& a) { EXPECT_EQ(a.format, Format::kJson); }},
      {Words({"--diff", "--normalize", "b", "n"}),
       [](const Arguments& a) { EXPECT_TRUE(a.compare.normalize); }},
      // "faster" is --diff's alone; the text order stays the report's.
      {Words({"--sort", "faster", "--diff", "--fail-if-slower=3%", "b", "n"}),
       [](const Arguments& a) {
         EXPECT_EQ(a.diff_sort, CompareSort::kFaster);
         EXPECT_EQ(a.text.sort, TextSort::kReport);
         EXPECT_TRUE(a.fail_if_slower.given);
         EXPECT_EQ(a.fail_if_slower.amount, 3);
         EXPECT_TRUE(a.fail_if_slower.percent);
       }},
      {Words({"--cycles", "--format", "table", "r"}),
       [](const Arguments& a) {
         EXPECT_TRUE(a.text.cycles);
         EXPECT_FALSE(a.fail_if_slower.given);
       }},
      // -o - is standard output; after --, "-o" and "-" are operands.
      {Words({"-o", "-", "r"}), [](const Arguments& a) { EXPECT_EQ(a.output, ""); }},
      {Words({"-o", "out.txt", "--", "-"}),
       [](const Arguments& a) {
         EXPECT_EQ(a.output, "out.txt");
         EXPECT_STREQ(a.report, "-");
       }},
      {Words({"--format", "folded", "--root", "f", "--hide", "^std::", "--hide=a|b",
              "--min-percent", "0.5", "--max-depth", "3", "--short-names", "r"}),
       [](const Arguments& a) {
         EXPECT_EQ(a.format, Format::kFolded);
         EXPECT_EQ(a.tree.root, "f");
         // --hide adds to a list instead of being refused as a duplicate. Both spellings, the
         // value as the next word and after "=", go to the same list in command-line order, and
         // the "|" stays inside its pattern.
         EXPECT_EQ(a.tree.hide, (std::vector<std::string>{"^std::", "a|b"}));
         EXPECT_EQ(a.tree.min_percent, 0.5);
         EXPECT_EQ(a.tree.max_depth, 3);
         EXPECT_TRUE(a.tree.short_names);
       }},
      {Words({"--format=flame", "--callers", "g", "r"}),
       [](const Arguments& a) {
         EXPECT_EQ(a.format, Format::kFlame);
         EXPECT_EQ(a.tree.callers, "g");
         EXPECT_EQ(a.tree.min_percent, -1);  // the writer's default
       }},
      {Words({"--diff", "--", "-o", "-x"}),
       [](const Arguments& a) {
         EXPECT_STREQ(a.report, "-o");
         EXPECT_STREQ(a.new_report, "-x");
         // The "-o" after -- became BASE, so it must not also have taken "-x" as an output name.
         EXPECT_EQ(a.output, "");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.argv));
    // Fresh for each case, so a field set by one command line cannot pass for the default in the
    // next. The report pointers can be followed in the check because c.argv outlives args.
    Arguments args;
    std::string why;
    // Fatal on purpose: after a refusal args may be only partly filled, and the check would report
    // misleading differences. The message in why is printed instead.
    ASSERT_EQ(ParseArguments(c.argv, args, why), Request::kRun) << why;
    c.check(args);
  }
}

// The walk refuses the first word that is wrong, so the message names it:
// a duplicate before its value is read, a bad value before a later --help,
// and an operand too many before a later unknown option.
TEST(ScanWords, RefusesTheFirstWrongWord) {
  struct Case {
    std::vector<std::string> argv;
    Request request;
    // Compared whole, and "" for the requests that are not errors: help, version and a good line
    // must leave why empty.
    const char* why;
  };
  // Two operands without --diff pass the walk, since --diff may still follow; a third is wrong
  // either way. So "a b c --bogus" stops at 'c', while "a b --bogus c" gets as far as '--bogus'.
  const Case cases[] = {
      {Words({"--top", "1", "--top", "2", "--bogus", "r"}), Request::kUsageError,
       "--top given twice"},
      {Words({"--top", "1", "--top", "x"}), Request::kUsageError, "--top given twice"},
      {Words({"--top", "1", "--top"}), Request::kUsageError, "--top given twice"},
      {Words({"--top", "x", "--top", "1"}), Request::kUsageError,
       "--top: 'x' is not a whole number from 1 to 2147483647"},
      {Words({"--top", "x", "-h"}), Request::kUsageError,
       "--top: 'x' is not a whole number from 1 to 2147483647"},
      {Words({"-h", "--top", "x"}), Request::kHelp, ""},
      {Words({"--version", "--bogus"}), Request::kVersion, ""},
      {Words({"--bogus", "--version"}), Request::kUsageError, "no option '--bogus' (see --help)"},
      {Words({"--json=1", "-h"}), Request::kUsageError, "--json takes no value"},
      {Words({"--sort"}), Request::kUsageError, "--sort needs a value"},
      {Words({"--min-percent", "101", "r"}), Request::kUsageError,
       "--min-percent: '101' is not a decimal number from 0 to 100"},
      {Words({"--callers", "", "r"}), Request::kUsageError, "--callers: the name is empty"},
      {Words({"a", "b", "c", "--bogus"}), Request::kUsageError,
       "one REPORT only, but 'a' and 'b' were given"},
      {Words({"a", "b", "--bogus", "c"}), Request::kUsageError, "no option '--bogus' (see --help)"},
      // The third operand's message knows only of a --diff before it.
      {Words({"--diff", "a", "b", "c"}), Request::kUsageError,
       "--diff compares two reports, but 'a', 'b' and 'c' were given"},
      {Words({"", "a"}), Request::kUsageError, "REPORT is an empty name"},
      // Format rules and operands are for the whole line, not for the walk.
      {Words({"--json", "--top", "3"}), Request::kRun, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.argv));
    Arguments args;
    // The braces set each slot to null, meaning no option given yet. The table must be new for
    // each case, or a --top from one line would be a duplicate in the next.
    GivenOptions given{};
    std::string why;
    EXPECT_EQ(ScanWords(c.argv, args, given, why), c.request);
    EXPECT_EQ(why, c.why);
  }
}

// --hide may be repeated; the first pattern std::regex refuses is named,
// with the library's reason after it.
TEST(ScanWords, RefusesTheFirstBadPattern) {
  Arguments args;
  GivenOptions given{};
  std::string why;
  EXPECT_EQ(
      ScanWords(Words({"--hide", "ok", "--hide", "a(b", "--hide", "[", "r"}), args, given, why),
      Request::kUsageError);
  // rfind with position 0 can match only at the start, so this tests for a prefix. The reason
  // after it is worded by the standard library and differs between implementations.
  EXPECT_EQ(why.rfind("--hide: 'a(b' is not a regular expression: ", 0), 0u) << why;
  // Patterns are checked as they are read: "ok" was stored before the refusal, "a(b" was not, and
  // "[" was never reached.
  EXPECT_EQ(args.tree.hide, std::vector<std::string>{"ok"});
}

TEST(RefuseDuplicate, OneOptionByEitherName) {
  struct Case {
    const char* first;
    const char* second;
    const char* why;  // "" when both are taken
  };
  const Case cases[] = {
      {"--top", "--sort", ""},
      {"--top", "--top", "--top given twice"},
      {"--json", "--format", "--json and --format given together: they are the same option"},
      {"--format", "--json", "--format and --json given together: they are the same option"},
  };
  for (const Case& c : cases) {
    GivenOptions given{};
    std::string why;
    // The first use finds its slot empty, so it must be taken and recorded. FindOption's result is
    // dereferenced unchecked, so the names in the table must be ones it knows.
    ASSERT_TRUE(RefuseDuplicate(*FindOption(c.first), given, why));
    EXPECT_EQ(RefuseDuplicate(*FindOption(c.second), given, why), *c.why == '\0') << c.second;
    EXPECT_EQ(why, c.why);
    // A refusal leaves the first word's entry in place. --json and --format share one slot through
    // their common option value but are separate entries, which is how the message can name both
    // words in the order given.
    EXPECT_EQ(given[static_cast<std::size_t>(FindOption(c.first)->option)], FindOption(c.first));
  }
}

TEST(TakeOperand, ReportThenNew) {
  Arguments args;
  std::string why;
  EXPECT_TRUE(TakeOperand("base", args, why));
  EXPECT_TRUE(TakeOperand("new", args, why));
  EXPECT_STREQ(args.report, "base");
  EXPECT_STREQ(args.new_report, "new");
  // Both places are full. The refused word is not stored, so the same args can be tried again
  // below with only diff changed, and the message still names 'base' and 'new'.
  EXPECT_FALSE(TakeOperand("third", args, why));
  EXPECT_EQ(why, "one REPORT only, but 'base' and 'new' were given");
  args.diff = true;
  EXPECT_FALSE(TakeOperand("third", args, why));
  EXPECT_EQ(why, "--diff compares two reports, but 'base', 'new' and 'third' were given");
  Arguments empty;
  EXPECT_FALSE(TakeOperand("", empty, why));
  EXPECT_EQ(why, "REPORT is an empty name");
  // The empty name is refused before it is stored, so the operand still counts as not given.
  EXPECT_EQ(empty.report, nullptr);
}

// CheckFormatRules over options given directly: the format's own options,
// --diff's formats and options, and the first broken rule in Option order.
TEST(CheckFormatRules, EachOptionWithItsFormats) {
  struct Case {
    std::vector<const char*> options;
    Format format;
    bool diff;
    const char* why;  // "" when the line is good
  };
  // The same option can be judged differently under --diff: --top is refused with JSON alone but
  // accepted with JSON and --diff, while --max-arcs is good with text and refused once --diff is
  // set.
  const Case cases[] = {
      {{"--top", "--sort", "--max-arcs", "--short-names"}, Format::kText, false, ""},
      {{"--top", "--short-names"}, Format::kTable, false, ""},
      {{"--max-arcs"},
       Format::kTable,
       false,
       "--max-arcs goes with --format text only, not with --format table"},
      {{"--top"},
       Format::kJson,
       false,
       "--top goes with --format text or table only, not with --format json"},
      {{"--root", "--depth", "--short-names"}, Format::kDot, false, ""},
      {{"--depth"},
       Format::kCallgrind,
       false,
       "--depth goes with --format dot only, not with --format callgrind"},
      {{"--root", "--hide", "--min-percent", "--max-depth", "--short-names"},
       Format::kTree,
       false,
       ""},
      {{"--callers", "--hide"}, Format::kFlame, false, ""},
      {{"--callers"},
       Format::kDot,
       false,
       "--callers goes with --format tree, folded or flame only, not with --format dot"},
      {{"--max-depth"},
       Format::kText,
       false,
       "--max-depth goes with --format tree, folded or flame only, not with --format text"},
      {{"--root", "--callers"},
       Format::kFolded,
       false,
       "--root and --callers given together: one tree at a time"},
      {{"--normalize"}, Format::kText, false, "--normalize goes with --diff only"},
      {{"--format", "--top", "--sort", "--normalize"}, Format::kJson, true, ""},
      {{"--format"}, Format::kTable, true, "--diff writes --format text, json or dot, not table"},
      // Without --format the format is text, which --diff writes.
      {{"--top"}, Format::kText, true, ""},
      {{"--max-arcs"}, Format::kText, true, "--max-arcs does not go with --diff"},
      {{"--short-names"},
       Format::kJson,
       true,
       "--short-names goes with --format text or dot only, not with --format json"},
      // --sort comes before --depth in Option order, whatever the words'.
      {{"--depth", "--sort"},
       Format::kJson,
       false,
       "--sort goes with --format text or table only, not with --format json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    GivenOptions given{};
    std::string why;
    // Fills the table through RefuseDuplicate, which stores each option under its own value, so
    // the order of the words is lost. That is why --sort is reported before --depth in the last
    // case. A list must not repeat an option, or this assertion ends the test.
    for (const char* name : c.options) ASSERT_TRUE(RefuseDuplicate(*FindOption(name), given, why));
    Arguments args;
    // Set apart from the given table: the rules take the format from args, whether or not a
    // --format word was recorded.
    args.format = c.format;
    args.diff = c.diff;
    EXPECT_EQ(CheckFormatRules(given, args, why), *c.why == '\0');
    EXPECT_EQ(why, c.why);
  }
}

TEST(CheckOperands, OneReportOrBaseAndNew) {
  struct Case {
    // Null means not given, which is different from "-", the name for standard input.
    const char* report;
    const char* new_report;
    bool diff;
    const char* why;  // "" when the operands are good
  };
  // One "-" is fine on either side of a --diff, but not on both, because a single input stream
  // cannot supply two reports.
  const Case cases[] = {
      {"r", nullptr, false, ""},
      {"-", nullptr, false, ""},
      {nullptr, nullptr, false, "no REPORT given"},
      {"a", "b", false, "one REPORT only, but 'a' and 'b' were given"},
      {"a", "b", true, ""},
      {"-", "b", true, ""},
      {"a", "-", true, ""},
      {nullptr, nullptr, true, "--diff needs BASE and NEW, but none was given"},
      {"a", nullptr, true, "--diff needs BASE and NEW, but only 'a' was given"},
      {"-", "-", true, "BASE and NEW cannot both be standard input"},
  };
  for (const Case& c : cases) {
    Arguments args;
    // Assigned directly, without TakeOperand, so the rules are tested on the finished fields
    // alone.
    args.report = c.report;
    args.new_report = c.new_report;
    args.diff = c.diff;
    std::string why;
    EXPECT_EQ(CheckOperands(args, why), *c.why == '\0') << c.why;
    EXPECT_EQ(why, c.why);
  }
}

}  // namespace
