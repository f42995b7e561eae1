// A runner for the browser tests: records what it is asked to run and
// answers from a script, writing a given report as the started program's
// output. The real one is tested with the runner.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "browser_state.h"

// The scripted runner, for a Browser made in a test.
ProgramRunner FakeProgramRunner();

struct RunCall {
  std::string program;                 // the path started
  std::vector<std::string> arguments;  // after the program's own name
  std::string output_path;             // "" for no redirection
  bool capture_errors;                 // whether standard error was to be collected
};

inline bool operator==(const RunCall& a, const RunCall& b) {
  return a.program == b.program && a.arguments == b.arguments && a.output_path == b.output_path &&
         a.capture_errors == b.capture_errors;
}

// The answer of the next run_command call. With result 1 and an output path
// the file is created anew holding `output`; with result 0 the program did
// not start ("CreateProcess failed.") and no file is touched. A started program without redirection
// (a run of the profiled program) writes a new gmon.out into the current directory.
void ScriptRunCommand(int result, std::string output = "");
// The next call is a program that starts and ends with `exit_code`, writing
// `errors` to its (captured) standard error; `writes_profile` as above.
void ScriptEndedRun(std::uint32_t exit_code, std::string errors, bool writes_profile = true,
                    std::string output = "");
// The next call is a program that starts and ends but writes no gmon.out,
// as one that crashed or was not built with -pg.
void ScriptProgramWithoutProfile();
// The next call is a program that never ends: it runs, asking keep_running
// again and again, until that answers false.
void ScriptProgramThatNeverEnds();

// Calls since the last ResetFakeRunCommand, oldest first. Unscripted calls
// answer 1 and write an empty output file.
const std::vector<RunCall>& RunCalls();
// Forgets calls and script; the helper "gprof" is "/usr/bin/gprof" again.
void ResetFakeRunCommand();
// Where the helper "gprof" is found from now on ("" for not found).
void ScriptHelperProgram(std::string path);
