// Helpers for the edge-input and scale tests: temporary files, running
// calltree-print as a child process, owning a function list.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "function_list.h"

// Releases a function list silently (no "Dropping" lines).
struct SilentRelease {
  void operator()(FunctionElement* first) const { ReleaseFunctionList(first); }
};
using OwnedList = std::unique_ptr<FunctionElement, SilentRelease>;

// The elements of a list, in list order.
std::vector<const FunctionElement*> Elements(const FunctionElement* first);

// The bytes of a file, or "" when it cannot be read.
std::string FileBytes(const std::string& path);

// A fresh folder under $TMPDIR (or /tmp), removed with its files at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes `bytes` to the file `name` in the folder; returns its path.
  std::string Write(const std::string& name, std::string_view bytes) const;

 private:
  std::string path_;
};

struct ProgramResult {
  int exit_status = -1;  // the exit status, or -1 when the program did not exit normally
  std::string out;       // everything written to standard output
  std::string err;       // everything written to standard error
};

// Runs `program` with `args` and empty standard input.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args);

// Turns the reader's notes ("Dropping ...") off for the rest of the test
// program, so the test log shows only the tests.
void QuietDiagnostics();
