// calltree-print [OPTIONS] REPORT: prints the call tree of a gprof report.
// REPORT "-" reads standard input. The result goes to standard output, the
// reader's diagnostic lines to standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "call_graph_reader.h"
#include "call_tree_format.h"
#include "calltree_version.h"
#include "diagnostics.h"
#include "unicode_names.h"

namespace {

constexpr const char* kUsage =
    "usage: calltree-print [--json] [--sort time|self|calls|name] [--top N] REPORT"
    "   (REPORT - reads standard input)\n";

constexpr const char* kHelp =
    "Prints the call tree of a gprof report: each function with its time and\n"
    "calls, its callers and its callees.\n"
    "\n"
    "  --json          one JSON object: functions with their figures and arcs,\n"
    "                  the name table, the sample period and the flat profile\n"
    "  --sort KEY      order of the text output: time (self + children), self,\n"
    "                  calls or name; report order without it\n"
    "  --top N         only the N functions with the most total time (text)\n"
    "  --help          this text\n"
    "  --version       the version of calltree\n"
    "\n"
    "Exit status: 0 on success, 1 when the report cannot be read, 2 for a usage\n"
    "error, 3 when the file holds no call graph.\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

bool ParseSort(std::string_view word, TextSort& sort) {
  constexpr struct {
    std::string_view word;
    TextSort sort;
  } kKeys[] = {{"time", TextSort::kTime},
               {"self", TextSort::kSelf},
               {"calls", TextSort::kCalls},
               {"name", TextSort::kName}};
  for (const auto& key : kKeys) {
    if (word == key.word) {
      sort = key.sort;
      return true;
    }
  }
  return false;
}

bool ParseTop(const char* word, std::int32_t& top) {
  if (!word || *word < '0' || *word > '9') return false;
  char* end = nullptr;
  const long value = std::strtol(word, &end, 10);
  if (*end != '\0' || value < 0 || value > 2147483647L) return false;
  top = static_cast<std::int32_t>(value);
  return true;
}

struct Arguments {
  bool json = false;
  bool sorted = false;
  TextOptions text;
  const char* report = nullptr;
};

// false for a usage error.
bool ParseArguments(const std::vector<std::string>& argv, Arguments& args) {
  const std::size_t argc = argv.size();
  for (std::size_t i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--json" && !args.json) {
      args.json = true;
    } else if (word == "--sort" && !args.sorted && i + 1 < argc &&
               ParseSort(argv[i + 1], args.text.sort)) {
      args.sorted = true;
      ++i;
    } else if (word == "--top" && args.text.top < 0 && i + 1 < argc &&
               ParseTop(argv[i + 1].c_str(), args.text.top)) {
      ++i;
    } else if (!args.report && (word == "-" || word.front() != '-')) {
      args.report = argv[i].c_str();
    } else {
      return false;
    }
  }
  // The JSON output is the whole report in its own order.
  return args.report && !(args.json && (args.sorted || args.text.top >= 0));
}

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
  // A full disk or a closed pipe must not pass for a complete result.
  bool written = true;
  const OutputSink to_stdout = [&written](std::string_view chunk) {
    if (written) written = std::fwrite(chunk.data(), 1, chunk.size(), stdout) == chunk.size();
  };
  try {
    if (args.json) {
      WriteCallTreeJson(first, to_stdout, &figures);
    } else {
      WriteCallTreeText(first, to_stdout, args.text);
    }
  } catch (const std::bad_alloc&) {
    std::fputs("calltree-print: not enough memory for the output\n", stderr);
    return 1;
  }
  ReleaseFunctionList(first);
  if (std::fflush(stdout) != 0 || !written) {
    std::fputs("calltree-print: cannot write the result\n", stderr);
    return 1;
  }
  return 0;
}
