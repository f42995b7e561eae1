// calltree-print [--format text|json|callgrind|dot] [OPTIONS] REPORT: prints
// the call tree of a gprof report or exports its call graph. REPORT "-" reads
// standard input. The result goes to standard output or to -o FILE, the
// reader's diagnostic lines to standard error.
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
#include "call_tree_format.h"
#include "calltree_version.h"
#include "diagnostics.h"
#include "dot_writer.h"
#include "output_file.h"
#include "unicode_names.h"

namespace {

constexpr const char* kUsage =
    "usage: calltree-print [--format text|json|callgrind|dot] [OPTIONS] [-o FILE] REPORT"
    "   (REPORT - reads standard input)\n";

constexpr const char* kHelp =
    "Prints the call tree of a gprof report: each function with its time and\n"
    "calls, its callers and its callees; or exports its call graph.\n"
    "\n"
    "  --format text   the call tree as text (the default)\n"
    "  --format json   one JSON object: functions with their figures and arcs,\n"
    "                  the name table, the sample period and the flat profile\n"
    "  --json          the same as --format json\n"
    "  --format callgrind  the callgrind format, for KCachegrind and\n"
    "                  callgrind_annotate (times in microseconds)\n"
    "  --format dot    a Graphviz digraph, for dot -Tsvg\n"
    "  -o FILE         write to FILE (replaced only once written whole), not to\n"
    "                  standard output\n"
    "\n"
    "Text:\n"
    "  --sort KEY      order: time (self + children), self, calls or name;\n"
    "                  report order without it\n"
    "  --top N         only the N functions with the most total time\n"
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
    "  --help          this text\n"
    "  --version       the version of calltree\n"
    "\n"
    "Exit status: 0 on success, 1 when the report cannot be read or the result\n"
    "cannot be written, 2 for a usage error, 3 when the file holds no call graph.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

enum class Format : std::uint8_t { kText, kJson, kCallgrind, kDot };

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
constexpr std::pair<std::string_view, Format> kFormats[] = {{"text", Format::kText},
                                                            {"json", Format::kJson},
                                                            {"callgrind", Format::kCallgrind},
                                                            {"dot", Format::kDot}};

// A count: decimal digits only, 0 to 2147483647.
bool ParseCount(const std::string& word, std::int32_t& count) {
  if (word.empty() || word.front() < '0' || word.front() > '9') return false;
  char* end = nullptr;
  const long long value = std::strtoll(word.c_str(), &end, 10);
  if (*end != '\0' || value > 2147483647LL) return false;
  count = static_cast<std::int32_t>(value);
  return true;
}

// A percentage: a decimal number from 0 to 100.
bool ParsePercent(const std::string& word, double& percent) {
  if (word.empty() || ((word.front() < '0' || word.front() > '9') && word.front() != '.')) {
    return false;
  }
  char* end = nullptr;
  const double value = std::strtod(word.c_str(), &end);
  if (*end != '\0' || !(value >= 0 && value <= 100)) return false;
  percent = value;
  return true;
}

struct Arguments {
  Format format = Format::kText;
  TextOptions text;
  DotOptions dot;
  std::string output;  // -o FILE; "" for standard output
  const char* report = nullptr;
};

// The options given, each at most once, so that a repeated one is an error
// rather than a silent override.
enum Given : unsigned {
  kGivenFormat = 1u << 0,
  kGivenSort = 1u << 1,
  kGivenTop = 1u << 2,
  kGivenOutput = 1u << 3,
  kGivenNodeThreshold = 1u << 4,
  kGivenEdgeThreshold = 1u << 5,
  kGivenRoot = 1u << 6,
  kGivenLeaf = 1u << 7,
  kGivenDepth = 1u << 8,
  kGivenShortNames = 1u << 9,
};
constexpr unsigned kTextOptions = kGivenSort | kGivenTop;
constexpr unsigned kDotOptions = kGivenNodeThreshold | kGivenEdgeThreshold | kGivenRoot |
                                 kGivenLeaf | kGivenDepth | kGivenShortNames;

// Reads the value of an option that takes one into `args`; false when the
// word is no such option or its value is missing or wrong.
bool ParseValueOption(std::string_view word, const std::string& value, Arguments& args,
                      unsigned& given) {
  const auto once = [&given](unsigned option) {
    if (given & option) return false;
    given |= option;
    return true;
  };
  if (word == "--format") return once(kGivenFormat) && Lookup(value, kFormats, args.format);
  if (word == "--sort") return once(kGivenSort) && Lookup(value, kSortKeys, args.text.sort);
  if (word == "--top") return once(kGivenTop) && ParseCount(value, args.text.top);
  if (word == "--depth") return once(kGivenDepth) && ParseCount(value, args.dot.depth);
  if (word == "--node-threshold") {
    return once(kGivenNodeThreshold) && ParsePercent(value, args.dot.node_threshold);
  }
  if (word == "--edge-threshold") {
    return once(kGivenEdgeThreshold) && ParsePercent(value, args.dot.edge_threshold);
  }
  std::string* text = word == "-o"       ? &args.output
                      : word == "--root" ? &args.dot.root
                      : word == "--leaf" ? &args.dot.leaf
                                         : nullptr;
  if (!text || value.empty()) return false;
  *text = value;
  return once(word == "-o" ? kGivenOutput : word == "--root" ? kGivenRoot : kGivenLeaf);
}

// false for a usage error.
bool ParseArguments(const std::vector<std::string>& argv, Arguments& args) {
  const std::size_t argc = argv.size();
  unsigned given = 0;
  for (std::size_t i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--json") {
      if (given & kGivenFormat) return false;
      given |= kGivenFormat;
      args.format = Format::kJson;
    } else if (word == "--short-names" && !(given & kGivenShortNames)) {
      given |= kGivenShortNames;
      args.dot.short_names = true;
    } else if (word.size() > 1 && word.front() == '-') {
      if (i + 1 >= argc || !ParseValueOption(word, argv[i + 1], args, given)) return false;
      ++i;
    } else if (!args.report && !word.empty()) {
      args.report = argv[i].c_str();
    } else {
      return false;
    }
  }
  // Each format's own options only with it: the JSON and callgrind outputs
  // are the whole report.
  if ((given & kTextOptions) && args.format != Format::kText) return false;
  if ((given & kDotOptions) && args.format != Format::kDot) return false;
  return args.report != nullptr;
}

