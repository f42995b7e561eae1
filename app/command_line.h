// What start-up reads from its surroundings: the arguments that the runtime
// split (and wildcard-expanded) from the command line, and whether a named
// file can be read.
#pragma once

#include <string>
#include <vector>

// The arguments after the program's own name, in UTF-8.
std::vector<std::string> ProgramArguments();

// Whether something is at `path` (UTF-8): a report that opens, and also one
// that is there but cannot be read (a folder, a file another program holds),
// which the reader then explains. False only for a file that is not there.
bool FileExists(const char* path);

// What the arguments after the program's own name ask for:
// `calltree.exe [REPORT]` or `calltree.exe --base BASE REPORT`.
struct StartUpRequest {
  bool usage = false;      // they fit neither form: show the usage, read nothing
  std::string unexpected;  // with `usage`: the first argument past either form, if any
  bool compare = false;    // --base BASE REPORT
  std::string base_path;   // BASE, or "" without --base
  std::string path;        // REPORT, or "" for none
};
StartUpRequest ReadStartUpArguments(const std::vector<std::string>& arguments);
