// RunCommand: starts a program from a command line, optionally with its
// standard output written to a file, and waits until it has ended.
// run_command_win32.cpp uses CreateProcessA; run_command_posix.cpp uses
// posix_spawn and waitpid with the same contract.
#pragma once

#include <string>

// Starts `command_line` (its first word names the program, found by the
// platform's program search) and waits for it without a time limit.
// When `output_path` is not empty, the file is created anew (an existing one
// is emptied) and becomes the program's standard output.
// Returns 1 when the program was started and has ended, 0 when it could not
// be started; failures are shown with ShowMessage.
int RunCommand(const std::string& command_line, const std::string& output_path);
