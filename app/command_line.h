// What start-up reads from its surroundings: the arguments that the runtime
// split (and wildcard-expanded) from the command line, and whether a named
// file can be read.
#pragma once

// The argument at `position` (0 is the program itself), or nullptr when there
// are no more than `position` arguments.
const char* GetArgument(int position);

// Whether `path` opens for reading in text mode. A directory does not.
bool FileExists(const char* path);
