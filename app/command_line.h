// What start-up reads from its surroundings: the arguments that the runtime
// split (and wildcard-expanded) from the command line, and whether a named
// file can be read.
#pragma once

#include <string>

// The argument at `position` (0 is the program itself) in UTF-8, or "" when
// there are no more than `position` arguments.
std::string GetArgument(int position);

// Whether `path` (UTF-8) opens for reading. A directory does not.
bool FileExists(const char* path);
