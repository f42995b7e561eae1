// Close File, Open File and Run.
#include <string>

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

// Shows `list` once the current event is over: a refill, then the choice of
// its first function, in this order.
void ShowAfterThisEvent(DialogHandle dialog, FunctionElement* list) {
  ReplaceLoadedList(list);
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
  SetControlText(dialog, IDC_FUNCTION_PANEL, kFunctionPanelTitle);
  SetControlText(dialog, IDC_ARC_PANEL, kArcPanelTitle);
  SetControlText(dialog, IDC_FUNCTION_TEXT, kOpenFileHint);
  SetControlText(dialog, IDC_ARC_TEXT, kChooseArcHint);
  return true;
}

bool OpenFile(DialogHandle dialog) {
  std::string path;
  if (!ChooseFile(dialog, path)) return false;
  // The list shown until now is released silently by the queued refill.
  ShowAfterThisEvent(dialog, ReadCallGraph(path.c_str()));
  return false;
}

bool RunProgram(DialogHandle dialog) {
  CloseFile(dialog);
  std::string path;
  if (!ChooseFile(dialog, path)) return true;

  const std::string program = Quoted(path);
  if (!RunCommand(program, "")) ShowMessage(kRunFailureCaption, path.c_str());

  // gprof runs even when the program did not start; the message boxes have
  // said so, and its report is whatever gmon.out holds.
  const std::string gprof = "gprof " + Quoted(path) + " ";
  if (!RunCommand(gprof, kRunReportPath)) {
    ShowMessage(kRunFailureCaption, gprof.c_str());
    // No report was written now: "prof.log" is missing, empty or from an
    // earlier run, so the browser stays empty rather than show it.
    return true;
  }
  ShowAfterThisEvent(dialog, ReadCallGraph(kRunReportPath));
  return true;
}
