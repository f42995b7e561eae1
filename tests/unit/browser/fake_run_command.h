// A RunCommand for the browser tests: records what it is asked to run and
// answers from a script, writing a given report as the started program's
// output. The real one is tested with the runner.
#pragma once

#include <string>
#include <vector>

struct RunCall {
  std::string command_line;  // as RunCommand received it
  std::string output_path;   // "" for no redirection
};

inline bool operator==(const RunCall& a, const RunCall& b) {
  return a.command_line == b.command_line && a.output_path == b.output_path;
}

// The answer of the next RunCommand call. With result 1 and an output path
// the file is created anew holding `output`; with result 0 no file is
// touched, as when the output file could not be created.
// A started program without redirection (a run of the profiled program)
// writes a new gmon.out into the current directory.
void ScriptRunCommand(int result, std::string output = "");
// The next call is a program that starts and ends but writes no gmon.out,
// as one that crashed or was not built with -pg.
void ScriptProgramWithoutProfile();

// Calls since the last ResetFakeRunCommand, oldest first. Unscripted calls
// answer 1 and write an empty output file.
const std::vector<RunCall>& RunCalls();
void ResetFakeRunCommand();
