// Writing a result to a named file (-o FILE) as a user of the shell's `>`
// expects, without leaving a half-written file under that name where that can
// be helped:
// - FILE naming one of the program's own open streams (/dev/stdout,
//   /dev/stderr, /dev/fd/N, /proc/self/fd/N, a link to one, or the very file
//   standard output or error is) is written into that stream, as `>` and tee
//   write there: after what the shell wrote, the stream's offset and append
//   mode kept;
// - anything else that exists and is no regular file (a device such as
//   /dev/null, a FIFO, a terminal; NUL or CON on Windows) is written into;
// - a regular file, or a name not taken yet, gets a temporary file beside it
//   that replaces it only once written and closed whole, with the old file's
//   permissions and owner; through a symbolic link the link's target is
//   replaced and the link stays;
// - where no such replacement can be made, or it would not be what `>` leaves
//   (a folder the user may not write, someone else's file, a file of more than
//   one hard link, a special file such as /proc/self/comm), FILE is written in
//   place, as `>` does: emptied and written once the report has been read.
// Whether FILE can be written is found out before the report is read; where
// FILE leads is decided then and checked once more right before FILE is
// replaced or emptied, so a FILE that became the report meanwhile is refused.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// What tells two names of one file apart from two files.
struct FileId {
  std::uint64_t device = 0;  // the file system (volume) holding it
  std::uint64_t file = 0;    // the file within it (inode, file index)
};

enum class OutputWay : std::uint8_t {
  kStream,   // into one of the process's own open streams
  kDevice,   // into a device, FIFO or terminal
  kReplace,  // a temporary file beside the target replaces it
  kInPlace,  // the target itself, emptied once the report is read
};

struct OutputFile {
  OutputWay way = OutputWay::kReplace;
  std::FILE* stream = nullptr;  // open for writing in binary mode
  std::string path;             // FILE as given (UTF-8)
  std::string target;           // the file FILE leads to, through its links
  std::string temporary;        // kReplace: the temporary file's name
  std::vector<FileId> reports;  // the reports being read, which FILE must never be
  std::uint64_t written = 0;    // kReplace: the bytes handed to the stream (NoteWrite)
  std::uint64_t room = 0;       // kReplace: the bytes the file system set aside for it
  bool room_refused = false;    // kReplace: the system set none aside
};

enum class OutputStatus : std::uint8_t {
  kReady,
  kCannotWrite,  // `error` says why, as `>` would find it
  kIsReport,     // FILE is a report being read, by another name or the same
  kChanged,      // FILE was moved or replaced by another file while the report was read
};

// Before the reports are read: decides how FILE (`path`, UTF-8) is written
// and makes sure it can be (opens the stream or device, creates the temporary
// file, or opens FILE without emptying it), so a run that would fail or
// destroy its input stops first. `reports` are the reports' names, nullptr
// for standard input. On any status but kReady nothing is left open.
OutputStatus PrepareOutputFile(const std::string& path, const std::vector<const char*>& reports,
                               OutputFile& file, int& error);

// Once the reports are read whole: for kInPlace opens FILE, refuses it when it
// became a report, and empties it; `file.stream` then takes the result.
OutputStatus OpenOutputStream(OutputFile& file, int& error);

// Before `bytes` more are written into the stream: for kReplace, has the
// file system set aside room for them and more ahead, in steps that grow
// with the output (up to 64 MiB), where it can; what is left over is given
// back when the file is closed. A large result is then written faster and
// replaces FILE without first being written out to disk. Nothing for the
// other ways.
void NoteWrite(OutputFile& file, std::size_t bytes);

// Closes the stream. When `keep` and the close succeeds, a temporary file
// replaces its target once FILE is found to lead there still and not to a
// report; otherwise the temporary is removed. kReady, or when `keep` why the
// result did not reach FILE.
OutputStatus CloseOutputFile(OutputFile& file, bool keep, int& error);

// Has a write past the file size limit (ulimit -f) fail with EFBIG rather
// than end the process with SIGXFSZ, so the run can say what went wrong.
// Nothing to do on Windows.
void IgnoreFileSizeSignal();
