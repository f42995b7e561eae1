// calltree.exe: opens the "Function Call Tree" browser at once and reads the
// gprof report named by the first argument, if any, in it, then shows it
// until the user leaves it; with --base BASE before it, compared against
// BASE.
#include <windows.h>

#include <cstdio>
#include <new>
#include <string>
#include <utility>

#include "browser_state.h"
#include "browser_texts.h"
#include "browser_window_win32.h"
#include "call_tree_dialog.h"
#include "command_line.h"
#include "dialog_ops_win32.h"
#include "run_command.h"
#include "show_message_win32.h"

// Asks the MinGW runtime to expand wildcards in the arguments, as the
// Microsoft runtime's start-up does when linked with setargv.
extern "C" {
int _dowildcard = -1;
}

namespace {

// Whether the report at `path`, named on the command line, is there; if not,
// says so in a box that no window owns yet.
bool Exists(const std::string& path) {
  if (FileExists(path.c_str())) return true;
  win32::ShowMessage(nullptr, path.c_str(), "Given File is not found!");
  return false;
}

// `calltree.exe [REPORT]`, or `calltree.exe --base BASE REPORT` to compare
// REPORT against BASE; anything else gets the usage. A base that cannot be read leaves REPORT shown
// alone; a REPORT that cannot be read, an empty browser that compares the next report opened
// against BASE.
int RunBrowser(HINSTANCE instance) {
  const StartUpRequest request = ReadStartUpArguments(ProgramArguments());
  StartUpReports named;
  if (request.usage) {
    win32::ShowMessage(nullptr, kDialogCaption, StartUpUsageText(request.unexpected).c_str());
  } else {
    // The window shows the reads' progress; a report that cannot be shown
    // is reported there, and the browser stays empty.
    if (request.compare && Exists(request.base_path)) named.base = request.base_path;
    if (!request.path.empty() && Exists(request.path)) named.report = request.path;
  }
  // The dialog's record, made as the dialog is and handed to it.
  BrowserWindow window(instance, {RunCommand, FindHelperProgram}, std::move(named));
  ShowCallTree(window);
  // Ends at once, the window's record and its reports not freed one by one
  // (seconds for a large one) and a read or comparison stopped by Exit not
  // waited for: the system takes the memory back whole. Standard output is
  // unbuffered.
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), 0);
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // Diagnostics reach a captured standard output line by line, even if the
  // process is ended from outside (the runtime block-buffers files and pipes).
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  // The dialog's procedures end the program themselves when memory runs
  // out; this catches the rest (the argument, the boxes before the dialog).
  try {
    return RunBrowser(instance);
  } catch (const std::bad_alloc&) {
    QuitShowingOutOfMemoryIn(nullptr);
  }
}
