// Opening a report file, and telling afterwards whether the file changed while
// it was read: the reader notes a regular file's size and last-write time as
// its read begins and compares them with what it read and what the file is at
// the end. Pipes, FIFOs and devices have no size to compare.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Opens `path` for reading in binary mode, the name taken as UTF-8 (as wide
// characters on Windows); nullptr when it cannot be opened, and then, given
// `reason`, why, in words for the user: "no such file", "it is a folder",
// "permission denied", "it is in use by another program" (another program
// holds it without sharing, on Windows) or the system's own text. A folder
// never opens. Given `error`, also why as an errno value (EISDIR for a
// folder), for the command line's strerror texts; 0 where the system's
// code has none (a file in use by another program on Windows).
std::FILE* OpenReport(const char* path, std::string* reason = nullptr, int* error = nullptr);
// The reason of a file that is not there.
inline constexpr const char* kNoSuchFileReason = "no such file";

// The system's text for the error number `error` (errno) in the words above.
std::string ErrnoReason(int error);

// What a report file was as its read began.
struct FileSnapshot {
  bool regular = false;       // a regular file: the others have no size to check
  std::uint64_t size = 0;     // in bytes
  std::int64_t modified = 0;  // the last-write time, in the system's finest units
};

// The state of the file open as `stream`; not `regular` for anything else
// (standard input from a pipe, a FIFO, a device) or when it cannot be told.
FileSnapshot SnapshotOf(std::FILE* stream);

// Whether a read of `bytes_read` bytes from a file noted as `before` and found
// as `after` at the end saw the file change: the read ended early (fewer
// bytes than noted), or its size or last-write time moved meanwhile. Never
// for a file that was not regular.
bool ChangedWhileRead(const FileSnapshot& before, std::uint64_t bytes_read,
                      const FileSnapshot& after);
