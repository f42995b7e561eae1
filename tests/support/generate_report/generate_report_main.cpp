// generate-report: writes a made-up but syntactically real gprof report.
//
//   generate-report [--seed N] [--functions N | --lines N | --bytes N[K|M|G]]
//                   [--hub-callers N] [--fan-out N] [--brief] [--crlf]
//                   [--variant N] [--summary] [-o FILE]
//   generate-report --static-chain N [--variant N] [-o FILE]
//
// The report goes to FILE or standard output; --summary writes what a reader
// should find (entries, arcs, lines, bytes) to standard error. --variant N
// (N > 0) writes the same program after a change, to compare with the
// report the other options make without it (see ReportOptions::variant);
// --bytes and --lines then count the functions as for that report.
// --static-chain N writes two files' chains of N statics of one name per
// level instead (static_chain.h); a variant lists file b's first.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "report_generator.h"
#include "static_chain.h"

namespace {

int Usage() {
  std::fputs(
      "usage: generate-report [--seed N] [--functions N | --lines N | --bytes N[K|M|G]]\n"
      "                       [--hub-callers N] [--fan-out N] [--brief] [--crlf]\n"
      "                       [--variant N] [--summary] [-o FILE]\n"
      "       generate-report --static-chain N [--variant N] [-o FILE]\n",
      stderr);
  return 2;
}

// A non-negative decimal number with an optional K, M or G (powers of 1024).
bool ParseSize(const char* text, std::int64_t& value) {
  errno = 0;
  char* end = nullptr;
  const long long number = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || number < 0) return false;
  std::int64_t scale = 1;
  if (*end == 'K' || *end == 'k') scale = 1LL << 10;
  if (*end == 'M' || *end == 'm') scale = 1LL << 20;
  if (*end == 'G' || *end == 'g') scale = 1LL << 30;
  if (scale != 1) ++end;
  if (*end != '\0' || number > INT64_MAX / scale) return false;
  value = number * scale;
  return true;
}

bool ParseCount(const char* text, std::int32_t& value) {
  std::int64_t number = 0;
  if (!ParseSize(text, number) || number > INT32_MAX) return false;
  value = static_cast<std::int32_t>(number);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  ReportOptions options;
  std::int64_t bytes = 0;
  std::int64_t lines = 0;
  bool functions_given = false;
  bool summary = false;
  std::int32_t chain_levels = -1;
  const char* output = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = true;
    if (arg == "--brief") {
      options.brief = true;
    } else if (arg == "--crlf") {
      options.crlf = true;
    } else if (arg == "--summary") {
      summary = true;
    } else if (!value) {
      return Usage();
    } else {
      ++i;
      std::int64_t seed = 0;
      if (arg == "--seed") {
        ok = ParseSize(value, seed);
        options.seed = static_cast<std::uint64_t>(seed);
      } else if (arg == "--variant") {
        std::int64_t variant = 0;
        ok = ParseSize(value, variant);
        options.variant = static_cast<std::uint64_t>(variant);
      } else if (arg == "--functions") {
        ok = ParseCount(value, options.functions);
        functions_given = true;
      } else if (arg == "--lines") {
        ok = ParseSize(value, lines);
      } else if (arg == "--bytes") {
        ok = ParseSize(value, bytes);
      } else if (arg == "--hub-callers") {
        ok = ParseCount(value, options.hub_callers);
      } else if (arg == "--fan-out") {
        ok = ParseCount(value, options.fan_out);
      } else if (arg == "--static-chain") {
        ok = ParseCount(value, chain_levels);
      } else if (arg == "-o") {
        output = value;
      } else {
        ok = false;
      }
    }
    if (!ok) return Usage();
  }
  if (functions_given + (bytes > 0) + (lines > 0) > 1) return Usage();
  if (bytes > 0 || lines > 0) options.functions = FunctionsForSize(options, bytes, lines);

  std::FILE* out = output ? std::fopen(output, "wb") : stdout;
  if (!out) {
    std::fprintf(stderr, "generate-report: cannot write %s: %s\n", output, std::strerror(errno));
    return 1;
  }
  bool failed = false;
  if (chain_levels >= 0) {
    const std::string report = StaticChainReport(chain_levels, options.variant != 0);
    failed = std::fwrite(report.data(), 1, report.size(), out) != report.size();
    if (std::fflush(out) != 0) failed = true;
    if (output && std::fclose(out) != 0) failed = true;
    if (failed) std::fprintf(stderr, "generate-report: write failed\n");
    return failed ? 1 : 0;
  }
  const ReportSummary result = WriteReport(options, [&](std::string_view piece) {
    if (!failed && std::fwrite(piece.data(), 1, piece.size(), out) != piece.size()) failed = true;
  });
  if (std::fflush(out) != 0) failed = true;
  if (output && std::fclose(out) != 0) failed = true;
  if (failed) {
    std::fprintf(stderr, "generate-report: write failed\n");
    return 1;
  }
  if (summary) {
    std::fprintf(stderr,
                 "functions %" PRId32 "\nentries %" PRId64 "\ncycles %" PRId64
                 "\nparent_lines %" PRId64 "\nchild_lines %" PRId64 "\nmax_parents %" PRId64
                 "\nmax_children %" PRId64 "\nlines %" PRId64 "\nbytes %" PRId64 "\n",
                 options.functions, result.entries, result.cycles, result.parent_lines,
                 result.child_lines, result.max_parents, result.max_children, result.lines,
                 result.bytes);
  }
  return 0;
}
