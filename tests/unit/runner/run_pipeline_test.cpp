// Run from end to end on this machine: the in-memory dialog's Run button, the
// POSIX RunCommand, a program built with gcc -pg and the real gprof.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "browser_state.h"
#include "control_ids.h"
#include "memory_dialog.h"
#include "memory_message_box.h"
#include "run_command.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Sorted(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

// Each test has its own current directory: the profiled program writes
// gmon.out there and Run has gprof write prof.log there.
class RunPipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ForgetMessageBoxes();
    std::string pattern = (fs::temp_directory_path() / "run-pipeline-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    previous_dir_ = fs::current_path();
    fs::current_path(dir_);
    OpenMemoryDialog(dialog_, CallGraph{}, "");
  }
  void TearDown() override {
    fs::current_path(previous_dir_);
    fs::remove_all(dir_);
  }

  // Presses Run, picks `program` in the file dialog and lets the queued
  // refill and selection change run, as the message loop would.
  void Run(const fs::path& program) {
    AnswerFileDialog(dialog_, program.string());
    PressButton(dialog_, IDC_RUN);
    DeliverPosted(dialog_);
  }

  void ChooseNamed(int list_id, const std::string& name) {
    const std::vector<std::string> items = ItemTexts(dialog_, list_id);
    const auto at = std::find(items.begin(), items.end(), name);
    ASSERT_NE(at, items.end()) << name << " is not in list " << list_id;
    ChooseItem(dialog_, list_id, static_cast<int>(at - items.begin()));
  }

  // The sample program copied to `path`, so its gmon.out and prof.log stay in
  // this test's directory whatever the path looks like.
  fs::path CopySample(const fs::path& path) {
    fs::create_directories(path.parent_path());
    fs::copy_file(PROFILED_SAMPLE, path);
    return path;
  }

  // The dialog and its browser, with the real runner.
  MemoryBrowser shown_{ProgramRunner{RunCommand, FindHelperProgram}};
  MemoryDialog& dialog_ = shown_.dialog;
  Browser& browser_ = shown_.browser;
  fs::path dir_;
  fs::path previous_dir_;
};

