// RunCommand: starts a program by its path with arguments, optionally
// with its standard output written to a file and its standard error
// collected, and waits until it has ended or the caller stops it.
// run_command_win32.cpp uses CreateProcessW; run_command_posix.cpp uses
// posix_spawn and waitpid with the same contract.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct RunRequest {
  std::string program;  // path of the program file, started as it is, never searched for
  std::vector<std::string> arguments;  // what it receives after its own name (its path)
  std::string output_path;      // created anew as its standard output; "" for the caller's own
  bool capture_errors = false;  // its standard error goes to RunResult::errors, not the caller's
  // Called again and again while the program runs: under Win32 whenever
  // messages arrive for the thread's windows, and at least every 100 ms.
  // Answering false ends the program. Empty: wait without a time limit.
  std::function<bool()> keep_running;
};

enum class RunStatus {
  kNotStarted,  // the program could not be started; RunResult::failure says why
  kEnded,       // the program ended by itself, with exit_code
  kStopped,     // keep_running answered false and the program was ended
};

struct RunResult {
  RunStatus status = RunStatus::kNotStarted;
  std::uint32_t exit_code = 0;  // kEnded: its exit status (POSIX: 128 + N after signal N)
  std::string errors;           // what it wrote to standard error, when captured (the first 8 KiB)
  // kNotStarted: what went wrong, as a sentence for the user ("Can not create
  // PATH", "CreateProcess failed."); the caller shows it as an error.
  std::string failure;
};

RunResult RunCommand(const RunRequest& request);

// The full path of the helper program `name` ("gprof"; under Windows the file
// is NAME.exe) in the running executable's own folder, else in the first
// absolute folder of PATH that holds it; "" when none does. See
// program_search.h for why the current directory is never searched.
std::string FindHelperProgram(const std::string& name);
