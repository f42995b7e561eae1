// Close File, Open File and Run.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "browser.h"
#include "browser_events.h"
#include "browser_state.h"
#include "browser_texts.h"
#include "call_graph_reader.h"
#include "command_line_words.h"
#include "control_ids.h"
#include "load_events.h"
#include "run_command.h"
#include "show_message.h"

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
void ShowAfterThisEvent(DialogHandle dialog, CallGraph graph, const std::string& path) {
  ReplaceLoadedList(std::move(graph), path);
  ShowHints(dialog);
  QueueRefill(dialog);
  QueueFunctionsSelectionChange(dialog);
}

// The buttons that start other work, which wait while Run's programs run.
constexpr int kFileButtons[] = {IDC_OPEN_FILE, IDC_RUN, IDC_CLOSE_FILE};

// The dialog while Run's programs run: the file buttons disabled, and the
// keyboard on Exit, which (like Escape and the close box) offers to stop.
void BeginRunning(DialogHandle dialog) {
  FocusControl(dialog, IDC_EXIT);
  for (const int button : kFileButtons) EnableControl(dialog, button, false);
}

void EndRunning(DialogHandle dialog) {
  CurrentRun() = RunInProgress{};
  ShowBrowserCaption(dialog);
  for (const int button : kFileButtons) EnableControl(dialog, button, true);
  FocusControl(dialog, IDC_FUNCTIONS);
}

// Runs `request`, named `name` in the caption, while the dialog keeps
// answering; the user may stop it meanwhile (ExitOrOfferToStop). A program
// that could not be started is said so at once, while the caption still
// names it.
RunResult RunShown(DialogHandle dialog, const std::string& name, RunRequest request) {
  CurrentRun() = RunInProgress{name, false};
  SetDialogCaption(dialog, RunningCaption(name).c_str());
  request.keep_running = [dialog] {
    HandlePendingDialogEvents(dialog);
    return !CurrentRun().stop_requested;
  };
  RunResult result = ProgramRunnerInUse().run_command(request);
  if (result.status == RunStatus::kNotStarted) {
    ShowMessage(kErrorCaption, result.failure.c_str());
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

RunOutcome RunProgramAndGprof(DialogHandle dialog, const std::string& path,
                              const std::string& gprof) {
  // The program as its message names it: the file the user has just chosen.
  const std::string name = FileNameOf(path);
  const FileState profile_before = StateOf(kProfilePath);
  const RunResult program = RunShown(dialog, name, {path, {}, "", false, {}});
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

  const RunResult report = RunShown(dialog, "gprof", {gprof, {path}, kRunReportPath, true, {}});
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

bool ChooseFileOrSay(DialogHandle dialog, std::string& path, const char* title) {
  const FileChoice choice = ChooseFile(dialog, title, path);
  if (!choice.chosen && choice.failure != 0) {
    ShowMessage(kErrorCaption, FileDialogFailureText(choice.failure).c_str());
  }
  return choice.chosen;
}

void EmptyBrowser(DialogHandle dialog) {
  CallGraph shown = TakeLoadedList();
  DropFunctionList(shown);
  // The lists still show the dropped list: refill them before anything else runs.
  Refill(dialog);
  ShowHints(dialog);
}

bool CloseFile(DialogHandle dialog) {
  // The comparison ends with the report it was made for.
  DropBaseReport();
  EmptyBrowser(dialog);
  return true;
}

ReadStatus LoadReport(const char* path, CallGraph& graph) {
  return TakeReadReport(path, LoadCallGraph(path), graph);
}

bool OpenFile(DialogHandle dialog) {
  std::string path;
  if (!ChooseFileOrSay(dialog, path)) return false;
  // The report on show stays, and answers, while the new one is read.
  StartLoading(dialog, path);
  return false;
}

bool RunProgram(DialogHandle dialog) {
  std::string path;
  if (!ChooseFileOrSay(dialog, path)) return true;
  // Without gprof nothing is run, and the report on show stays.
  const std::string gprof = ProgramRunnerInUse().find_helper_program("gprof");
  if (gprof.empty()) {
    ShowMessage(kRunFailureCaption, kGprofNotFoundText);
    return true;
  }

  // A base report stays: the report of this run is compared against it.
  EmptyBrowser(dialog);
  BeginRunning(dialog);
  const RunOutcome outcome = RunProgramAndGprof(dialog, path, gprof);
  EndRunning(dialog);
  CallGraph graph;
  if (outcome.report_written && LoadReport(kRunReportPath, graph) == ReadStatus::kRead) {
    ShowAfterThisEvent(dialog, std::move(graph), kRunReportPath);
  }
  if (!outcome.caption.empty()) ShowMessage(outcome.caption.c_str(), outcome.text.c_str());
  return true;
}

bool RunIsInProgress() { return !CurrentRun().name.empty(); }

bool ExitOrOfferToStop(DialogHandle dialog) {
  // A read is stopped without a question: nothing of it is lost that the
  // user has.
  if (LoadIsInProgress()) StopLoadNow(dialog);
  RunInProgress& run = CurrentRun();
  if (run.name.empty()) {
    EndBrowserDialog(dialog, 0);
    return true;
  }
  // The program may end while the question is up; the answer then still
  // decides whether its results are loaded.
  const std::string name = run.name;
  if (!run.stop_requested && AskYesNo(kRunCaption, StopQuestionText(name).c_str())) {
    CurrentRun().stop_requested = true;
  }
  return true;
}
