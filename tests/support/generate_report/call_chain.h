// A gprof call graph of one chain of calls, f1 -> f2 -> ... -> fN, each
// function with 0.01 s of its own: the deepest tree a report can hold, for
// the tests that walks and writers never recurse as deep as it goes.
#pragma once

#include <cstdint>
#include <string>

// The entries (a primary line and its one child line each) and the closing
// separator, without the report's header: gprof's fields, with blanks
// enough to tell them apart, as the reader reads by structure.
std::string CallChainEntries(std::int32_t length);
