// The reports the estimate tests read: every report gprof wrote that the
// repository holds (the examples, the fixtures, the real programs), and a
// way to write small ones in the test.
#pragma once

#include <string>
#include <vector>

#include "call_graph.h"

// The gprof-written reports, by path: examples/ and tests/fixtures/ (the
// hand-made ones of tests/fixtures/regressions, cli/large-counts.txt,
// cli/arc-time-not-a-number.txt and diff/crafted-* left out: gprof wrote
// none of them), the unpacked diff fixtures and the
// real programs. Sorted, so a failure names the same file every run.
std::vector<std::string> GprofReports();

// The report at `path`, its notes kept out of the test log.
CallGraph ReadReport(const std::string& path);

// A report of the entries `body` holds (primary, parent and child lines and
// separators).
CallGraph ReportText(const std::string& body);
