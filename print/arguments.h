// calltree-print's command line: the options, what each goes with, and the
// steps that read the words into Arguments. ParseArguments walks the words
// once (ScanWords: each operand through TakeOperand, each option through
// RefuseDuplicate and ReadValue, in the order given, so the first word that
// is wrong is the one refused), then checks what the words asked for as a
// whole (CheckFormatRules, CheckOperands).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "comparison.h"
#include "diff_writers.h"
#include "dot_writer.h"
#include "estimated_tree.h"
#include "text_entries.h"

enum class Format : std::uint8_t { kText, kTable, kJson, kCallgrind, kDot, kTree, kFolded, kFlame };

struct Arguments {
  Format format = Format::kText;
  TextOptions text;
  DotOptions dot;
  EstimatedTreeOptions tree;  // --format tree, folded and flame
  std::string output;         // -o FILE; "" for standard output (also -o -)
  // The operands point into the words ParseArguments read, which outlive them.
  const char* report = nullptr;
  bool verbose = false;  // the reader's notes too
  // --diff: REPORT is BASE, and NEW is compared with it.
  bool diff = false;
  const char* new_report = nullptr;
  CompareSort diff_sort = CompareSort::kSelf;
  CompareOptions compare;
  SlowerLimit fail_if_slower;  // --fail-if-slower T
};

// What the command line asks for.
enum class Request : std::uint8_t { kRun, kHelp, kVersion, kUsageError };

enum class Option : std::uint8_t {
  kFormat,
  kSort,
  kTop,
  kMaxArcs,
  kShortNames,
  kNodeThreshold,
  kEdgeThreshold,
  kRoot,
  kLeaf,
  kDepth,
  kOutput,
  kVerbose,
  kDiff,
  kNormalize,
  kCallers,
  kHide,
  kMinPercent,
  kMaxDepth,
  kCycles,
  kFailIfSlower,
  kHelp,
  kVersion,
};

struct OptionRule {
  std::string_view name;
  Option option;
  bool takes_value;
  unsigned formats;       // FormatBit of each format it goes with
  std::string_view with;  // those formats, as the refusal says them
  // The same with --diff; 0 for an option that does not go with it.
  unsigned diff_formats;
  std::string_view diff_with;
};

// The rule of the option spelt `name` (--json, -h and the rest), or nullptr.
const OptionRule* FindOption(std::string_view name);

// The options given so far, by Option: the rule each was given as (--json or
// --format, -h or --help), nullptr for one not given.
using GivenOptions = std::array<const OptionRule*, static_cast<std::size_t>(Option::kVersion) + 1>;

// A count: decimal digits only, `least` to 2147483647.
bool ParseCount(const std::string& word, std::int32_t least, std::int32_t& count);

// A percentage: decimal digits with at most one ".", from 0 to 100.
bool ParsePercent(const std::string& word, double& percent);

// --fail-if-slower's T: seconds ("0.05") or a share of BASE's total ("5%"),
// decimal digits with at most one ".", not negative.
bool ParseSlowerLimit(const std::string& word, SlowerLimit& limit);

// Takes `word` as the next operand: REPORT (BASE), then NEW. false, with
// `why`, for an empty name or one operand too many.
bool TakeOperand(const char* word, Arguments& args, std::string& why);

// Records `rule` in `given`; false, with `why`, when its option was given
// already, by this name or the other (but --hide, which may be repeated).
bool RefuseDuplicate(const OptionRule& rule, GivenOptions& given, std::string& why);

// Reads the value of `rule`'s option into `args`: "" when it is good, else why not.
std::string ReadValue(const OptionRule& rule, const std::string& value, Arguments& args);

// The walk over the words (argv[0] is the program): operands, options and
// their values into `args` and `given`. kHelp or kVersion where one stands,
// kUsageError with `why` at the first word refused, else kRun.
Request ScanWords(const std::vector<std::string>& argv, Arguments& args, GivenOptions& given,
                  std::string& why);

// Each format's own options only with it, and --diff's only with --diff;
// false with `why` for the first option, in Option order, that breaks them.
bool CheckFormatRules(const GivenOptions& given, const Arguments& args, std::string& why);

// One REPORT, or BASE and NEW with --diff, not both standard input; false
// with `why` otherwise.
bool CheckOperands(const Arguments& args, std::string& why);

// Reads the command line into `args`: ScanWords, CheckFormatRules, then
// CheckOperands. --help and --version end the reading where they stand; on a
// usage error `why` says what was refused and why.
Request ParseArguments(const std::vector<std::string>& argv, Arguments& args, std::string& why);
