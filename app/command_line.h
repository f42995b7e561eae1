// What start-up reads from its surroundings: the arguments that the runtime
// split (and wildcard-expanded) from the command line, and whether a named
// file can be read.
#pragma once

#include <string>

// The argument at `position` (0 is the program itself) in UTF-8, or "" when
// there are no more than `position` arguments.
std::string GetArgument(int position);

// Whether something is at `path` (UTF-8): a report that opens, and also one
// that is there but cannot be read (a folder, a file another program holds),
// which the reader then explains. False only for a file that is not there.
bool FileExists(const char* path);