// gprof's own output for the gmon.out the run left, for comparison.
std::string GprofOutput(const fs::path& program) {
  const std::string command = "gprof '" + program.string() + "' gmon.out";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return {};
  std::string out;
  char buffer[4096];
  for (std::size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    out.append(buffer, n);
  pclose(pipe);
  return out;
}

TEST_F(RunPipelineTest, ShowsTheRealCallCountsOfTheProfiledProgram) {
  const fs::path program = CopySample(dir_ / "sample");
  std::ofstream(dir_ / "prof.log") << std::string(100000, 'x') << "\n";
  Run(program);

  EXPECT_TRUE(ShownMessageBoxes().empty());
  ASSERT_TRUE(fs::exists(dir_ / "gmon.out"));
  const std::string report = ReadFile(dir_ / "prof.log");
  EXPECT_EQ(report, GprofOutput(program));
  EXPECT_NE(report.find("Call graph"), std::string::npos);

  EXPECT_EQ(Sorted(ItemTexts(dialog_, IDC_FUNCTIONS)),
            (std::vector<std::string>{"fill", "step", "total"}));

  ChooseNamed(IDC_FUNCTIONS, "step");
  EXPECT_EQ(ControlText(dialog_, IDC_FUNCTION_TEXT),
            "step was called by 2 functions\r\n\r\nIt called 0 other functions");
  EXPECT_EQ(Sorted(ItemTexts(dialog_, IDC_PARENTS)), (std::vector<std::string>{"fill", "total"}));
  ChooseNamed(IDC_PARENTS, "fill");
  EXPECT_EQ(ControlText(dialog_, IDC_ARC_TEXT),
            "fill called step 10 times\r\nTotal calls to step =  16");
  ChooseNamed(IDC_PARENTS, "total");
  EXPECT_EQ(ControlText(dialog_, IDC_ARC_TEXT),
            "total called step 6 times\r\nTotal calls to step =  16");

  ChooseNamed(IDC_FUNCTIONS, "total");
  EXPECT_EQ(ItemTexts(dialog_, IDC_CHILDREN), (std::vector<std::string>{"step"}));
  ChooseNamed(IDC_CHILDREN, "step");
  EXPECT_EQ(ControlText(dialog_, IDC_ARC_TEXT),
            "step was called by total 6 times\r\nTotal calls to step =  16");
  EXPECT_EQ(ItemTexts(dialog_, IDC_PARENTS), (std::vector<std::string>{"main"}));
}

// Both command lines get the path as one word: an unquoted path would start
// the program named by its first blank-separated part.
TEST_F(RunPipelineTest, ProgramPathWithBlanks) {
  const fs::path decoy = dir_ / "dir";
  std::ofstream(decoy) << "#!/bin/sh\necho decoy >> decoy-ran\n";
  fs::permissions(decoy, fs::perms::owner_all);
  const fs::path program = CopySample(dir_ / "dir with blanks" / "profiled sample");
  Run(program);

  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_FALSE(fs::exists(dir_ / "decoy-ran"));
  EXPECT_EQ(Sorted(ItemTexts(dialog_, IDC_FUNCTIONS)),
            (std::vector<std::string>{"fill", "step", "total"}));
}

// The two decoys of quoting: a program whose path ends in a backslash, and
// one whose path holds a double quote (both possible here). Each runs, gprof
// reads it and the real profile is shown; the decoy named by a part of the
// path never runs.
TEST_F(RunPipelineTest, ProgramPathsThatEndInABackslashOrHoldAQuote) {
  const fs::path decoy = dir_ / "x";
  std::ofstream(decoy) << "#!/bin/sh\necho decoy >> decoy-ran\n";
  fs::permissions(decoy, fs::perms::owner_all);
  for (const fs::path& program : {dir_ / "sample\\", dir_ / "x\" \"y" / "sample"}) {
    SCOPED_TRACE(program.string());
    ForgetMessageBoxes();
    Run(CopySample(program));
    EXPECT_TRUE(ShownMessageBoxes().empty());
    EXPECT_EQ(Sorted(ItemTexts(dialog_, IDC_FUNCTIONS)),
              (std::vector<std::string>{"fill", "step", "total"}));
  }
  EXPECT_FALSE(fs::exists(dir_ / "decoy-ran"));
}

// A program that never ends: the dialog goes on handling its events while it
// runs, Exit offers to stop it, and Yes ends it: no gprof, nothing loaded.
TEST_F(RunPipelineTest, ProgramThatNeverEndsIsStopped) {
  const fs::path sleeper = dir_ / "sleeper";
  std::ofstream(sleeper) << "#!/bin/sh\necho $$ > pid\nexec sleep 100000\n";
  fs::permissions(sleeper, fs::perms::owner_all);
  ScriptAnswer(true);
  std::string caption;
  // Wait until it has started, look, then press Exit.
  std::function<void(MemoryDialog&)> wait_then_exit = [&](MemoryDialog& d) {
    if (!fs::exists(dir_ / "pid") || fs::file_size(dir_ / "pid") == 0) {
      d.while_waiting.push_front(wait_then_exit);
      return;
    }
    caption = d.caption;
    PressButton(d, IDC_EXIT);
  };
  dialog_.while_waiting.push_back(wait_then_exit);
  Run(sleeper);

  EXPECT_EQ(caption, "Function Call Tree - running sleeper");
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_EQ(ShownMessageBoxes()[0].caption, "Run");
  const pid_t pid = std::stoi(ReadFile(dir_ / "pid"));
  EXPECT_EQ(kill(pid, 0), -1) << "the program still runs";
  EXPECT_FALSE(fs::exists(dir_ / "prof.log"));
  EXPECT_EQ(dialog_.caption, "Function Call Tree");
  EXPECT_TRUE(ItemTexts(dialog_, IDC_FUNCTIONS).empty());
}

// A file that is no program: two boxes for it; gprof is not run (it would
// read the gmon.out of an earlier run) and the browser stays empty.
TEST_F(RunPipelineTest, ProgramThatCannotStart) {
  const fs::path notes = dir_ / "notes.txt";
  std::ofstream(notes) << "not a program\n";
  Run(notes);

  const std::vector<MemoryMessageBox>& boxes = ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text, "CreateProcess failed.");
  EXPECT_EQ(boxes[1].caption, "Error executing...");
  EXPECT_EQ(boxes[1].text, notes.string());
  EXPECT_FALSE(fs::exists(dir_ / "prof.log"));
  EXPECT_TRUE(ItemTexts(dialog_, IDC_FUNCTIONS).empty());
}

// A program not built with -pg after a profiled one: gmon.out is the earlier
// run's, so Run says so and shows nothing rather than the old profile.
TEST_F(RunPipelineTest, ProgramThatWritesNoProfileAfterAnEarlierRun) {
  Run(CopySample(dir_ / "sample"));
  ASSERT_TRUE(fs::exists(dir_ / "gmon.out"));
  ASSERT_FALSE(ItemTexts(dialog_, IDC_FUNCTIONS).empty());
  const fs::path plain = dir_ / "plain";
  fs::copy_file("/bin/true", plain);

  Run(plain);

  const std::vector<MemoryMessageBox>& boxes = ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text,
            "plain wrote no new gmon.out: was it built with -pg, and did it end normally?");
  EXPECT_TRUE(ItemTexts(dialog_, IDC_FUNCTIONS).empty());
  EXPECT_EQ(browser_.report.first, nullptr);
}

// prof.log cannot be created (a directory has its name): gprof is not
// started, both failures are shown, and the browser stays empty rather
// than end the process over an unreadable report.
TEST_F(RunPipelineTest, ReportFileThatCannotBeCreated) {
  fs::create_directory(dir_ / "prof.log");
  const fs::path program = CopySample(dir_ / "sample");
  Run(program);

  const std::vector<MemoryMessageBox>& boxes = ShownMessageBoxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].caption, "Error");
  EXPECT_EQ(boxes[0].text, "Can not create prof.log");
  EXPECT_EQ(boxes[1].caption, "Error executing...");
  EXPECT_EQ(boxes[1].text, "\"" + FindHelperProgram("gprof") + "\" \"" + program.string() + "\"");
  EXPECT_TRUE(fs::exists(dir_ / "gmon.out"));  // the program itself did run
  EXPECT_TRUE(ItemTexts(dialog_, IDC_FUNCTIONS).empty());
}

}  // namespace
