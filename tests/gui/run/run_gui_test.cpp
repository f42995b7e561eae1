// Run on the real calltree.exe under Wine: the program chosen in the real
// open-file dialog is started, then gprof.exe found on calltree.exe's PATH:
// the bridge to the Linux cross gprof for a real profile, or the stand-in
// that records how it was started for the quoting and failure cases.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "control_ids.h"
#include "driver.h"
#include "gui_test_support.h"

namespace {

// Run holds calltree.exe while the program and gprof run; the real gprof
// under Wine takes a few seconds on a busy machine.
constexpr DWORD kRunTimeoutMs = 60000;

// How one helper program was started, as the stand-in records it.
struct StartRecord {
  std::string program;                 // its file name
  std::string command_line;            // the command line it received
  std::vector<std::string> arguments;  // the runtime's split, program name left out
};

std::string ReadWholeFile(const std::string& path) {
  std::string text;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return text;
  char buffer[4096];
  for (std::size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
    text.append(buffer, n);
  std::fclose(file);
  return text;
}

// The records of the stand-in's log, in the order the programs ran.
std::vector<StartRecord> ReadStartRecords(const std::string& path) {
  std::vector<StartRecord> records;
  const std::string text = ReadWholeFile(path);
  StartRecord current;
  bool open = false;
  std::size_t begin = 0;
  for (std::size_t end = 0; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1) {
    const std::string line = text.substr(begin, end - begin);
    auto value = [&line](const char* key) { return line.substr(std::string(key).size()); };
    if (line.empty()) {
      if (open) records.push_back(current);
      current = StartRecord{};
      open = false;
    } else if (line.rfind("program: ", 0) == 0) {
      current.program = value("program: ");
      open = true;
    } else if (line.rfind("command line: ", 0) == 0) {
      current.command_line = value("command line: ");
    } else if (line.rfind("argument: ", 0) == 0) {
      current.arguments.push_back(value("argument: "));
    }
  }
  return records;
}

std::vector<std::string> Sorted(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

bool CopyProgram(const std::string& from, const std::string& to) {
  return CopyFileA(gui::WindowsPath(from).c_str(), to.c_str(), FALSE) != 0;
}

// calltree.exe in a directory of its own, with one of the two gprof.exe
// programs first on its PATH and the stand-in's log in that directory.
class RunGuiTest : public ::testing::Test {
 protected:
  // `output`: where calltree.exe's standard output goes, "" for stdout.txt
  // in its directory. `gprof_dir` "" puts no gprof on PATH.
  void StartWithGprofIn(const char* gprof_dir, const std::string& output = "") {
    directory_ = gui::MakeTempDirectory();
    ASSERT_FALSE(directory_.empty());
    command_log_ = directory_ + "\\commands.log";
    char path[32767] = "";
    GetEnvironmentVariableA("PATH", path, sizeof path);
    gui::StartRequest request;
    request.program = CalltreeExe();
    request.directory = directory_;
    request.output_path = output.empty() ? directory_ + "\\stdout.txt" : output;
    const std::string gprof_folder = *gprof_dir ? gui::WindowsPath(gprof_dir) + ";" : "";
    gprof_ = *gprof_dir ? gui::WindowsPath(gprof_dir) + "\\gprof.exe" : "";
    request.environment = {"PATH=" + gprof_folder + path, "CALLTREE_COMMAND_LOG=" + command_log_};
    std::string error;
    ASSERT_TRUE(gui::Start(request, app_, error)) << error;
    browser_ = gui::WaitForBrowser(app_);
    ASSERT_NE(browser_, nullptr);
  }

  // Presses Run and picks `path` in the open-file dialog; Run then goes on
  // in calltree.exe.
  void RunOn(const std::string& path) {
    gui::PostClick(browser_, IDC_RUN);
    HWND open = gui::WaitForOpenDialog(app_);
    ASSERT_NE(open, nullptr);
    ASSERT_TRUE(gui::ChooseInOpenDialog(open, path));
  }

  // Waits for a message box with `caption`, checks its text, presses OK.
  void ExpectMessageBox(const std::string& caption, const std::string& text) {
    gui::MessageBoxSeen box;
    ASSERT_TRUE(gui::WaitForMessageBox(app_, caption, box, kRunTimeoutMs))
        << "no message box \"" << caption << "\"";
    EXPECT_EQ(box.text, text);
    ASSERT_TRUE(gui::CloseMessageBox(box.window));
  }

  bool WaitForFunctions(int count) {
    return gui::WaitUntil([&] { return gui::ListCount(browser_, IDC_FUNCTIONS) == count; },
                          kRunTimeoutMs);
  }

  void ChooseNamed(int list_id, const std::string& name) {
    const std::vector<std::string> items = gui::ListItems(browser_, list_id);
    const auto at = std::find(items.begin(), items.end(), name);
    ASSERT_NE(at, items.end()) << name << " is not in list " << list_id;
    gui::SelectListItem(browser_, list_id, static_cast<int>(at - items.begin()));
  }

  // Exit, and the program ends normally: no failure ended it on the way.
  void ExitBrowser() {
    gui::PostClick(browser_, IDC_EXIT);
    EXPECT_TRUE(EndsWithStatus0(app_)) << gui::ReadOutput(app_);
  }

  gui::App app_;
  HWND browser_ = nullptr;
  std::string directory_;    // calltree.exe's current directory, Windows form
  std::string command_log_;  // where the stand-in records its starts
  std::string gprof_;        // the gprof.exe on its PATH, Windows form
};

const std::vector<std::string> kStandInFunctions = {"stand_in_emit", "stand_in_main",
                                                    "stand_in_parse"};

// The sample program built with -pg runs under Wine and writes gmon.out, the
// bridge runs the Linux cross gprof on it, and the browser shows the real
// call counts.
TEST_F(RunGuiTest, ProfilesTheSampleProgramWithTheRealGprof) {
  StartWithGprofIn(RUN_BRIDGE_DIR);
  const std::string program = directory_ + "\\profiled_sample.exe";
  ASSERT_TRUE(CopyProgram(PROFILED_SAMPLE_EXE, program));
  RunOn(program);
  ASSERT_TRUE(WaitForFunctions(3)) << gui::ReadOutput(app_);

  EXPECT_EQ(Sorted(gui::ListItems(browser_, IDC_FUNCTIONS)),
            (std::vector<std::string>{"fill", "step", "total"}));
  const std::string report = ReadWholeFile(directory_ + "\\prof.log");
  EXPECT_NE(report.find("Call graph"), std::string::npos) << report;
  EXPECT_NE(report.find("10/16"), std::string::npos) << report;
  EXPECT_NE(GetFileAttributesA((directory_ + "\\gmon.out").c_str()), INVALID_FILE_ATTRIBUTES);

  ChooseNamed(IDC_FUNCTIONS, "step");
  EXPECT_EQ(gui::ControlText(browser_, IDC_FUNCTION_TEXT),
            "step was called by 2 functions\r\n\r\nIt called 0 other functions");
  EXPECT_EQ(Sorted(gui::ListItems(browser_, IDC_PARENTS)),
            (std::vector<std::string>{"fill", "total"}));
  ChooseNamed(IDC_PARENTS, "fill");
  EXPECT_EQ(gui::ControlText(browser_, IDC_ARC_TEXT),
            "fill called step 10 times\r\nTotal calls to step =  16");
  ChooseNamed(IDC_FUNCTIONS, "total");
  ChooseNamed(IDC_CHILDREN, "step");
  EXPECT_EQ(gui::ControlText(browser_, IDC_ARC_TEXT),
            "step was called by total 6 times\r\nTotal calls to step =  16");
  ExitBrowser();
}

// Both command lines carry the path as one quoted argument: unquoted, the
// part before the first blank would name the decoy dir.exe beside the folder.
TEST_F(RunGuiTest, ProgramPathWithBlanksReachesBothCommandsWhole) {
  StartWithGprofIn(RUN_STAND_IN_DIR);
  ASSERT_TRUE(CreateDirectoryA((directory_ + "\\dir with blank").c_str(), nullptr));
  const std::string program = directory_ + "\\dir with blank\\prog.exe";
  ASSERT_TRUE(CopyProgram(RUN_STAND_IN_DIR "/gprof.exe", program));
  ASSERT_TRUE(CopyProgram(RUN_STAND_IN_DIR "/gprof.exe", directory_ + "\\dir.exe"));
  RunOn(program);
  ASSERT_TRUE(WaitForFunctions(3)) << gui::ReadOutput(app_);
  EXPECT_EQ(Sorted(gui::ListItems(browser_, IDC_FUNCTIONS)), kStandInFunctions);

  const std::vector<StartRecord> starts = ReadStartRecords(command_log_);
  ASSERT_EQ(starts.size(), 2u) << ReadWholeFile(command_log_);
  EXPECT_EQ(starts[0].program, "prog.exe");
  EXPECT_EQ(starts[0].command_line, "\"" + program + "\"");
  EXPECT_TRUE(starts[0].arguments.empty());
  EXPECT_EQ(starts[1].program, "gprof.exe");
  EXPECT_EQ(starts[1].command_line, "\"" + gprof_ + "\" \"" + program + "\"");
  EXPECT_EQ(starts[1].arguments, std::vector<std::string>{program});
  ExitBrowser();
}

// Started from a script or a launcher, calltree.exe's standard output is a
// file or the null device, which gprof and its console children inherit
// along with prof.log: reading prof.log must still work, and the program
// must go on.
TEST_F(RunGuiTest, RunWorksWithTheOutputInAFileOrTheNullDevice) {
  for (const char* output : {"", "NUL"}) {
    SCOPED_TRACE(*output ? output : "stdout.txt");
    StartWithGprofIn(RUN_BRIDGE_DIR, output);
    const std::string program = directory_ + "\\profiled_sample.exe";
    ASSERT_TRUE(CopyProgram(PROFILED_SAMPLE_EXE, program));
    RunOn(program);
    ASSERT_TRUE(WaitForFunctions(3)) << gui::ReadOutput(app_);
    EXPECT_EQ(gui::Dialogs(app_).size(), 1u) << "no message box besides the browser";
    ExitBrowser();
  }
}

// A chosen file that is no program: "CreateProcess failed." under "Error",
// then "Error executing..." naming it; gprof is not run, since it would
// read the gmon.out of an earlier run, and nothing is loaded.
TEST_F(RunGuiTest, ProgramThatCannotStartIsReportedTwice) {
  StartWithGprofIn(RUN_STAND_IN_DIR);
  const std::string program = directory_ + "\\not-a-program.exe";
  ASSERT_TRUE(gui::WriteFile(program, "just some text\r\n"));
  RunOn(program);
  ExpectMessageBox("Error", "CreateProcess failed.");
  ExpectMessageBox("Error executing...", program);
  Sleep(200);
  EXPECT_EQ(gui::ListCount(browser_, IDC_FUNCTIONS), 0);
  EXPECT_TRUE(ReadStartRecords(command_log_).empty()) << ReadWholeFile(command_log_);
  ExitBrowser();
}

// A program that runs but writes no gmon.out (here gprof.exe itself, which
// does not) after an earlier run's gmon.out: a box, gprof not run, nothing
// loaded.
TEST_F(RunGuiTest, ProgramThatWritesNoNewProfileLoadsNothing) {
  StartWithGprofIn(RUN_STAND_IN_DIR);
  ASSERT_TRUE(gui::WriteFile(directory_ + "\\gmon.out", "an earlier run's profile"));
  const std::string program = directory_ + "\\gprof.exe";
  ASSERT_TRUE(CopyProgram(RUN_STAND_IN_DIR "/gprof.exe", program));
  RunOn(program);
  ExpectMessageBox("Error",
                   "gprof.exe wrote no new gmon.out: was it built with -pg, and did it end "
                   "normally?");
  Sleep(200);
  EXPECT_EQ(gui::ListCount(browser_, IDC_FUNCTIONS), 0);
  const std::vector<StartRecord> starts = ReadStartRecords(command_log_);
  ASSERT_EQ(starts.size(), 1u) << ReadWholeFile(command_log_);
  ExitBrowser();
}

// prof.log cannot be created (a folder has its name): gprof is not started,
// both failures are shown, and the browser stays empty and running instead
// of ending over a report it cannot read.
TEST_F(RunGuiTest, ReportThatCannotBeCreatedStartsNoGprof) {
  StartWithGprofIn(RUN_STAND_IN_DIR);
  ASSERT_TRUE(CreateDirectoryA((directory_ + "\\prof.log").c_str(), nullptr));
  const std::string program = directory_ + "\\prog.exe";
  ASSERT_TRUE(CopyProgram(RUN_STAND_IN_DIR "/gprof.exe", program));
  RunOn(program);
  ExpectMessageBox("Error", "Can not create prof.log");
  ExpectMessageBox("Error executing...", "\"" + gprof_ + "\" \"" + program + "\"");

  EXPECT_EQ(gui::ListCount(browser_, IDC_FUNCTIONS), 0);
  const std::vector<StartRecord> starts = ReadStartRecords(command_log_);
  ASSERT_EQ(starts.size(), 1u) << ReadWholeFile(command_log_);
  EXPECT_EQ(starts[0].program, "prog.exe");
  ExitBrowser();
}

// A gprof.exe planted in the folder the user browses (a downloads folder,
// which the open-file dialog makes the current directory) never runs: the
// gprof on PATH does, and without one Run says so and runs nothing.
TEST_F(RunGuiTest, AGprofPlantedInTheBrowsedFolderNeverRuns) {
  for (const char* gprof_dir : {RUN_BRIDGE_DIR, ""}) {
    SCOPED_TRACE(*gprof_dir ? "gprof on PATH" : "no gprof on PATH");
    StartWithGprofIn(gprof_dir);
    const std::string downloads = directory_ + "\\downloads";
    ASSERT_TRUE(CreateDirectoryA(downloads.c_str(), nullptr));
    ASSERT_TRUE(CopyProgram(RUN_STAND_IN_DIR "/gprof.exe", downloads + "\\gprof.exe"));
    ASSERT_TRUE(CopyProgram(RUN_STAND_IN_DIR "/gprof.exe", directory_ + "\\gprof.exe"));
    const std::string program = downloads + "\\profiled_sample.exe";
    ASSERT_TRUE(CopyProgram(PROFILED_SAMPLE_EXE, program));
    RunOn(program);
    if (*gprof_dir) {
      ASSERT_TRUE(WaitForFunctions(3)) << gui::ReadOutput(app_);
      EXPECT_EQ(Sorted(gui::ListItems(browser_, IDC_FUNCTIONS)),
                (std::vector<std::string>{"fill", "step", "total"}));
    } else {
      ExpectMessageBox("Error executing...", "gprof was not found on PATH");
    }
    EXPECT_TRUE(ReadStartRecords(command_log_).empty()) << ReadWholeFile(command_log_);
    ExitBrowser();
  }
}

// A program that never ends: the dialog keeps answering, names it in its
// caption and disables its file buttons; Escape offers to stop it, and Yes
// does: no gprof, nothing loaded, the dialog as before.
TEST_F(RunGuiTest, AProgramThatNeverEndsCanBeStopped) {
  StartWithGprofIn(RUN_STAND_IN_DIR);
  const std::string program = directory_ + "\\sleeper.exe";
  ASSERT_TRUE(CopyProgram(RUN_STAND_IN_DIR "/gprof.exe", program));
  RunOn(program);
  ASSERT_TRUE(gui::WaitUntil([&] {
    return gui::Text(browser_) == "Function Call Tree - running sleeper.exe";
  })) << gui::Text(browser_);
  ASSERT_TRUE(gui::WaitUntil([&] { return !ReadStartRecords(command_log_).empty(); }));
  DWORD_PTR answer = 0;
  EXPECT_NE(SendMessageTimeoutW(browser_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer), 0)
      << "the dialog does not answer";
  for (int button : {IDC_OPEN_FILE, IDC_RUN, IDC_CLOSE_FILE}) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(browser_, button))) << button;
  }
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(browser_, IDC_EXIT)));

  gui::PressEscape(browser_);
  gui::MessageBoxSeen box;
  ASSERT_TRUE(gui::WaitForMessageBox(app_, "Run", box));
  EXPECT_EQ(box.text, "sleeper.exe is still running.\r\nStop it? Nothing will be loaded.");
  PostMessageW(box.window, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(box.window, IDYES)));
  ASSERT_TRUE(gui::WaitUntil([&] { return gui::Text(browser_) == "Function Call Tree"; }))
      << gui::Text(browser_);
  EXPECT_TRUE(gui::WaitUntil([&] { return IsWindowEnabled(GetDlgItem(browser_, IDC_RUN)); }));
  EXPECT_EQ(gui::ListCount(browser_, IDC_FUNCTIONS), 0);
  EXPECT_EQ(ReadStartRecords(command_log_).size(), 1u) << "gprof is not run";
  EXPECT_EQ(gui::Dialogs(app_).size(), 1u) << "no box besides the browser";
  ExitBrowser();
}

}  // namespace
