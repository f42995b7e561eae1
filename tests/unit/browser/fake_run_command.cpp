#include "fake_run_command.h"

#include <deque>
#include <fstream>

#include "run_command.h"

namespace {

// A never-ending program gives up after this many questions, so a test
// that forgets to stop it fails instead of hanging.
constexpr int kNeverEndingLimit = 1000;

struct ScriptedRun {
  int result = 1;               // 0: the program did not start
  std::string output;           // what it writes into the output file
  bool writes_profile = true;   // whether a program run writes gmon.out
  std::uint32_t exit_code = 0;  // its exit status
  std::string errors;           // its standard error
  bool never_ends = false;      // runs until keep_running answers false
};

struct FakeRunner {
  std::deque<ScriptedRun> script;
  std::vector<RunCall> calls;
  std::size_t profiles_written = 0;  // each gmon.out one byte longer than the last
  std::string helper = "/usr/bin/gprof";
};

FakeRunner& Runner() {
  static FakeRunner runner;
  return runner;
}

}  // namespace

void ScriptRunCommand(int result, std::string output) {
  ScriptedRun run;
  run.result = result;
  run.output = std::move(output);
  Runner().script.push_back(std::move(run));
}

void ScriptEndedRun(std::uint32_t exit_code, std::string errors, bool writes_profile,
                    std::string output) {
  ScriptedRun run;
  run.exit_code = exit_code;
  run.errors = std::move(errors);
  run.writes_profile = writes_profile;
  run.output = std::move(output);
  Runner().script.push_back(std::move(run));
}

void ScriptProgramWithoutProfile() { ScriptEndedRun(0, "", false); }

void ScriptProgramThatNeverEnds() {
  ScriptedRun run;
  run.never_ends = true;
  Runner().script.push_back(std::move(run));
}

const std::vector<RunCall>& RunCalls() { return Runner().calls; }

void ResetFakeRunCommand() {
  Runner().script.clear();
  Runner().calls.clear();
  Runner().helper = "/usr/bin/gprof";
}

void ScriptHelperProgram(std::string path) { Runner().helper = std::move(path); }

namespace {

std::string FindScriptedHelper(const std::string& name) {
  return name == "gprof" ? Runner().helper : "";
}

RunResult RunScripted(const RunRequest& request) {
  FakeRunner& runner = Runner();
  runner.calls.push_back(
      {request.program, request.arguments, request.output_path, request.capture_errors});
  ScriptedRun run;
  if (!runner.script.empty()) {
    run = std::move(runner.script.front());
    runner.script.pop_front();
  }
  RunResult result;
  if (run.result == 0) {
    result.failure = "CreateProcess failed.";
    return result;
  }
  if (!request.output_path.empty()) {
    std::ofstream(request.output_path, std::ios::binary | std::ios::trunc) << run.output;
  }
  if (run.never_ends) {
    for (int asked = 0; asked < kNeverEndingLimit; ++asked) {
      if (request.keep_running && !request.keep_running()) {
        result.status = RunStatus::kStopped;
        return result;
      }
    }
  }
  if (request.output_path.empty() && run.writes_profile) {
    std::ofstream("gmon.out", std::ios::binary | std::ios::trunc)
        << std::string(++runner.profiles_written, 'g');
  }
  // Like a real run, keep_running is asked at least once on the way.
  if (request.keep_running) request.keep_running();
  result.status = RunStatus::kEnded;
  result.exit_code = run.exit_code;
  if (request.capture_errors) result.errors = run.errors;
  return result;
}

}  // namespace

ProgramRunner FakeProgramRunner() { return {RunScripted, FindScriptedHelper}; }
