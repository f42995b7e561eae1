// What OpenOutputFile and CloseOutputFile need of the platform, one file per
// platform (output_file_posix.cpp, output_file_win32.cpp). Names are UTF-8.
#pragma once

#include <cstdio>
#include <string>

// Creates `name`, which must not exist yet, and opens it for writing in binary
// mode; nullptr when it cannot, with `exists` telling whether the name was
// taken already.
std::FILE* CreateNewFile(const std::string& name, bool& exists);

// Moves `from` over `to`, replacing any file there, in one step.
bool MoveFileOver(const std::string& from, const std::string& to);

void RemoveFile(const std::string& name);

// This process's id, to keep the temporary names of two runs apart.
long ProcessId();
