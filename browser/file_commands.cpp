// Close File, Open File, Run and Ctrl+B's base report.
#include "file_commands.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "browser_state.h"
#include "browser_texts.h"
#include "command_line_words.h"
#include "control_ids.h"
#include "dropped_notes.h"
#include "list_events.h"
#include "load_events.h"
#include "report_display.h"
#include "run_command.h"

namespace {

// Where Run has gprof write its report: the current directory.
constexpr const char* kRunReportPath = "prof.log";
// Where a program built with -pg writes its profile as it ends: its current
// directory, which Run leaves as calltree's own.
constexpr const char* kProfilePath = "gmon.out";

// What tells one gmon.out from another: whether it is there, when it was
// last written and its size.
struct FileState {
  bool exists = false;
  std::filesystem::file_time_type written{};
  std::uintmax_t size = 0;
};

bool operator==(const FileState& a, const FileState& b) {
  return a.exists == b.exists && a.written == b.written && a.size == b.size;
}

FileState StateOf(const char* path) {
  std::error_code error;
  FileState state;
  state.exists = std::filesystem::is_regular_file(path, error);
  if (!state.exists) return state;
  state.written = std::filesystem::last_write_time(path, error);
  state.size = std::filesystem::file_size(path, error);
  return state;
}

// Shows `graph`, read from `path`, once the current event is over: a refill,
// then the choice of its first function, in this order. Until then, and for
// good when the list has no function to show, the panels say that nothing is
// chosen.
void ShowAfterThisEvent(Browser& browser, CallGraph graph, const std::string& path) {
  ShowReport(browser, std::move(graph), path);
  ShowHints(browser);
  browser.port.QueueRefill();
  browser.port.QueueFunctionsSelectionChange();
}

// The buttons that start other work, which wait while Run's programs run.
constexpr int kFileButtons[] = {IDC_OPEN_FILE, IDC_RUN, IDC_CLOSE_FILE};

// The dialog while Run's programs run: the file buttons disabled, and the
// keyboard on Exit, which (like Escape and the close box) offers to stop.
void BeginRunning(Browser& browser) {
  browser.port.FocusControl(IDC_EXIT);
  for (const int button : kFileButtons) browser.port.EnableControl(button, false);
}

void EndRunning(Browser& browser) {
  browser.run = RunInProgress{};
  ShowBrowserCaption(browser);
  for (const int button : kFileButtons) browser.port.EnableControl(button, true);
  browser.port.FocusControl(IDC_FUNCTIONS);
}

// Runs `request`, named `name` in the caption, while the dialog keeps
// answering; the user may stop it meanwhile (ExitOrOfferToStop). A program
// that could not be started is said so at once, while the caption still
// names it.
RunResult RunShown(Browser& browser, const std::string& name, RunRequest request) {
  browser.run = RunInProgress{name, false};
  browser.port.SetDialogCaption(RunningCaption(name).c_str());
  request.keep_running = [&browser] {
    browser.port.HandlePendingDialogEvents();
    return !browser.run.stop_requested;
  };
  RunResult result = browser.runner.run_command(request);
  if (result.status == RunStatus::kNotStarted) {
    browser.port.ShowMessage(kErrorCaption, result.failure.c_str());
  }
  return result;
}

// What Run's two programs left: a box to show, if any, and whether
// "prof.log" holds gprof's report of this run.
struct RunOutcome {
  std::string caption;  // of the box to show; "" for none
  std::string text;
  bool report_written = false;
};

RunOutcome RunProgramAndGprof(Browser& browser, const std::string& path, const std::string& gprof) {
  // The program as its message names it: the file the user has just chosen.
  const std::string name = FileNameOf(path);
  const FileState profile_before = StateOf(kProfilePath);
  const RunResult program = RunShown(browser, name, {path, {}, "", false, {}});
  // Stopped by the user: nothing to say, nothing to load.
  if (program.status == RunStatus::kStopped) return {};
  // RunShown's box has said why; the gmon.out there is from an earlier run.
  if (program.status == RunStatus::kNotStarted) return {kRunFailureCaption, path};
  const std::string ended = program.exit_code == 0 ? "" : ExitStatusText(name, program.exit_code);
  // A program that crashed or was not built with -pg leaves gmon.out as it
  // was, and gprof would show that earlier run as this one.
  const FileState profile_after = StateOf(kProfilePath);
  if (!profile_after.exists || profile_after == profile_before) {
    return {kErrorCaption, (ended.empty() ? "" : ended + "\r\n") + NoNewProfileText(name)};
  }

  const RunResult report = RunShown(browser, "gprof", {gprof, {path}, kRunReportPath, true, {}});
  const std::string command = CommandLineOf(gprof, {path});
  if (report.status == RunStatus::kStopped) return {};
  // No report was written now: "prof.log" is missing, empty or from an
  // earlier run, so the browser stays empty rather than show it.
  if (report.status == RunStatus::kNotStarted) return {kRunFailureCaption, command};
  if (report.exit_code != 0) {
    return {kRunFailureCaption, GprofFailureText(command, report.exit_code, report.errors)};
  }
  return {ended.empty() ? "" : kRunCaption, ended, true};
}

}  // namespace

