/*
 * Turns the command line into Arguments by way of one table of option rules, kOptions. The scan
 * looks each option up there, records its rule in a GivenOptions slot and stores its flag or
 * value. Since --diff and --format may follow the words they affect, the scan refuses only what is
 * already known to be wrong; rules that join several words are checked from the same slots and
 * fields once it has ended with kRun. A refusal puts its text in `why` and may leave Arguments
 * partly filled.
 */
#include "arguments.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <utility>

namespace {

// Looks `word` up in a table of {word, value} pairs.
template <typename Value, std::size_t N>
bool Lookup(std::string_view word, const std::pair<std::string_view, Value> (&table)[N],
            Value& value) {
  for (const auto& entry : table) {
    if (word == entry.first) {
      value = entry.second;
      return true;
    }
  }
  return false;
}

constexpr std::pair<std::string_view, TextSort> kSortKeys[] = {{"time", TextSort::kTime},
                                                               {"self", TextSort::kSelf},
                                                               {"calls", TextSort::kCalls},
                                                               {"name", TextSort::kName}};
// ReadValue looks a key up here first, so one added to kSortKeys alone would still be refused.
constexpr std::pair<std::string_view, CompareSort> kDiffSortKeys[] = {
    {"time", CompareSort::kTime},
    {"self", CompareSort::kSelf},
    {"calls", CompareSort::kCalls},
    {"name", CompareSort::kName},
    {"faster", CompareSort::kFaster}};
// FormatName searches this table by value and dereferences what it finds, so every Format needs an
// entry here.
constexpr std::pair<std::string_view, Format> kFormats[] = {
    {"text", Format::kText},           {"table", Format::kTable}, {"json", Format::kJson},
    {"callgrind", Format::kCallgrind}, {"dot", Format::kDot},     {"tree", Format::kTree},
    {"folded", Format::kFolded},       {"flame", Format::kFlame}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The formats an option goes with, one bit each.
constexpr unsigned FormatBit(Format format) { return 1u << static_cast<unsigned>(format); }
// kText is 0 and kTable is 1, so this is 1 | 2 = 3. --top with --format json (1 << 2 = 4) gives 3
// & 4 = 0 and is refused.
constexpr unsigned kTextForms = FormatBit(Format::kText) | FormatBit(Format::kTable);
// Bits 0 to 7, one for each Format; a ninth format would need a wider mask, or the options that go
// with all of them would refuse it.
constexpr unsigned kEveryFormat = 0xFFu;
// The estimated call trees.
constexpr unsigned kTreeForms =
    FormatBit(Format::kTree) | FormatBit(Format::kFolded) | FormatBit(Format::kFlame);
constexpr unsigned kDiffForms =
    FormatBit(Format::kText) | FormatBit(Format::kJson) | FormatBit(Format::kDot);

// Every option; --json is --format json, -h is --help.
constexpr OptionRule kOptions[] = {
    {"--format", Option::kFormat, true, kEveryFormat, "", kDiffForms, ""},
    {"--json", Option::kFormat, false, kEveryFormat, "", kDiffForms, ""},
    {"--sort", Option::kSort, true, kTextForms, "--format text or table", kDiffForms, ""},
    {"--top", Option::kTop, true, kTextForms, "--format text or table", kDiffForms, ""},
    {"--max-arcs", Option::kMaxArcs, true, FormatBit(Format::kText), "--format text", 0, ""},
    {"--short-names", Option::kShortNames, false, kTextForms | FormatBit(Format::kDot) | kTreeForms,
     "--format text, table, dot, tree, folded or flame",
     FormatBit(Format::kText) | FormatBit(Format::kDot), "--format text or dot"},
    {"--node-threshold", Option::kNodeThreshold, true, FormatBit(Format::kDot), "--format dot", 0,
     ""},
    {"--edge-threshold", Option::kEdgeThreshold, true, FormatBit(Format::kDot), "--format dot", 0,
     ""},
    {"--root", Option::kRoot, true, FormatBit(Format::kDot) | kTreeForms,
     "--format dot, tree, folded or flame", 0, ""},
    {"--leaf", Option::kLeaf, true, FormatBit(Format::kDot), "--format dot", 0, ""},
    {"--depth", Option::kDepth, true, FormatBit(Format::kDot), "--format dot", 0, ""},
    {"-o", Option::kOutput, true, kEveryFormat, "", kDiffForms, ""},
    {"--verbose", Option::kVerbose, false, kEveryFormat, "", kDiffForms, ""},
    {"--diff", Option::kDiff, false, 0, "", kDiffForms, ""},
    {"--normalize", Option::kNormalize, false, 0, "--diff", kDiffForms, ""},
    {"--cycles", Option::kCycles, false, kTextForms, "--format text or table", 0, ""},
    {"--fail-if-slower", Option::kFailIfSlower, true, 0, "--diff", kDiffForms, ""},
    {"--callers", Option::kCallers, true, kTreeForms, "--format tree, folded or flame", 0, ""},
    {"--hide", Option::kHide, true, kTreeForms, "--format tree, folded or flame", 0, ""},
    {"--min-percent", Option::kMinPercent, true, kTreeForms, "--format tree, folded or flame", 0,
     ""},
    {"--max-depth", Option::kMaxDepth, true, kTreeForms, "--format tree, folded or flame", 0, ""},
    {"--help", Option::kHelp, false, kEveryFormat, "", kDiffForms, ""},
    {"-h", Option::kHelp, false, kEveryFormat, "", kDiffForms, ""},
    {"--version", Option::kVersion, false, kEveryFormat, "", kDiffForms, ""},
};

// "'value'", for the refusals.
std::string Quoted(std::string_view value) { return "'" + std::string(value) + "'"; }

// An option that takes no value sets its flag; --json is the one that also
// names a format.
void SetFlag(const OptionRule& rule, Arguments& args) {
  if (rule.option == Option::kFormat) args.format = Format::kJson;
  if (rule.option == Option::kShortNames) {
    // The format may be named later, so each writer's options get the flag, whichever is used in
    // the end. ReadValue stores --root twice for the same reason.
    args.text.short_names = true;
    args.dot.short_names = true;
    args.tree.short_names = true;
  }
  if (rule.option == Option::kVerbose) args.verbose = true;
  if (rule.option == Option::kDiff) args.diff = true;
  if (rule.option == Option::kNormalize) args.compare.normalize = true;
  if (rule.option == Option::kCycles) args.text.cycles = true;
}

std::string FormatName(Format format) {
  const auto entry =
      std::find_if(std::begin(kFormats), std::end(kFormats),
                   [format](const auto& candidate) { return candidate.second == format; });
  return std::string(entry->first);
}

}  // namespace

// Matches the whole spelling only. The pointer leads into a static table, so GivenOptions can keep
// it.
const OptionRule* FindOption(std::string_view name) {
  for (const OptionRule& rule : kOptions) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

// The digit test comes first because strtoll would also take leading blanks, a sign or trailing
// text. "007" gives 7; 99999999999999999999 saturates and so fails the upper bound. A refusal
// leaves `count` as it was.
bool ParseCount(const std::string& word, std::int32_t least, std::int32_t& count) {
  if (word.empty() || !std::all_of(word.begin(), word.end(), IsDigit)) return false;
  const long long value = std::strtoll(word.c_str(), nullptr, 10);  // saturates past the range
  if (value < least || value > 2147483647LL) return false;
  count = static_cast<std::int32_t>(value);
  return true;
}

namespace {

// Whether `word` is digits with at most one '.' among them.
bool IsPlainDecimal(const std::string& word) {
  // Digits and points together must make up the whole word: "5." and ".5" pass with 1 + 1 = 2, "."
  // has no digit, and "1e3", "-1" and "inf" hold other characters. This keeps strtod's wider
  // syntax out of both callers.
  const auto digits = std::count_if(word.begin(), word.end(), IsDigit);
  const auto points = std::count(word.begin(), word.end(), '.');
  return digits > 0 && points <= 1 && static_cast<std::size_t>(digits + points) == word.size();
}

}  // namespace

bool ParsePercent(const std::string& word, double& percent) {
  if (!IsPlainDecimal(word)) return false;
  const double value = std::strtod(word.c_str(), nullptr);
  if (!(value >= 0 && value <= 100)) return false;
  percent = value;
  return true;
}

bool ParseSlowerLimit(const std::string& word, SlowerLimit& limit) {
  // "5%" becomes amount 5 with `percent` set, and "0.05" stays seconds; "%" alone leaves an empty
  // amount, which is refused. Unlike ParsePercent, there is no cap at 100.
  const bool percent = !word.empty() && word.back() == '%';
  const std::string amount = percent ? word.substr(0, word.size() - 1) : word;
  if (!IsPlainDecimal(amount)) return false;
  limit.given = true;
  limit.amount = std::strtod(amount.c_str(), nullptr);
  limit.percent = percent;
  return true;
}

bool TakeOperand(const char* word, Arguments& args, std::string& why) {
  if (*word == '\0') {
    why = "REPORT is an empty name";
  } else if (!args.report) {
    args.report = word;
    return true;
  } else if (!args.new_report) {
    // A second one is NEW of --diff, which may come later.
    args.new_report = word;
    return true;
  } else if (args.diff) {
    why = "--diff compares two reports, but " + Quoted(args.report) + ", " +
          Quoted(args.new_report) + " and " + Quoted(word) + " were given";
  } else {
    why = "one REPORT only, but " + Quoted(args.report) + " and " + Quoted(args.new_report) +
          " were given";
  }
  return false;
}

bool RefuseDuplicate(const OptionRule& rule, GivenOptions& given, std::string& why) {
  // A reference to the slot, so the assignment at the end records the rule. Slots go by Option,
  // not by name, so --json after --format finds its slot filled, and the differing names pick the
  // second message.
  const OptionRule*& earlier = given[static_cast<std::size_t>(rule.option)];
  if (earlier && rule.option != Option::kHide) {
    why = earlier->name == rule.name
              ? std::string(rule.name) + " given twice"
              : std::string(earlier->name) + " and " + std::string(rule.name) +
                    " given together: they are the same option";
    return false;
  }
  earlier = &rule;
  return true;
}

// Each case stores a good value and returns "", or returns a refusal that begins with the option's
// name. The caller takes an empty string for success, so a refusal must never be empty.
std::string ReadValue(const OptionRule& rule, const std::string& value, Arguments& args) {
  const std::string name(rule.name);
  switch (rule.option) {
    case Option::kFormat:
      if (Lookup(value, kFormats, args.format)) return "";
      return name + ": no format " + Quoted(value) +
             " (text, table, json, callgrind, dot, tree, folded or flame)";
    // The first lookup sets diff_sort, the second text.sort: "calls" sets both. "faster" is not in
    // kSortKeys, so text.sort keeps its default and the last test lets the word pass.
    case Option::kSort:
      // One word for both orders: --diff may come after --sort. "faster" is
      // --diff's alone (CheckFormatRules).
      if (Lookup(value, kDiffSortKeys, args.diff_sort) &&
          (Lookup(value, kSortKeys, args.text.sort) || args.diff_sort == CompareSort::kFaster)) {
        return "";
      }
      return name + ": no key " + Quoted(value) +
             " (time, self, calls or name; faster with --diff)";
    case Option::kFailIfSlower:
      if (ParseSlowerLimit(value, args.fail_if_slower)) return "";
      return name + ": " + Quoted(value) +
             " is not a time in seconds (0.05) or a share of BASE's total self time (5%)";
    case Option::kTop:
      if (ParseCount(value, 1, args.text.top)) return "";
      return name + ": " + Quoted(value) + " is not a whole number from 1 to 2147483647";
    case Option::kMaxArcs:
    case Option::kDepth:
    case Option::kMaxDepth:
      if (ParseCount(value, 0,
                     rule.option == Option::kDepth      ? args.dot.depth
                     : rule.option == Option::kMaxDepth ? args.tree.max_depth
                                                        : args.text.max_arcs)) {
        return "";
      }
      return name + ": " + Quoted(value) + " is not a whole number from 0 to 2147483647";
    // The last arm of the conditional takes whatever was not named before it, so another case
    // label here needs its own arm, or its value would land in min_percent. The count options
    // above work the same way.
    case Option::kNodeThreshold:
    case Option::kEdgeThreshold:
    case Option::kMinPercent:
      if (ParsePercent(value, rule.option == Option::kNodeThreshold   ? args.dot.node_threshold
                              : rule.option == Option::kEdgeThreshold ? args.dot.edge_threshold
                                                                      : args.tree.min_percent)) {
        return "";
      }
      return name + ": " + Quoted(value) + " is not a decimal number from 0 to 100";
    case Option::kHide: {
      std::string error;
      const std::vector<std::string> pattern{value};
      if (BadHidePattern(pattern, error)) {
        return name + ": " + Quoted(value) + " is not a regular expression: " + error;
      }
      args.tree.hide.push_back(value);
      return "";
    }
    case Option::kCallers:
      if (value.empty()) return name + ": the name is empty";
      args.tree.callers = value;
      return "";
    case Option::kRoot:
    case Option::kLeaf:
    case Option::kOutput: {
      // An empty -o value has to stop here: "" in args.output means standard output, so it would
      // pass for -o -.
      if (value.empty()) return name + ": the name is empty";
      if (rule.option == Option::kRoot) args.tree.root = value;
      std::string& text = rule.option == Option::kRoot   ? args.dot.root
                          : rule.option == Option::kLeaf ? args.dot.leaf
                                                         : args.output;
      // -o - is standard output, as REPORT - is standard input; a file
      // named "-" is ./-.
      text = rule.option == Option::kOutput && value == "-" ? "" : value;
      return "";
    }
    // ScanWords handles these without a value and does not bring them here. Naming them instead of
    // using a default lets a compiler warn of an Option without a case.
    case Option::kShortNames:
    case Option::kVerbose:
    case Option::kDiff:
    case Option::kNormalize:
    case Option::kCycles:
    case Option::kHelp:
    case Option::kVersion: break;
  }
  return "";
}

Request ScanWords(const std::vector<std::string>& argv, Arguments& args, GivenOptions& given,
                  std::string& why) {
  bool operands_only = false;  // after "--"
  for (std::size_t i = 1; i < argv.size(); ++i) {
    const std::string& word = argv[i];
    // The empty test must come before front(), which is undefined on an empty string; TakeOperand
    // then refuses the word. A lone "-" is an operand, not an option.
    if (operands_only || word == "-" || word.empty() || word.front() != '-') {
      if (!TakeOperand(word.c_str(), args, why)) return Request::kUsageError;
      continue;
    }
    if (word == "--") {
      operands_only = true;
      continue;
    }
    // --name=value, for the long options.
    const std::size_t equals = word.compare(0, 2, "--") == 0 ? word.find('=') : std::string::npos;
    // With npos the whole word is the name, so "-o=x" matches no rule. "--root=a=b" is cut at the
    // first "=": name --root, value "a=b".
    const std::string_view name = std::string_view(word).substr(0, equals);
    const OptionRule* rule = FindOption(name);
    if (!rule) {
      why = "no option " + Quoted(name) + " (see --help)";
      return Request::kUsageError;
    }
    if (!rule->takes_value && equals != std::string::npos) {
      why = std::string(rule->name) + " takes no value";
      return Request::kUsageError;
    }
    // Ends the scan before any later word is looked at, even a bad one, and before the checks on
    // formats and operands; a word refused earlier has already won.
    if (rule->option == Option::kHelp) return Request::kHelp;
    if (rule->option == Option::kVersion) return Request::kVersion;
    if (!RefuseDuplicate(*rule, given, why)) return Request::kUsageError;
    if (!rule->takes_value) {
      SetFlag(*rule, args);
      continue;
    }
    std::string value;
    // "--root=" gives an empty value, which ReadValue judges, not a missing one. Without "=", the
    // next word is taken whatever it looks like, "--diff" included, and ++i keeps the loop from
    // reading it again.
    if (equals != std::string::npos) {
      value = word.substr(equals + 1);
    } else if (i + 1 < argv.size()) {
      value = argv[++i];
    } else {
      why = std::string(rule->name) + " needs a value";
      return Request::kUsageError;
    }
    why = ReadValue(*rule, value, args);
    if (!why.empty()) return Request::kUsageError;
  }
  return Request::kRun;
}

bool CheckFormatRules(const GivenOptions& given, const Arguments& args, std::string& why) {
  // The JSON and callgrind outputs are the whole report. --diff has formats
  // and options of its own.
  for (const OptionRule* rule : given) {
    if (!rule) continue;
    const std::string name(rule->name);
    // kFormat is the first slot, so a format --diff cannot write is reported before any other
    // option's mismatch, and the tests after it can count on args.format being in kDiffForms.
    if (args.diff && rule->option == Option::kFormat && !(kDiffForms & FormatBit(args.format))) {
      why = "--diff writes --format text, json or dot, not " + FormatName(args.format);
      return false;
    }
    // The mask test at the end would refuse a zero mask too, but would blame the format. These two
    // tests come first to name --diff as the reason: --normalize alone has formats 0 and says it
    // goes with --diff only.
    if (args.diff && !rule->diff_formats) {
      why = name + " does not go with --diff";
      return false;
    }
    if (!args.diff && !rule->formats) {
      why = name + " goes with " + std::string(rule->with) + " only";
      return false;
    }
    if (!args.diff && rule->option == Option::kSort && args.diff_sort == CompareSort::kFaster) {
      why = name + " faster goes with --diff only";
      return false;
    }
    // For --short-names with --diff --json, diff_formats is text | dot = 1 | 16 = 17 and json is
    // 4; 17 & 4 = 0, so it is refused.
    if (!((args.diff ? rule->diff_formats : rule->formats) & FormatBit(args.format))) {
      why = name + " goes with " + std::string(args.diff ? rule->diff_with : rule->with) +
            " only, not with --format " + FormatName(args.format);
      return false;
    }
  }
  // Each of the two goes with the tree formats, so the loop lets them through together and the
  // pair needs a test of its own.
  const OptionRule* root = given[static_cast<std::size_t>(Option::kRoot)];
  const OptionRule* callers = given[static_cast<std::size_t>(Option::kCallers)];
  if (root && callers) {
    why = "--root and --callers given together: one tree at a time";
    return false;
  }
  return true;
}

bool CheckOperands(const Arguments& args, std::string& why) {
  if (!args.report) {
    why = args.diff ? "--diff needs BASE and NEW, but none was given" : "no REPORT given";
    return false;
  }
  if (args.diff && !args.new_report) {
    why = "--diff needs BASE and NEW, but only " + Quoted(args.report) + " was given";
    return false;
  }
  if (!args.diff && args.new_report) {
    why = "one REPORT only, but " + Quoted(args.report) + " and " + Quoted(args.new_report) +
          " were given";
    return false;
  }
  // The tests above leave both pointers non-null here, as strcmp requires. Only "-" twice is
  // refused; the same file name twice is let through.
  if (args.diff && std::strcmp(args.report, "-") == 0 && std::strcmp(args.new_report, "-") == 0) {
    why = "BASE and NEW cannot both be standard input";
    return false;
  }
  return true;
}

Request ParseArguments(const std::vector<std::string>& argv, Arguments& args, std::string& why) {
  // The braces set every slot to nullptr, which both RefuseDuplicate and CheckFormatRules take to
  // mean "not given".
  GivenOptions given{};
  const Request request = ScanWords(argv, args, given, why);
  if (request != Request::kRun) return request;
  if (!CheckFormatRules(given, args, why) || !CheckOperands(args, why)) {
    return Request::kUsageError;
  }
  return Request::kRun;
}
