// RunCommand on POSIX, with small shell scripts as the started programs.
#include "run_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_line_words.h"
#include "program_search.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Writes an executable shell script.
void WriteScript(const fs::path& path, const std::string& body) {
  WriteFile(path, "#!/bin/sh\n" + body);
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

RunResult RunProgram(const fs::path& program, const std::string& output_path,
                     const std::vector<std::string>& arguments = {}) {
  return RunCommand({program.string(), arguments, output_path, false, {}});
}

RunStatus RunOnce(const fs::path& program, const std::string& output_path,
                  const std::vector<std::string>& arguments = {}) {
  return RunProgram(program, output_path, arguments).status;
}

// Runs `program` with `arguments` and no redirection, with the process's
// standard output sent to `file`, where the program then writes.
RunStatus WithStandardOutputIn(const fs::path& file, const fs::path& program,
                               const std::vector<std::string>& arguments) {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(fd, STDOUT_FILENO);
  close(fd);
  const RunStatus result = RunOnce(program, "", arguments);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  return result;
}

// Each test runs in a fresh temporary directory, which is also its current
// directory, so a stray file shows up in a listing.
class RunCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "runner-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    previous_dir_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(previous_dir_);
    fs::remove_all(dir_);
  }

  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path dir_;
  fs::path previous_dir_;
};

TEST_F(RunCommandTest, RedirectionReplacesAnExistingFile) {
  const fs::path out = dir_ / "prof.log";
  WriteFile(out, std::string(4096, 'z'));
  const RunResult result = RunProgram("/usr/bin/printf", out.string(), {"report"});
  EXPECT_EQ(result.status, RunStatus::kEnded);
  EXPECT_EQ(result.failure, "");
  EXPECT_EQ(ReadFile(out), "report");
}

TEST_F(RunCommandTest, RedirectionCreatesTheFileAndKeepsStandardError) {
  const fs::path script = dir_ / "both-streams";
  WriteScript(script, "echo out\necho err >&2\n");
  const fs::path err = dir_ / "stderr.txt";
  // The child's standard error is the caller's own: send the caller's to a
  // file for the call.
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(err_fd, STDERR_FILENO);
  const RunStatus result = RunOnce(script, "out.txt");
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(err_fd);
  EXPECT_EQ(result, RunStatus::kEnded);
  EXPECT_EQ(ReadFile(dir_ / "out.txt"), "out\n");
  EXPECT_EQ(ReadFile(err), "err\n");
}

// A start that fails still leaves the output file created anew and empty,
// and the result says why.
TEST_F(RunCommandTest, FailedStartReportsAndEmptiesTheOutputFile) {
  WriteFile(dir_ / "not-executable", "echo never\n");
  // A bare name is not looked up on PATH: programs are started by their path.
  const char* const failing[] = {
      "sh", "calltree-no-such-program-here", "/no/such/dir/prog", "./not-executable", "",
  };
  for (const char* program : failing) {
    SCOPED_TRACE(std::string("program: [") + program + "]");
    const fs::path out = dir_ / "prof.log";
    WriteFile(out, "stale report\n");
    const RunResult result = RunProgram(program, out.string(), {"arg"});
    EXPECT_EQ(result.status, RunStatus::kNotStarted);
    EXPECT_EQ(result.failure, "CreateProcess failed.");
    EXPECT_EQ(ReadFile(out), "");
  }
}

TEST_F(RunCommandTest, FailedStartWithoutRedirectionTouchesNoFile) {
  const RunResult result = RunProgram("calltree-no-such-program-here", "");
  EXPECT_EQ(result.status, RunStatus::kNotStarted);
  EXPECT_EQ(result.failure, "CreateProcess failed.");
  EXPECT_TRUE(Listing().empty());
}

// Without redirection the program writes to the caller's own standard output
// and no file appears.
TEST_F(RunCommandTest, WithoutRedirectionOutputGoesToTheCallersStandardOutput) {
  const fs::path captured =
      fs::temp_directory_path() / ("runner-stdout-" + dir_.filename().string());
  EXPECT_EQ(WithStandardOutputIn(captured, "/usr/bin/printf", {"hello"}), RunStatus::kEnded);
  EXPECT_EQ(ReadFile(captured), "hello");
  fs::remove(captured);
  EXPECT_TRUE(Listing().empty());
}

