// Writes syntactically real GNU gprof reports of any size, for scale tests,
// benchmarks and fuzz seeds. The call graph behind a report is made up but
// consistent: every arc appears as a child line in its caller's entry and as
// a parent line in its callee's entry, totals are the sums of the arcs,
// recursion shows as "a+b" with lone self-call lines, cycles have their
// "<cycle N as a whole>" entry and lone lines between members, a few hub
// functions have thousands of callers and one dispatcher thousands of
// children. Names are C++-length (some of several hundred characters),
// with blanks, brackets, "[clone ...]" and "[abi:cxx11]" among them.
// The same options and seed give the same bytes on every platform.
// A variant (ReportOptions::variant) is the same program after a change.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

struct ReportOptions {
  std::uint64_t seed = 1;           // everything random derives from it
  std::int32_t functions = 1000;    // functions with an entry of their own
  std::int32_t hub_callers = 3000;  // callers of each hub function (at most functions - 1)
  std::int32_t fan_out = 2000;      // children of the dispatcher function
  bool brief = false;               // like gprof -b: no explanation texts
  bool crlf = false;                // "\r\n" line ends, as MinGW's gprof writes them
  // 0: the report of the seed. Another number: the same program after a
  // change, a report to compare with the seed's: the same names and arcs,
  // but about one function in ten takes twice or half the time, one in fifty
  // is called twice as often, and one in a thousand is renamed ("renamed_"
  // before its name) or gone (no entry, no lines, no index item). Main, the
  // dispatcher, the hubs and cycle members are never renamed or dropped.
  std::uint64_t variant = 0;
};

// What a reader should find in the report.
struct ReportSummary {
  std::int64_t entries = 0;       // call-graph entries: functions and cycles as a whole
  std::int64_t cycles = 0;        // "<cycle N as a whole>" entries
  std::int64_t parent_lines = 0;  // lines above a primary line that name a function
  std::int64_t child_lines = 0;   // lines below a primary line (cycle members included)
  std::int64_t max_parents = 0;   // the most parent lines of one entry
  std::int64_t max_children = 0;  // the most child lines of one entry
  std::int64_t lines = 0;         // lines in the whole report
  std::int64_t bytes = 0;         // bytes in the whole report
};

// Receives the report in pieces of about a megabyte, in order.
using ReportSink = std::function<void(std::string_view)>;

ReportSummary WriteReport(const ReportOptions& options, const ReportSink& sink);

// The number of functions that makes a report of about `bytes` bytes (or,
// when `bytes` is 0, about `lines` lines) with the other options as given.
std::int32_t FunctionsForSize(const ReportOptions& options, std::int64_t bytes, std::int64_t lines);
