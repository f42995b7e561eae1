// What OpenOutputFile and its companions need of the platform, one file per
// platform (output_file_posix.cpp, output_file_win32.cpp). Names are UTF-8;
// failures are errno values.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// What tells two names of one file apart from two files.
struct FileId {
  std::uint64_t device = 0;  // the file system (volume) holding it
  std::uint64_t file = 0;    // the file within it (inode, file index)
};

// The id of the regular file `name` leads to (through links); false when it
// names none.
bool IdentifyFile(const std::string& name, FileId& id);

// The id of the regular file on standard input; false when it is none.
bool IdentifyStandardInput(FileId& id);

// Why the existing file `name` may not be written (EISDIR for a folder), 0
// when it may or does not exist.
int WriteAccessError(const std::string& name);

// When `name` exists and is no regular file (a device, a FIFO), opens it for
// writing in binary mode; nullptr otherwise, with `error` 0 when it is a
// regular file or does not exist (so a temporary file is the way), or why it
// cannot be opened.
std::FILE* OpenUnlessRegular(const std::string& name, int& error);

// The file a symbolic link `name` leads to, through any chain of links, so
// that it is replaced and the link stays; `name` itself when it is no link.
std::string LinkTarget(const std::string& name);

// Creates `name`, which must not exist yet (EEXIST when it does), opens it for
// writing in binary mode and, until ForgetTemporaryFile, has a signal that
// ends the process (INT, TERM, HUP) remove it first.
std::FILE* CreateTemporaryFile(const std::string& name, int& error);

// The temporary file is moved or removed: signals no longer remove it.
void ForgetTemporaryFile();

// Gives the new file open in `stream` the permissions and owner of the
// existing regular file `from`, as far as the user may; false when its
// permissions could not be set.
bool TakeAttributes(std::FILE* stream, const std::string& from);

// Moves `from` over `to`, replacing any file there, in one step.
int MoveFileOver(const std::string& from, const std::string& to);

void RemoveFile(const std::string& name);

// This process's id, to keep the temporary names of two runs apart.
long ProcessId();
