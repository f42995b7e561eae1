// A gprof report hostile to the matching of same-name functions: two files,
// a and b, each with a chain of `levels` static functions, "step_1" calling
// "step_2" and so on, "part_a" calling file a's step_1 and "part_b" file
// b's. Each name but the parts' is held by two statics, told apart only by
// the pairs their callers are in, level after level, and the entries are
// listed deepest first, against the order in which they can be told apart.
// File a's statics take 0.01 s each and file b's 0.02 s, so a static paired
// with the other file's shows as changed.
#pragma once

#include <cstdint>
#include <string>

// The report; with `b_first` file b's entries come before file a's at each
// level (other indices, the same program).
std::string StaticChainReport(std::int32_t levels, bool b_first = false);
