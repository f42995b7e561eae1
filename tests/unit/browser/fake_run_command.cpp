#include "fake_run_command.h"

#include <deque>
#include <fstream>

#include "run_command.h"

namespace {

struct ScriptedRun {
  int result;                  // what RunCommand answers
  std::string output;          // what it writes into the output file
  bool writes_profile = true;  // whether a program run writes gmon.out
};

struct FakeRunner {
  std::deque<ScriptedRun> script;
  std::vector<RunCall> calls;
  std::size_t profiles_written = 0;  // each gmon.out one byte longer than the last
};

FakeRunner& Runner() {
  static FakeRunner runner;
  return runner;
}

}  // namespace

void ScriptRunCommand(int result, std::string output) {
  Runner().script.push_back({result, std::move(output)});
}

void ScriptProgramWithoutProfile() { Runner().script.push_back({1, "", false}); }

const std::vector<RunCall>& RunCalls() { return Runner().calls; }

void ResetFakeRunCommand() {
  Runner().script.clear();
  Runner().calls.clear();
}

int RunCommand(const std::string& command_line, const std::string& output_path) {
  FakeRunner& runner = Runner();
  runner.calls.push_back({command_line, output_path});
  ScriptedRun run{1, ""};
  if (!runner.script.empty()) {
    run = std::move(runner.script.front());
    runner.script.pop_front();
  }
  if (run.result != 0 && !output_path.empty()) {
    std::ofstream(output_path, std::ios::binary | std::ios::trunc) << run.output;
  }
  if (run.result != 0 && output_path.empty() && run.writes_profile) {
    std::ofstream("gmon.out", std::ios::binary | std::ios::trunc)
        << std::string(++runner.profiles_written, 'g');
  }
  return run.result;
}
