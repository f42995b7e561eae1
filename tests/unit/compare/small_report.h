// The reports of the comparison tests, written out in the tests: only their
// call-graph entries are given.
#pragma once

#include <string>

#include "call_graph_reader.h"

// A report of the entries `body` holds (primary, parent and child lines and
// separators) with a sample period of `sample` seconds.
inline CallGraph Report(const std::string& body, const char* sample = "0.01") {
  return ReadCallGraphText(std::string("Each sample counts as ") + sample +
                           " seconds.\n\nindex % time    self  children    called     name\n" +
                           body);
}
