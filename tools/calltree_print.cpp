// calltree-print [--json] REPORT: prints the call tree of a gprof report.
// REPORT "-" reads standard input. The result goes to standard output, the
// reader's diagnostic lines to standard error.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "call_graph_reader.h"
#include "call_tree_format.h"
#include "diagnostics.h"

namespace {

int Usage() {
  std::fputs("usage: calltree-print [--json] REPORT   (REPORT - reads standard input)\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool json = false;
  const char* report = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--json") == 0 && !json) {
      json = true;
    } else if (!report && (std::strcmp(argv[i], "-") == 0 || argv[i][0] != '-')) {
      report = argv[i];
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
  FunctionElement* first = std::strcmp(report, "-") == 0
                               ? ReadCallGraphStream(stdin, "standard input")
                               : ReadCallGraph(report);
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
