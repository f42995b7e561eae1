// Close File, Open File and Run.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "browser.h"
#include "browser_events.h"
#include "browser_state.h"
#include "browser_texts.h"
#include "call_graph_reader.h"
#include "control_ids.h"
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

// The program as its message names it: its file name, the part of the path
// after the last folder separator, which the user has just chosen.
std::string ProgramName(const std::string& path) {
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The panels as no function is chosen.
void ShowHints(DialogHandle dialog) {
  SetControlText(dialog, IDC_FUNCTION_PANEL, kFunctionPanelTitle);
  SetControlText(dialog, IDC_ARC_PANEL, kArcPanelTitle);
  SetControlText(dialog, IDC_FUNCTION_TEXT, kOpenFileHint);
  SetControlText(dialog, IDC_ARC_TEXT, kChooseArcHint);
}

// Shows `list` once the current event is over: a refill, then the choice of
// its first function, in this order. Until then, and for good when the list
// has no function to show, the panels say that nothing is chosen.
void ShowAfterThisEvent(DialogHandle dialog, FunctionElement* list) {
  ReplaceLoadedList(list);
  ShowHints(dialog);
  QueueRefill(dialog);
  QueueFunctionsSelectionChange(dialog);
}

// The path as one word of a command line: quoted, so blanks in it do not
// split it and a program named after its first word is never started.
std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

bool CloseFile(DialogHandle dialog) {
  DropFunctionList(TakeLoadedList());
  // The lists still show the dropped list: refill them before anything else runs.
  Refill(dialog);
  ShowHints(dialog);
  return true;
}

ReadStatus LoadReport(const char* path, FunctionElement*& list) {
  const ReadResult read = LoadCallGraph(path);
  if (read.status == ReadStatus::kRead) {
    list = read.first;
  } else if (read.status == ReadStatus::kNoCallGraph) {
    ShowMessage(kErrorCaption, NoCallGraphText(path).c_str());
  } else {
    ShowMessage(kErrorCaption, MessageBoxText(read.message).c_str());
  }
  return read.status;
}

bool OpenFile(DialogHandle dialog) {
  std::string path;
  if (!ChooseFile(dialog, path)) return false;
  // A report that cannot be shown leaves the one on show as it is, unless
  // memory ran out: the reader has then let go of that report's names, and
  // the browser lets go of the rest of it.
  FunctionElement* list = nullptr;
  const ReadStatus status = LoadReport(path.c_str(), list);
  if (status == ReadStatus::kOutOfMemory) CloseFile(dialog);
  if (status != ReadStatus::kRead) return false;
  // The list shown until now is released silently by the queued refill.
  ShowAfterThisEvent(dialog, list);
  return false;
}

bool RunProgram(DialogHandle dialog) {
  CloseFile(dialog);
  std::string path;
  if (!ChooseFile(dialog, path)) return true;

  const std::string program = Quoted(path);
  const FileState profile_before = StateOf(kProfilePath);
  if (!RunCommand(program, "")) {
    ShowMessage(kRunFailureCaption, path.c_str());
    // The boxes have said why; the gmon.out there is from an earlier run.
    return true;
  }
  // A program that crashed or was not built with -pg leaves gmon.out as it
  // was, and gprof would show that earlier run as this one.
  const FileState profile_after = StateOf(kProfilePath);
  if (!profile_after.exists || profile_after == profile_before) {
    ShowMessage(kErrorCaption, NoNewProfileText(ProgramName(path)).c_str());
    return true;
  }

  const std::string gprof = "gprof " + Quoted(path) + " ";
  if (!RunCommand(gprof, kRunReportPath)) {
    ShowMessage(kRunFailureCaption, gprof.c_str());
    // No report was written now: "prof.log" is missing, empty or from an
    // earlier run, so the browser stays empty rather than show it.
    return true;
  }
  FunctionElement* list = nullptr;
  if (LoadReport(kRunReportPath, list) == ReadStatus::kRead) ShowAfterThisEvent(dialog, list);
  return true;
}
