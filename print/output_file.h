// Writing a result to a named file (-o FILE) as a user of the shell's `>`
// expects, without ever leaving a half-written file under that name:
// - a regular file, or a name not taken yet, gets a new temporary file beside
//   it that replaces it only once written and closed whole, with the old
//   file's permissions and owner; through a symbolic link the link's target is
//   replaced and the link stays;
// - anything else that exists (a device such as /dev/null, a FIFO, a
//   terminal; NUL or CON on Windows) is written straight into.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct OutputFile {
  std::FILE* stream = nullptr;  // open for writing in binary mode: the temporary, or FILE itself
  std::string temporary;        // the temporary's name (UTF-8); "" when writing straight into FILE
  std::string target;           // the file the temporary replaces: FILE, or its link's target
};

enum class OutputCheck : std::uint8_t {
  kWritable,
  kNotWritable,  // FILE exists and may not be written (read-only), as `>` would find
  kIsReport,     // FILE is the report being read, by another name or the same
};

// Looks at `path` (UTF-8) before the report is read, so a run that would fail
// or destroy its input stops first. `report` is the report's name, nullptr for
// standard input. For kNotWritable `error` is the errno value that says why.
OutputCheck CheckOutputFile(const std::string& path, const char* report, int& error);

// Opens `path` for the result: straight when it is no regular file, else a
// new temporary file beside it (or beside its link's target). 0, or the errno
// value that says why it cannot be written.
int OpenOutputFile(const std::string& path, OutputFile& file);

// Closes the stream and, when `keep` and the close succeeds, moves the
// temporary over its target; otherwise removes the temporary. 0, or when
// `keep` the errno value that says why the result did not reach the file.
int CloseOutputFile(OutputFile& file, bool keep);

// Has a write past the file size limit (ulimit -f) fail with EFBIG rather
// than end the process with SIGXFSZ, so the run can say what went wrong.
// Nothing to do on Windows.
void IgnoreFileSizeSignal();