// The caller's other descriptors are not handed to the program, with or
// without redirection; the output file reaches it as standard output only.
TEST_F(RunCommandTest, ProgramInheritsOnlyTheStandardDescriptors) {
  const int opened = open(dir_.c_str(), O_RDONLY | O_DIRECTORY);  // no O_CLOEXEC
  ASSERT_GE(opened, 0);
  const int leaky = 37;
  ASSERT_EQ(dup2(opened, leaky), leaky);
  close(opened);
  const fs::path plain_file =
      fs::temp_directory_path() / ("runner-fds-" + dir_.filename().string());
  const std::vector<std::string> list_fds = {"-l", "/proc/self/fd"};
  EXPECT_EQ(WithStandardOutputIn(plain_file, "/bin/ls", list_fds), RunStatus::kEnded);
  EXPECT_EQ(RunOnce("/bin/ls", "out.txt", list_fds), RunStatus::kEnded);
  close(leaky);

  auto count = [](const std::string& text, const std::string& part) {
    int found = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
      ++found;
    return found;
  };
  const std::string plain = ReadFile(plain_file);
  fs::remove(plain_file);
  const std::string redirected = ReadFile(dir_ / "out.txt");
  EXPECT_EQ(count(plain, " 37 -> "), 0) << plain;
  EXPECT_EQ(count(redirected, " 37 -> "), 0) << redirected;
  EXPECT_EQ(count(redirected, " 1 -> " + (dir_ / "out.txt").string()), 1) << redirected;
  EXPECT_EQ(count(redirected, "out.txt"), 1) << redirected;
}

// The caller is held until the program has ended, however long it takes,
// and learns its exit status.
TEST_F(RunCommandTest, WaitsForTheProgramToEndAndReturnsItsExitStatus) {
  const fs::path script = dir_ / "slow";
  WriteScript(script, "sleep 1\necho done > finished\nexit 3\n");
  const RunResult result = RunCommand({script.string(), {}, "out.txt", false, {}});
  EXPECT_EQ(result.status, RunStatus::kEnded);
  EXPECT_EQ(result.exit_code, 3u);
  EXPECT_EQ(ReadFile(dir_ / "finished"), "done\n");
  EXPECT_EQ(RunOnce(script, ""), RunStatus::kEnded);

  const fs::path killed = dir_ / "killed";
  WriteScript(killed, "kill -9 $$\n");
  EXPECT_EQ(RunCommand({killed.string(), {}, "", false, {}}).exit_code, 128u + 9u);
}

// Standard error, when captured, comes back in the result and no longer
// reaches the caller's; the output file still gets standard output only.
TEST_F(RunCommandTest, CapturedStandardErrorComesBackInTheResult) {
  const fs::path script = dir_ / "complains";
  WriteScript(script, "echo report\necho 'gmon.out: No such file or directory' >&2\nexit 1\n");
  const RunResult result = RunCommand({script.string(), {}, "out.txt", true, {}});
  EXPECT_EQ(result.status, RunStatus::kEnded);
  EXPECT_EQ(result.exit_code, 1u);
  EXPECT_EQ(result.errors, "gmon.out: No such file or directory\n");
  EXPECT_EQ(ReadFile(dir_ / "out.txt"), "report\n");
  EXPECT_EQ(Listing().size(), 2u) << "no file left behind for standard error";
}

// keep_running is asked while the program runs; answering false ends a
// program that would never end by itself.
TEST_F(RunCommandTest, AProgramThatNeverEndsIsStoppedWhenTheCallerSaysSo) {
  const fs::path script = dir_ / "forever";
  WriteScript(script, "echo $$ > pid\nexec sleep 100000\n");
  int asked = 0;
  RunRequest request{script.string(), {}, "", false, {}};
  request.keep_running = [&] { return ++asked < 20 || !fs::exists(dir_ / "pid"); };
  const RunResult result = RunCommand(request);
  EXPECT_EQ(result.status, RunStatus::kStopped);
  EXPECT_GE(asked, 20);
  const pid_t pid = std::stoi(ReadFile(dir_ / "pid"));
  EXPECT_EQ(kill(pid, 0), -1) << "the program is still there";
  EXPECT_EQ(errno, ESRCH);
}