// Where the result goes: standard output, or a temporary file that becomes
// -o FILE once the whole result is in it.
struct Destination {
  std::FILE* stream = stdout;
  OutputFile file;      // for -o
  bool written = true;  // false once a write fell short
};

}  // namespace

int main(int argc, char** argv) {
  // UTF-8, so a report named outside the ANSI code page opens on Windows.
  const std::vector<std::string> arguments = Utf8Arguments(argc, argv, false);
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("calltree-print " CALLTREE_VERSION "\n", stdout);
    return 0;
  }
  Arguments args;
  if (!ParseArguments(arguments, args)) return Usage();

#ifdef _WIN32
  // The output is exact bytes (JSON or text with "\n" line ends); the report
  // on standard input may hold CRLF, which the reader handles itself.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  SetDiagnosticStream(stderr);
  ReportFigures figures;
  const bool from_stdin = std::strcmp(args.report, "-") == 0;
  const ReadResult read = from_stdin ? LoadCallGraphStream(stdin, "standard input", &figures)
                                     : LoadCallGraph(args.report, &figures);
  if (read.status == ReadStatus::kNoCallGraph) {
    std::fprintf(stderr, "calltree-print: %s: no call graph found\n",
                 from_stdin ? "standard input" : args.report);
    return 3;
  }
  // A report that cannot be read, or memory running out: the message, status 1.
  FunctionElement* first = ListOrQuit(read);
  Destination out;
  if (!args.output.empty() && !OpenOutputFile(args.output, out.file)) {
    std::fprintf(stderr, "calltree-print: cannot write %s\n", args.output.c_str());
    return 1;
  }
  if (!args.output.empty()) out.stream = out.file.stream;
  // A full disk or a closed pipe must not pass for a complete result.
  const OutputSink sink = [&out](std::string_view chunk) {
    if (out.written) {
      out.written = std::fwrite(chunk.data(), 1, chunk.size(), out.stream) == chunk.size();
    }
  };
  int status = 0;
  try {
    switch (args.format) {
      case Format::kText: WriteCallTreeText(first, sink, args.text); break;
      case Format::kJson: WriteCallTreeJson(first, sink, &figures); break;
      case Format::kCallgrind:
        WriteCallgrind(first, sink, "calltree-print " CALLTREE_VERSION);
        break;
      case Format::kDot:
        switch (WriteDot(first, sink, args.dot)) {
          case DotResult::kWritten: break;
          case DotResult::kNoRoot:
            std::fprintf(stderr, "calltree-print: no function named %s\n", args.dot.root.c_str());
            status = 2;
            break;
          case DotResult::kNoLeaf:
            std::fprintf(stderr, "calltree-print: no function named %s\n", args.dot.leaf.c_str());
            status = 2;
            break;
        }
        break;
    }
  } catch (const std::bad_alloc&) {
    std::fputs("calltree-print: not enough memory for the output\n", stderr);
    status = 1;
  }
  ReleaseFunctionList(first);
  const bool flushed = std::fflush(out.stream) == 0 && out.written;
  const bool complete = status == 0 && flushed;
  if (!args.output.empty() && !CloseOutputFile(out.file, complete) && complete) {
    std::fprintf(stderr, "calltree-print: cannot write %s\n", args.output.c_str());
    return 1;
  }
  if (status == 0 && !flushed) {
    std::fputs("calltree-print: cannot write the result\n", stderr);
    return 1;
  }
  return status;
}
