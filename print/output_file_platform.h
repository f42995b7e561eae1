// What PrepareOutputFile and its companions need of the platform, one file
// per platform (output_file_posix.cpp, output_file_win32.cpp). Names are
// UTF-8; failures are errno values.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "output_file.h"

// The id of the regular file `name` leads to (through links); false when it
// names none.
bool IdentifyFile(const std::string& name, FileId& id);

// The id of the regular file on standard input; false when it is none.
bool IdentifyStandardInput(FileId& id);

// The number of the process's own open stream (1 standard output, 2 standard
// error, another descriptor N) that `name` names, directly or through links;
// -1 for none. A stream named that is not open is still its number.
int StandardStreamNamed(const std::string& name);

// A new stream over a duplicate of stream `number`, which stays open;
// nullptr with `error` when there is none to write.
std::FILE* OpenStandardStream(int number, int& error);

// The file the symbolic link `name` leads to, through any chain of links, so
// that it is replaced and the link stays; `name` itself when it is no link.
// 0, or ELOOP for links that lead round in a loop.
int FindLinkTarget(const std::string& name, std::string& target);

// When `name` exists and is no regular file (a device, a FIFO), opens it for
// writing in binary mode; nullptr otherwise, with `error` 0 when it is a
// regular file or does not exist, or why it cannot be opened (EISDIR for a
// folder).
std::FILE* OpenUnlessRegular(const std::string& name, int& error);

// Whether `name` is an existing regular file; if so, `in_place` tells
// whether a new file put in its place would lose what `>` keeps: another
// hard link's view of it, or its owner (a user other than root cannot give a
// file away; a sticky folder such as /tmp refuses the move too).
bool ExamineRegularFile(const std::string& name, bool& in_place);

// Opens the existing `name` for writing without emptying it (a FIFO with no
// reader refuses rather than waits); `regular` and `id` say what it is.
// nullptr with `error` when it cannot be written.
std::FILE* OpenExisting(const std::string& name, bool& regular, FileId& id, int& error);

// Empties the regular file open as `stream`, unless it already reads as
// empty (a special file such as /proc/self/comm cannot be cut). 0 or why not.
int EmptyFile(std::FILE* stream);

// Has the file system set aside `bytes` of room from `from` on in the new
// file open as `stream`, its size kept: the blocks a buffered write would
// find page by page are found once, and a file put in place of another by
// MoveFileOver is not written out to disk first (ext4 does so with a file
// whose blocks are not found yet). False where the system cannot; nothing
// is then changed.
bool SetAsideRoom(std::FILE* stream, std::uint64_t from, std::uint64_t bytes);

// Gives back the room SetAsideRoom set aside past the end of what was
// written into `stream`, whose buffer is flushed first.
void GiveBackRoom(std::FILE* stream);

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
