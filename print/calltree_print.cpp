// calltree-print [--format text|table|json|callgrind|dot] [OPTIONS] REPORT:
// prints the call tree of a gprof report, a table of its functions, or
// exports its call graph; calltree-print --diff BASE NEW compares two
// reports. REPORT "-" reads standard input. The result goes to standard output or to -o FILE, the
// reader's diagnostic lines to standard error.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "call_graph_reader.h"
#include "call_table.h"
#include "call_tree_json.h"
#include "call_tree_text.h"
#include "callgrind_writer.h"
#include "calltree_version.h"
#include "comparison.h"
#include "diagnostics.h"
#include "diff_writers.h"
#include "dot_writer.h"
#include "open_report.h"
#include "output_file.h"
#include "unicode_names.h"

namespace {

constexpr const char* kUsage =
    "usage: calltree-print [--format text|table|json|callgrind|dot] [OPTIONS] [-o FILE] REPORT"
    " | --diff BASE NEW   (REPORT - reads standard input)\n";

constexpr const char* kHelp =
    "Prints the call tree of a gprof report: each function with its time and\n"
    "calls, its callers and its callees; or a table of the functions, or\n"
    "exports its call graph.\n"
    "\n"
    "  --format text   the call tree as text (the default)\n"
    "  --format table  one line per function: % time, self and children\n"
    "                  seconds, calls, name\n"
    "  --format json   one JSON object: functions with their figures and arcs,\n"
    "                  the name table, the sample period and the flat profile\n"
    "  --json          the same as --format json\n"
    "  --format callgrind  the callgrind format, for KCachegrind and\n"
    "                  callgrind_annotate (times in microseconds)\n"
    "  --format dot    a Graphviz digraph, for dot -Tsvg\n"
    "  -o FILE         write to FILE, not to standard output, as > would: a file\n"
    "                  is replaced only once written whole (written in place\n"
    "                  where it cannot be replaced), a device, FIFO or stream\n"
    "                  such as /dev/stdout written into; -o - is standard\n"
    "                  output (a file named - is ./-)\n"
    "  --verbose       also the reader's notes on standard error (\"Dropping\n"
    "                  ...\"); without it only what went wrong\n"
    "  --diff BASE NEW compare two reports of one program, matched by name:\n"
    "                  what got faster or slower (--format text, json or dot)\n"
    "\n"
    "Text and table:\n"
    "  --sort KEY      order: time (self + children), self, calls or name;\n"
    "                  report order without it\n"
    "  --top N         only the first N (N from 1) of that order; without\n"
    "                  --sort, the N with the most total time, most first\n"
    "  --short-names   names without template arguments and parameter lists\n"
    "\n"
    "Text:\n"
    "  --max-arcs N    at most N callers and N callees per function, those\n"
    "                  with the most time, then \"... and M more\"\n"
    "\n"
    "Dot:\n"
    "  --node-threshold PCT  leave out functions under PCT% of the time (0.5)\n"
    "  --edge-threshold PCT  leave out arcs under PCT% of the time (0.1)\n"
    "  --root NAME     only the functions NAME reaches\n"
    "  --leaf NAME     only the functions that reach NAME\n"
    "  --depth N       only functions at most N calls from the root (or from\n"
    "                  the functions no one calls)\n"
    "  --short-names   names without template arguments and parameter lists\n"
    "                  (the whole name in the tooltip)\n"
    "\n"
    "Diff (text, json and dot):\n"
    "  --sort KEY      order: self (the default: by the size of the change of\n"
    "                  self time), time (self + children), calls or name\n"
    "  --top N         only the first N of that order (dot: 40 without it)\n"
    "  --short-names   names without template arguments and parameter lists\n"
    "                  (text and dot)\n"
    "  --normalize     scale BASE's times so both totals are equal, for runs\n"
    "                  of different length\n"
    "  A change within two sample periods is marked as within the noise.\n"
    "\n"
    "  -h, --help      this text\n"
    "  --version       the version of calltree\n"
    "\n"
    "Each option at most once, and a format's own options only with it.\n"
    "--opt=VALUE is the same as --opt VALUE; after --, every word is REPORT.\n"
    "N is decimal digits, PCT a decimal number from 0 to 100.\n"
    "\n"
    "Exit status: 0 on success, 1 when the report cannot be read or the result\n"
    "cannot be written, 2 for a usage error, 3 when the file holds no call graph.\n";

// A usage error: why, in one line, then the usage line; status 2.
int Usage(const std::string& why) {
  std::fprintf(stderr, "calltree-print: %s\n", why.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

enum class Format : std::uint8_t { kText, kTable, kJson, kCallgrind, kDot };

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
constexpr std::pair<std::string_view, CompareSort> kDiffSortKeys[] = {
    {"time", CompareSort::kTime},
    {"self", CompareSort::kSelf},
    {"calls", CompareSort::kCalls},
    {"name", CompareSort::kName}};
constexpr std::pair<std::string_view, Format> kFormats[] = {{"text", Format::kText},
                                                            {"table", Format::kTable},
                                                            {"json", Format::kJson},
                                                            {"callgrind", Format::kCallgrind},
                                                            {"dot", Format::kDot}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A count: decimal digits only, `least` to 2147483647.
bool ParseCount(const std::string& word, std::int32_t least, std::int32_t& count) {
  if (word.empty() || !std::all_of(word.begin(), word.end(), IsDigit)) return false;
  const long long value = std::strtoll(word.c_str(), nullptr, 10);  // saturates past the range
  if (value < least || value > 2147483647LL) return false;
  count = static_cast<std::int32_t>(value);
  return true;
}

// A percentage: decimal digits with at most one ".", from 0 to 100.
bool ParsePercent(const std::string& word, double& percent) {
  const auto digits = std::count_if(word.begin(), word.end(), IsDigit);
  const auto points = std::count(word.begin(), word.end(), '.');
  if (digits == 0 || points > 1 || static_cast<std::size_t>(digits + points) != word.size()) {
    return false;
  }
  const double value = std::strtod(word.c_str(), nullptr);
  if (!(value >= 0 && value <= 100)) return false;
  percent = value;
  return true;
}

struct Arguments {
  Format format = Format::kText;
  TextOptions text;
  DotOptions dot;
  std::string output;  // -o FILE; "" for standard output (also -o -)
  const char* report = nullptr;
  bool verbose = false;  // the reader's notes too
  // --diff: REPORT is BASE, and NEW is compared with it.
  bool diff = false;
  const char* new_report = nullptr;
  CompareSort diff_sort = CompareSort::kSelf;
  CompareOptions compare;
};

// The formats an option goes with, one bit each.
constexpr unsigned FormatBit(Format format) { return 1u << static_cast<unsigned>(format); }
constexpr unsigned kTextForms = FormatBit(Format::kText) | FormatBit(Format::kTable);
constexpr unsigned kEveryFormat = 0x1Fu;
constexpr unsigned kDiffForms =
    FormatBit(Format::kText) | FormatBit(Format::kJson) | FormatBit(Format::kDot);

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

// Every option; --json is --format json, -h is --help.
constexpr OptionRule kOptions[] = {
    {"--format", Option::kFormat, true, kEveryFormat, "", kDiffForms, ""},
    {"--json", Option::kFormat, false, kEveryFormat, "", kDiffForms, ""},
    {"--sort", Option::kSort, true, kTextForms, "--format text or table", kDiffForms, ""},
    {"--top", Option::kTop, true, kTextForms, "--format text or table", kDiffForms, ""},
    {"--max-arcs", Option::kMaxArcs, true, FormatBit(Format::kText), "--format text", 0, ""},
    {"--short-names", Option::kShortNames, false, kTextForms | FormatBit(Format::kDot),
     "--format text, table or dot", FormatBit(Format::kText) | FormatBit(Format::kDot),
     "--format text or dot"},
    {"--node-threshold", Option::kNodeThreshold, true, FormatBit(Format::kDot), "--format dot", 0,
     ""},
    {"--edge-threshold", Option::kEdgeThreshold, true, FormatBit(Format::kDot), "--format dot", 0,
     ""},
    {"--root", Option::kRoot, true, FormatBit(Format::kDot), "--format dot", 0, ""},
    {"--leaf", Option::kLeaf, true, FormatBit(Format::kDot), "--format dot", 0, ""},
    {"--depth", Option::kDepth, true, FormatBit(Format::kDot), "--format dot", 0, ""},
    {"-o", Option::kOutput, true, kEveryFormat, "", kDiffForms, ""},
    {"--verbose", Option::kVerbose, false, kEveryFormat, "", kDiffForms, ""},
    {"--diff", Option::kDiff, false, 0, "", kDiffForms, ""},
    {"--normalize", Option::kNormalize, false, 0, "--diff", kDiffForms, ""},
    {"--help", Option::kHelp, false, kEveryFormat, "", kDiffForms, ""},
    {"-h", Option::kHelp, false, kEveryFormat, "", kDiffForms, ""},
    {"--version", Option::kVersion, false, kEveryFormat, "", kDiffForms, ""},
};

const OptionRule* FindOption(std::string_view name) {
  for (const OptionRule& rule : kOptions) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

// "'value'", for the refusals.
std::string Quoted(std::string_view value) { return "'" + std::string(value) + "'"; }

// Reads the value of `rule`'s option into `args`: "" when it is good, else why not.
std::string ReadValue(const OptionRule& rule, const std::string& value, Arguments& args) {
  const std::string name(rule.name);
  switch (rule.option) {
    case Option::kFormat:
      if (Lookup(value, kFormats, args.format)) return "";
      return name + ": no format " + Quoted(value) + " (text, table, json, callgrind or dot)";
    case Option::kSort:
      // One word for both orders: --diff may come after --sort.
      if (Lookup(value, kSortKeys, args.text.sort) &&
          Lookup(value, kDiffSortKeys, args.diff_sort)) {
        return "";
      }
      return name + ": no key " + Quoted(value) + " (time, self, calls or name)";
    case Option::kTop:
      if (ParseCount(value, 1, args.text.top)) return "";
      return name + ": " + Quoted(value) + " is not a whole number from 1 to 2147483647";
    case Option::kMaxArcs:
    case Option::kDepth:
      if (ParseCount(value, 0,
                     rule.option == Option::kDepth ? args.dot.depth : args.text.max_arcs)) {
        return "";
      }
      return name + ": " + Quoted(value) + " is not a whole number from 0 to 2147483647";
    case Option::kNodeThreshold:
    case Option::kEdgeThreshold:
      if (ParsePercent(value, rule.option == Option::kNodeThreshold ? args.dot.node_threshold
                                                                    : args.dot.edge_threshold)) {
        return "";
      }
      return name + ": " + Quoted(value) + " is not a decimal number from 0 to 100";
    case Option::kRoot:
    case Option::kLeaf:
    case Option::kOutput: {
      if (value.empty()) return name + ": the name is empty";
      std::string& text = rule.option == Option::kRoot   ? args.dot.root
                          : rule.option == Option::kLeaf ? args.dot.leaf
                                                         : args.output;
      // -o - is standard output, as REPORT - is standard input; a file
      // named "-" is ./-.
      text = rule.option == Option::kOutput && value == "-" ? "" : value;
      return "";
    }
    case Option::kShortNames:
    case Option::kVerbose:
    case Option::kDiff:
    case Option::kNormalize:
    case Option::kHelp:
    case Option::kVersion: break;
  }
  return "";
}

// What the command line asks for.
enum class Request : std::uint8_t { kRun, kHelp, kVersion, kUsageError };

// Reads the command line into `args`. --help and --version end the reading
// where they stand; on a usage error `why` says what was refused and why.
Request ParseArguments(const std::vector<std::string>& argv, Arguments& args, std::string& why) {
  constexpr auto kOptionCount = static_cast<std::size_t>(Option::kVersion) + 1;
  const OptionRule* given[kOptionCount] = {};  // by Option: the rule it was given as
  bool operands_only = false;                  // after "--"
  for (std::size_t i = 1; i < argv.size(); ++i) {
    const std::string& word = argv[i];
    if (operands_only || word == "-" || word.empty() || word.front() != '-') {
      if (word.empty()) {
        why = "REPORT is an empty name";
      } else if (!args.report) {
        args.report = word.c_str();
        continue;
      } else if (!args.new_report) {
        // A second one is NEW of --diff, which may come later.
        args.new_report = word.c_str();
        continue;
      } else if (args.diff) {
        why = "--diff compares two reports, but " + Quoted(args.report) + ", " +
              Quoted(args.new_report) + " and " + Quoted(word) + " were given";
      } else {
        why = "one REPORT only, but " + Quoted(args.report) + " and " + Quoted(args.new_report) +
              " were given";
      }
      return Request::kUsageError;
    }
    if (word == "--") {
      operands_only = true;
      continue;
    }
    // --name=value, for the long options.
    const std::size_t equals = word.compare(0, 2, "--") == 0 ? word.find('=') : std::string::npos;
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
    if (rule->option == Option::kHelp) return Request::kHelp;
    if (rule->option == Option::kVersion) return Request::kVersion;
    const OptionRule*& earlier = given[static_cast<std::size_t>(rule->option)];
    if (earlier) {
      why = earlier->name == rule->name
                ? std::string(rule->name) + " given twice"
                : std::string(earlier->name) + " and " + std::string(rule->name) +
                      " given together: they are the same option";
      return Request::kUsageError;
    }
    earlier = rule;
    std::string value;
    if (!rule->takes_value) {
      if (rule->option == Option::kFormat) args.format = Format::kJson;
      if (rule->option == Option::kShortNames) {
        args.text.short_names = true;
        args.dot.short_names = true;
      }
      if (rule->option == Option::kVerbose) args.verbose = true;
      if (rule->option == Option::kDiff) args.diff = true;
      if (rule->option == Option::kNormalize) args.compare.normalize = true;
      continue;
    }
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
  // Each format's own options only with it: the JSON and callgrind outputs
  // are the whole report. --diff has formats and options of its own.
  const auto format_name = [&args] {
    const auto format =
        std::find_if(std::begin(kFormats), std::end(kFormats),
                     [&args](const auto& entry) { return entry.second == args.format; });
    return std::string(format->first);
  };
  for (const OptionRule* rule : given) {
    if (!rule) continue;
    const std::string name(rule->name);
    if (args.diff && rule->option == Option::kFormat && !(kDiffForms & FormatBit(args.format))) {
      why = "--diff writes --format text, json or dot, not " + format_name();
      return Request::kUsageError;
    }
    if (args.diff && !rule->diff_formats) {
      why = name + " does not go with --diff";
      return Request::kUsageError;
    }
    if (!args.diff && !rule->formats) {
      why = name + " goes with " + std::string(rule->with) + " only";
      return Request::kUsageError;
    }
    if (!((args.diff ? rule->diff_formats : rule->formats) & FormatBit(args.format))) {
      why = name + " goes with " + std::string(args.diff ? rule->diff_with : rule->with) +
            " only, not with --format " + format_name();
      return Request::kUsageError;
    }
  }
  if (!args.report) {
    why = args.diff ? "--diff needs BASE and NEW, but none was given" : "no REPORT given";
    return Request::kUsageError;
  }
  if (args.diff && !args.new_report) {
    why = "--diff needs BASE and NEW, but only " + Quoted(args.report) + " was given";
    return Request::kUsageError;
  }
  if (!args.diff && args.new_report) {
    why = "one REPORT only, but " + Quoted(args.report) + " and " + Quoted(args.new_report) +
          " were given";
    return Request::kUsageError;
  }
  if (args.diff && std::strcmp(args.report, "-") == 0 && std::strcmp(args.new_report, "-") == 0) {
    why = "BASE and NEW cannot both be standard input";
    return Request::kUsageError;
  }
  return Request::kRun;
}

// Where the result goes: standard output, or -o FILE (see output_file.h).
struct Destination {
  std::FILE* stream = stdout;
  OutputFile file;  // for -o
  int error = 0;    // the errno value of the first write that fell short
};

// `what` is FILE or "the result" (standard output); `error` says why.
int CannotWrite(const char* what, int error) {
  std::fprintf(stderr, "calltree-print: cannot write %s: %s\n", what, std::strerror(error));
  return 1;
}

// 0 once what went to standard output is out, else (a full disk, a closed
// pipe) the message and 1: --help and --version fail as any result does.
int StandardOutputStatus() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  return CannotWrite("the result", errno ? errno : EIO);
}

// Reads `report` ("-": standard input) into `graph`: 0, or the status with
// its message: 1 when it cannot be opened or read or changed while it was
// read, 3 when it holds no call graph. Memory running out ends the process
// with the reader's message and status 1, once `discard` has run.
template <typename Discard>
int ReadReport(const char* report, CallGraph& graph, Discard&& discard) {
  const bool from_stdin = std::strcmp(report, "-") == 0;
  const char* const name = from_stdin ? "standard input" : report;
  ReadResult read;
  if (from_stdin) {
    read = LoadCallGraphStream(stdin, name);
  } else {
    std::string reason;
    int error = 0;
    std::FILE* stream = OpenReport(report, &reason, &error);
    if (!stream) {
      std::fprintf(stderr, "calltree-print: cannot open %s: %s\n", report,
                   error ? std::strerror(error) : reason.c_str());
      return 1;
    }
    read = LoadNotedCallGraph(stream, report, SnapshotOf(stream));
    std::fclose(stream);
  }
  switch (read.status) {
    case ReadStatus::kRead: graph = std::move(read.graph); return 0;
    case ReadStatus::kNoCallGraph:
      std::fprintf(stderr, "calltree-print: %s: no call graph found\n", name);
      return 3;
    // A device or pipe that failed while it was read.
    case ReadStatus::kCannotOpen:
      std::fprintf(stderr, "calltree-print: cannot read %s: %s\n", name, read.reason.c_str());
      return 1;
    case ReadStatus::kChanged:
      std::fprintf(stderr, "calltree-print: %s changed while it was read\n", name);
      return 1;
    case ReadStatus::kOutOfMemory:
    case ReadStatus::kCancelled: break;
  }
  discard();
  GraphOrQuit(std::move(read));
  return 1;
}

// The message and status of -o FILE's refusals.
int OutputRefused(const std::string& path, OutputStatus status, int error) {
  switch (status) {
    case OutputStatus::kReady: return 0;
    case OutputStatus::kCannotWrite: return CannotWrite(path.c_str(), error);
    case OutputStatus::kIsReport:
      std::fprintf(stderr, "calltree-print: cannot write %s: it is the report being read\n",
                   path.c_str());
      return 2;
    case OutputStatus::kChanged:
      std::fprintf(stderr,
                   "calltree-print: cannot write %s: it was moved or replaced while the report"
                   " was read\n",
                   path.c_str());
      return 1;
  }
  return 1;
}

// With --normalize, the report (BASE or NEW as named) whose total self time
// is not finite, so that no factor can make the totals equal; else nullptr.
const char* NotFiniteTotal(const Comparison& comparison, const Arguments& args) {
  if (!args.compare.normalize) return nullptr;
  if (!std::isfinite(comparison.base_total_seconds)) return args.report;
  if (!std::isfinite(comparison.new_total_seconds)) return args.new_report;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // UTF-8, so a report named outside the ANSI code page opens on Windows.
  const std::vector<std::string> arguments = Utf8Arguments(argc, argv, false);
  Arguments args;
  std::string why;
  switch (ParseArguments(arguments, args, why)) {
    case Request::kRun: break;
    case Request::kHelp:
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return StandardOutputStatus();
    case Request::kVersion:
      std::fputs("calltree-print " CALLTREE_VERSION "\n", stdout);
      return StandardOutputStatus();
    case Request::kUsageError: return Usage(why);
  }

#ifdef _WIN32
  // The output is exact bytes (JSON or text with "\n" line ends); the report
  // on standard input may hold CRLF, which the reader handles itself.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  SetDiagnosticStream(stderr);
  // The reader's notes ("Dropping ...") only when asked for: standard error
  // is for what went wrong.
  SetDiagnosticNotes(args.verbose);
  IgnoreFileSizeSignal();
  // Before the read: what `>` would refuse, and the reports themselves,
  // which the result would replace; FILE is opened or its temporary file made.
  Destination out;
  const bool to_file = !args.output.empty();
  if (to_file) {
    std::vector<const char*> reports;
    for (const char* report : {args.report, args.new_report}) {
      if (report) reports.push_back(std::strcmp(report, "-") == 0 ? nullptr : report);
    }
    int error = 0;
    const OutputStatus prepared = PrepareOutputFile(args.output, reports, out.file, error);
    if (prepared != OutputStatus::kReady) return OutputRefused(args.output, prepared, error);
  }
  // A failed read leaves FILE as it was and no temporary file.
  const auto discard = [&out, to_file] {
    int ignored = 0;
    if (to_file) CloseOutputFile(out.file, false, ignored);
  };
  CallGraph graph;
  CallGraph new_graph;  // --diff's NEW
  int read_status = ReadReport(args.report, graph, discard);
  if (read_status == 0 && args.diff) read_status = ReadReport(args.new_report, new_graph, discard);
  if (read_status != 0) {
    discard();
    return read_status;
  }
  if (to_file) {
    int error = 0;
    const OutputStatus opened = OpenOutputStream(out.file, error);
    if (opened != OutputStatus::kReady) {
      discard();
      return OutputRefused(args.output, opened, error);
    }
    out.stream = out.file.stream;
  }
  // A full disk or a closed pipe must not pass for a complete result.
  const OutputSink sink = [&out](std::string_view chunk) {
    if (!out.error && std::fwrite(chunk.data(), 1, chunk.size(), out.stream) != chunk.size()) {
      out.error = errno ? errno : EIO;
    }
  };
  int status = 0;
  try {
    if (args.diff) {
      const Comparison comparison = CompareGraphs(graph, new_graph, args.compare);
      const char* const not_finite = NotFiniteTotal(comparison, args);
      if (not_finite != nullptr) {
        // Unscaled figures where scaled ones are promised would mislead, and
        // the JSON and the picture have no place to say so.
        std::fprintf(stderr,
                     "calltree-print: --normalize cannot scale BASE: the total self time of %s "
                     "is not finite\n",
                     not_finite);
        status = 1;
      }
      DiffOptions options;
      options.base_path = args.report;
      options.new_path = args.new_report;
      options.sort = args.diff_sort;
      options.top = args.text.top;
      options.short_names = args.text.short_names;
      if (not_finite == nullptr) {
        switch (args.format) {
          case Format::kJson: WriteDiffJson(comparison, sink, options); break;
          case Format::kDot: WriteDiffDot(comparison, sink, options); break;
          default: WriteDiffText(comparison, sink, options); break;
        }
      }
    } else {
      switch (args.format) {
        case Format::kText: WriteCallTreeText(graph, sink, args.text); break;
        case Format::kTable: WriteCallTable(graph, sink, args.text); break;
        case Format::kJson: WriteCallTreeJson(graph, sink); break;
        case Format::kCallgrind:
          WriteCallgrind(graph, sink, "calltree-print " CALLTREE_VERSION);
          break;
        case Format::kDot:
          switch (WriteDot(graph, sink, args.dot)) {
            case DotResult::kWritten: break;
            case DotResult::kNoRoot:
              std::fprintf(stderr, "calltree-print: no function named %s\n", args.dot.root.c_str());
              status = 2;
              break;
            case DotResult::kNoLeaf:
              std::fprintf(stderr, "calltree-print: no function named %s\n", args.dot.leaf.c_str());
              status = 2;
              break;
            case DotResult::kNoPath:
              std::fprintf(stderr, "calltree-print: no chain of calls leads from %s to %s\n",
                           args.dot.root.c_str(), args.dot.leaf.c_str());
              status = 1;
              break;
            case DotResult::kPathHidden:
              std::fprintf(stderr,
                           "calltree-print: the calls from %s to %s pass through functions or "
                           "arcs left out by --node-threshold, --edge-threshold or --depth\n",
                           args.dot.root.c_str(), args.dot.leaf.c_str());
              status = 1;
              break;
          }
          break;
      }
    }
  } catch (const std::bad_alloc&) {
    std::fputs("calltree-print: not enough memory for the output\n", stderr);
    status = 1;
  }
  graph = CallGraph{};
  new_graph = CallGraph{};
  if (!out.error && std::fflush(out.stream) != 0) out.error = errno ? errno : EIO;
  const bool complete = status == 0 && !out.error;
  const char* what = args.output.empty() ? "the result" : args.output.c_str();
  if (to_file) {
    int error = 0;
    const OutputStatus closed = CloseOutputFile(out.file, complete, error);
    if (closed != OutputStatus::kReady) return OutputRefused(args.output, closed, error);
  }
  if (status == 0 && out.error) return CannotWrite(what, out.error);
  return status;
}
