// RunCommand on POSIX, with small shell scripts as the started programs.
#include "run_command.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "show_message.h"

namespace fs = std::filesystem;

namespace {

struct Box {
  std::string caption;  // the message box's caption
  std::string text;     // its text
};

std::vector<Box> shown_boxes;  // every ShowMessage of the current test, in order

}  // namespace

void ShowMessage(const char* caption, const char* text) { shown_boxes.push_back({caption, text}); }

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

std::string Quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// Runs `run` with the process's standard output sent to `file`; returns its
// result. RunCommand's program writes there when it has no redirection.
int WithStandardOutputIn(const fs::path& file, int (*run)(const std::string&),
                         const std::string& arg) {
  std::fflush(stdout);
  const int saved = dup(STDOUT_FILENO);
  const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(fd, STDOUT_FILENO);
  close(fd);
  const int result = run(arg);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  return result;
}

int RunWithoutRedirection(const std::string& command) { return RunCommand(command, ""); }

// Each test runs in a fresh temporary directory, which is also its current
// directory, so a stray file shows up in a listing.
class RunCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shown_boxes.clear();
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
  EXPECT_EQ(RunCommand("printf report", out.string()), 1);
  EXPECT_EQ(ReadFile(out), "report");
  EXPECT_TRUE(shown_boxes.empty());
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
  const int result = RunCommand(Quoted(script), "out.txt");
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(err_fd);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(ReadFile(dir_ / "out.txt"), "out\n");
  EXPECT_EQ(ReadFile(err), "err\n");
}

// A start that fails still leaves the output file created anew and empty,
// and the failure is reported once, as a message box.
TEST_F(RunCommandTest, FailedStartReportsAndEmptiesTheOutputFile) {
  WriteFile(dir_ / "not-executable", "echo never\n");
  const char* const failing[] = {
      "calltree-no-such-program-here", "\"/no/such/dir/prog\" arg", "./not-executable", "", "   ",
  };
  for (const char* command : failing) {
    SCOPED_TRACE(std::string("command: [") + command + "]");
    shown_boxes.clear();
    const fs::path out = dir_ / "prof.log";
    WriteFile(out, "stale report\n");
    EXPECT_EQ(RunCommand(command, out.string()), 0);
    EXPECT_EQ(ReadFile(out), "");
    ASSERT_EQ(shown_boxes.size(), 1u);
    EXPECT_EQ(shown_boxes[0].caption, "Error");
    EXPECT_EQ(shown_boxes[0].text, "CreateProcess failed.");
  }
}

TEST_F(RunCommandTest, FailedStartWithoutRedirectionTouchesNoFile) {
  EXPECT_EQ(RunCommand("calltree-no-such-program-here", ""), 0);
  ASSERT_EQ(shown_boxes.size(), 1u);
  EXPECT_EQ(shown_boxes[0].text, "CreateProcess failed.");
  EXPECT_TRUE(Listing().empty());
}

// Without redirection the program writes to the caller's own standard output
// and no file appears.
TEST_F(RunCommandTest, WithoutRedirectionOutputGoesToTheCallersStandardOutput) {
  const fs::path captured =
      fs::temp_directory_path() / ("runner-stdout-" + dir_.filename().string());
  EXPECT_EQ(WithStandardOutputIn(captured, RunWithoutRedirection, "printf hello"), 1);
  EXPECT_EQ(ReadFile(captured), "hello");
  fs::remove(captured);
  EXPECT_TRUE(Listing().empty());
  EXPECT_TRUE(shown_boxes.empty());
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
  const std::string list_fds = "ls -l /proc/self/fd";
  EXPECT_EQ(WithStandardOutputIn(plain_file, RunWithoutRedirection, list_fds), 1);
  EXPECT_EQ(RunCommand(list_fds, "out.txt"), 1);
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

// The caller is held until the program has ended, however long it takes;
// its exit status does not matter.
TEST_F(RunCommandTest, WaitsForTheProgramToEnd) {
  const fs::path script = dir_ / "slow";
  WriteScript(script, "sleep 1\necho done > finished\nexit 3\n");
  EXPECT_EQ(RunCommand(Quoted(script), "out.txt"), 1);
  EXPECT_EQ(ReadFile(dir_ / "finished"), "done\n");
  EXPECT_EQ(RunCommand(Quoted(script), ""), 1);
  EXPECT_TRUE(shown_boxes.empty());
}

// A quoted program path with blanks runs that program, not the one named by
// the part before the first blank, and quoted arguments arrive whole.
TEST_F(RunCommandTest, QuotedPathWithBlanksRunsThatProgram) {
  fs::create_directory(dir_ / "dir with blanks");
  WriteScript(dir_ / "dir", "echo decoy > ran-decoy\n");
  const fs::path program = dir_ / "dir with blanks" / "prog";
  WriteScript(program, "for a in \"$@\"; do echo \"[$a]\"; done\n");
  EXPECT_EQ(RunCommand(Quoted(program) + " \"p q\" r ", "args.txt"), 1);
  EXPECT_EQ(ReadFile(dir_ / "args.txt"), "[p q]\n[r]\n");
  EXPECT_FALSE(fs::exists(dir_ / "ran-decoy"));

  // The unquoted form does run the decoy: the quotes are what matter.
  EXPECT_EQ(RunCommand(program.string(), ""), 1);
  EXPECT_TRUE(fs::exists(dir_ / "ran-decoy"));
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
    shown_boxes.clear();
    EXPECT_EQ(RunCommand(Quoted(script), out), 0);
    ASSERT_EQ(shown_boxes.size(), 1u);
    EXPECT_EQ(shown_boxes[0].caption, "Error");
    EXPECT_EQ(shown_boxes[0].text, "Can not create " + out);
    EXPECT_FALSE(fs::exists(dir_ / "ran"));
  }
}

}  // namespace
