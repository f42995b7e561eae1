// calltree-print [--json] REPORT: prints the call tree of a gprof report.
// REPORT "-" reads standard input. The result goes to standard output, the
// reader's diagnostic lines to standard error.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "call_graph_reader.h"
#include "call_tree_format.h"
#include "diagnostics.h"
#include "unicode_names.h"

namespace {

int Usage() {
  std::fputs("usage: calltree-print [--json] REPORT   (REPORT - reads standard input)\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // UTF-8, so a report named outside the ANSI code page opens on Windows.
  const std::vector<std::string> arguments = Utf8Arguments(argc, argv, false);
  bool json = false;
  const char* report = nullptr;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const char* argument = arguments[i].c_str();
    if (std::strcmp(argument, "--json") == 0 && !json) {
      json = true;
    } else if (!report && (std::strcmp(argument, "-") == 0 || argument[0] != '-')) {
      report = argument;
    } else {
      return Usage();
    }
  }
  if (!report) return Usage();

#ifdef _WIN32
  // The output is exact bytes (JSON or text with "\n" line ends); the report
  // on standard input may hold CRLF, which the reader handles itself.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  SetDiagnosticStream(stderr);
  const bool from_stdin = std::strcmp(report, "-") == 0;
  const ReadResult read =
      from_stdin ? LoadCallGraphStream(stdin, "standard input") : LoadCallGraph(report);
  if (read.status == ReadStatus::kNoCallGraph) {
    std::fprintf(stderr, "calltree-print: %s: no call graph found\n",
                 from_stdin ? "standard input" : report);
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
    if (json) {
      WriteCallTreeJson(first, to_stdout);
    } else {
      WriteCallTreeText(first, to_stdout);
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