// The program is the path given and gets its arguments whole: blanks,
// double quotes and trailing backslashes in them split nothing, and no decoy
// named by a part of the path runs.
TEST_F(RunCommandTest, ProgramIsStartedByItsPathWithItsArgumentsWhole) {
  fs::create_directory(dir_ / "dir with blanks");
  WriteScript(dir_ / "dir", "echo decoy > ran-decoy\n");
  WriteScript(dir_ / "x", "echo decoy > ran-decoy\n");
  const fs::path program = dir_ / "dir with blanks" / "prog";
  WriteScript(program, "for a in \"$@\"; do echo \"[$a]\"; done\n");
  const fs::path quote_decoy = dir_ / "x\" \"y";  // x" "y: quoted naively, the decoy x
  fs::create_directory(quote_decoy);
  WriteScript(quote_decoy / "prog", "for a in \"$@\"; do echo \"[$a]\"; done\n");
  const std::vector<std::string> arguments = {"p q", "r", "ends in\\", "a\"quote", "C:\\dir\\"};
  std::string expected;
  for (const std::string& argument : arguments) expected += "[" + argument + "]\n";
  for (const fs::path& path : {program, quote_decoy / "prog"}) {
    SCOPED_TRACE(path.string());
    EXPECT_EQ(RunOnce(path, "args.txt", arguments), RunStatus::kEnded);
    EXPECT_EQ(ReadFile(dir_ / "args.txt"), expected);
  }
  EXPECT_FALSE(fs::exists(dir_ / "ran-decoy"));
}

// Helpers are looked up in the executable's own folder and the absolute
// folders of PATH; a planted one in the current directory is never found,
// also when PATH names that directory relatively.
TEST_F(RunCommandTest, HelperProgramsAreNotFoundInTheCurrentDirectory) {
  WriteScript(dir_ / "calltree-helper", "echo planted\n");
  fs::create_directory(dir_ / "bin");
  WriteScript(dir_ / "bin" / "calltree-helper", "echo planted\n");
  fs::create_directory(dir_ / "trusted");
  WriteScript(dir_ / "trusted" / "calltree-helper", "echo trusted\n");
  const char* saved = std::getenv("PATH");
  const std::string old_path = saved ? saved : "";
  setenv("PATH", (".::bin:" + (dir_ / "trusted").string()).c_str(), 1);
  const std::string found = FindHelperProgram("calltree-helper");
  setenv("PATH", ".:bin", 1);
  const std::string none = FindHelperProgram("calltree-helper");
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ(found, (dir_ / "trusted" / "calltree-helper").string());
  EXPECT_EQ(none, "");
  EXPECT_NE(FindHelperProgram("sh"), "") << "sh is on PATH";
}

// The search rules of both platforms over a made-up file system.
TEST(FindProgramIn, TakesTheOwnFolderThenAbsoluteFoldersOfPath) {
  struct SearchCase {
    const char* own;
    const char* path;
    bool windows;
    const char* found;
  };
  const std::vector<std::string> files = {"/opt/ct/gprof",
                                          "/usr/bin/gprof",
                                          "C:\\ct\\gprof.exe",
                                          "C:\\Program Files\\bin\\gprof.exe",
                                          "\\\\server\\tools\\gprof.exe",
                                          "bin/gprof",
                                          "bin\\gprof.exe",
                                          "\\tools\\gprof.exe"};
  const SearchCase cases[] = {
      {"/opt/ct/", "/usr/bin", false, "/opt/ct/gprof"},
      {"/nowhere/", "bin:/usr/bin/", false, "/usr/bin/gprof"},
      {"", ".:bin::", false, ""},
      {"C:\\ct\\", "C:\\Program Files\\bin", true, "C:\\ct\\gprof.exe"},
      {"C:\\none\\", "bin;\"C:\\Program Files\\bin\"", true, "C:\\Program Files\\bin\\gprof.exe"},
      {"", ".;bin;\\tools;;\\\\server\\tools", true, "\\\\server\\tools\\gprof.exe"},
      {"", "\\tools", true, ""},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(std::string(c.own) + " | " + c.path);
    const PathRules rules = c.windows ? PathRules{';', '\\', true} : PathRules{':', '/', false};
    const std::string found = FindProgramIn(
        c.own, c.path, c.windows ? "gprof.exe" : "gprof", rules, [&](const std::string& candidate) {
          return std::find(files.begin(), files.end(), candidate) != files.end();
        });
    EXPECT_EQ(found, c.found);
  }
}

// When the output file cannot be created nothing is started: the program's
// output would be lost without a word.
TEST_F(RunCommandTest, OutputFileThatCannotBeCreatedStartsNothing) {
  fs::create_directory(dir_ / "a-directory");
  const fs::path script = dir_ / "marker";
  WriteScript(script, "echo ran > ran\n");
  const std::string unwritable[] = {
      (dir_ / "a-directory").string(),
      (dir_ / "no-such-dir" / "prof.log").string(),
      "a-directory",
  };
  for (const std::string& out : unwritable) {
    SCOPED_TRACE("output: " + out);
    const RunResult result = RunProgram(script, out);
    EXPECT_EQ(result.status, RunStatus::kNotStarted);
    EXPECT_EQ(result.failure, "Can not create " + out);
    EXPECT_FALSE(fs::exists(dir_ / "ran"));
  }
}

}  // namespace