bool ChooseFileOrSay(Browser& browser, std::string& path, const char* title) {
  const FileChoice choice = browser.port.ChooseFile(title, path);
  if (!choice.chosen && choice.failure != 0) {
    browser.port.ShowMessage(kErrorCaption, FileDialogFailureText(choice.failure).c_str());
  }
  return choice.chosen;
}

void EmptyBrowser(Browser& browser) {
  const ReportWaypoints waypoints = std::move(browser.report_waypoints);
  CallGraph shown = TakeReport(browser);
  NoteDroppedReport(shown.first, waypoints);
  // The lists still show the dropped report: refill them before anything else runs.
  RefillLists(browser);
  ShowHints(browser);
  // Nothing shows it now; freeing it need not hold up the window.
  browser.releaser.Release(std::move(shown));
}

bool CloseFile(Browser& browser) {
  // The comparison ends with the report it was made for.
  DropBaseReport(browser);
  EmptyBrowser(browser);
  return true;
}

ReadStatus LoadReport(Browser& browser, const char* path, CallGraph& graph) {
  return TakeReadReport(browser, path, LoadCallGraph(path), graph);
}

bool OpenFile(Browser& browser) {
  std::string path;
  if (!ChooseFileOrSay(browser, path)) return false;
  // The report on show stays, and answers, while the new one is read.
  StartLoading(browser, path);
  return false;
}

bool RunProgram(Browser& browser) {
  std::string path;
  if (!ChooseFileOrSay(browser, path)) return true;
  // Without gprof nothing is run, and the report on show stays.
  const std::string gprof = browser.runner.find_helper_program("gprof");
  if (gprof.empty()) {
    browser.port.ShowMessage(kRunFailureCaption, kGprofNotFoundText);
    return true;
  }

  // A base report stays: the report of this run is compared against it.
  EmptyBrowser(browser);
  BeginRunning(browser);
  const RunOutcome outcome = RunProgramAndGprof(browser, path, gprof);
  EndRunning(browser);
  CallGraph graph;
  if (outcome.report_written && LoadReport(browser, kRunReportPath, graph) == ReadStatus::kRead) {
    ShowAfterThisEvent(browser, std::move(graph), kRunReportPath);
  }
  if (!outcome.caption.empty())
    browser.port.ShowMessage(outcome.caption.c_str(), outcome.text.c_str());
  return true;
}

bool RunIsInProgress(const Browser& browser) { return !browser.run.name.empty(); }

bool ExitOrOfferToStop(Browser& browser) {
  // A read is stopped without a question: nothing of it is lost that the
  // user has.
  if (LoadIsInProgress(browser)) StopLoadNow(browser);
  RunInProgress& run = browser.run;
  if (run.name.empty()) {
    browser.port.EndBrowserDialog(0);
    return true;
  }
  // The program may end while the question is up; the answer then still
  // decides whether its results are loaded.
  const std::string name = run.name;
  if (!run.stop_requested && browser.port.AskYesNo(kRunCaption, StopQuestionText(name).c_str())) {
    browser.run.stop_requested = true;
  }
  return true;
}

bool ToggleBaseReport(Browser& browser) {
  // The report on show is about to be replaced by Run's, or another report
  // is being read.
  if (RunIsInProgress(browser) || LoadIsInProgress(browser)) {
    browser.port.RingBell();
    return true;
  }
  if (browser.comparison) {
    DropBaseReport(browser);
    ShowComparisonChanged(browser);
    return true;
  }
  if (!browser.report.first) {
    browser.port.RingBell();
    return true;
  }
  std::string path;
  // Read on a worker, the report on show answering meanwhile; a base that
  // cannot be read is reported then, and nothing else changes.
  if (ChooseFileOrSay(browser, path, kBaseFileDialogTitle)) StartLoadingBase(browser, path);
  return true;
}
