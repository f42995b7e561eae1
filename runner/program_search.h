// Where Run looks for a helper program (gprof): the folder of the running
// executable, then the absolute folders of PATH, never the current directory.
// The current directory follows the open-file dialog into whatever folder
// the user browsed, so a program found there could be anyone's.
#pragma once

#include <functional>
#include <string>

// How a platform writes its paths and its PATH list.
struct PathRules {
  char list_separator;    // between the folders of PATH: ';' or ':'
  char folder_separator;  // put between a folder and a file name: '\\' or '/'
  bool windows;           // absolute paths are "X:\..." or "\\server\..." (else "/...")
};

// The first of `own_folder` and the folders of `path_list` that holds a
// program `file_name`, as `is_program` tells, joined into one path; "" when
// none does. Empty and relative folders (".", "bin", "\tools" on Windows,
// which depends on the current drive) are skipped; Windows folders may be in
// double quotes.
std::string FindProgramIn(const std::string& own_folder, const std::string& path_list,
                          const std::string& file_name, const PathRules& rules,
                          const std::function<bool(const std::string&)>& is_program);
