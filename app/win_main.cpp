// calltree.exe: opens the "Function Call Tree" browser at once and reads the
// gprof report named by the first argument, if any, in it, then shows it
// until the user leaves it.
#include <windows.h>

#include <cstdio>
#include <new>
#include <string>

#include "browser.h"
#include "call_tree_dialog.h"
#include "command_line.h"
#include "dialog_ops_win32.h"
#include "load_events.h"
#include "out_of_memory.h"
#include "run_command.h"
#include "show_message.h"

// Asks the MinGW runtime to expand wildcards in the arguments, as the
// Microsoft runtime's start-up does when linked with setargv.
extern "C" {
int _dowildcard = -1;
}

namespace {

int RunBrowser(HINSTANCE instance) {
  SetBrowserInstance(instance);
  SetDialogOps(Win32DialogOps());
  SetProgramRunner({RunCommand, FindHelperProgram});
  const std::string argument = GetArgument(1);
  if (!argument.empty()) {
    const char* path = argument.c_str();
    // The window shows the read's progress; a report that cannot be shown
    // is reported there, and the browser stays empty.
    if (FileExists(path)) {
      LoadWhenShown(path);
    } else {
      ShowMessage(path, "Given File is not found!");
    }
  }
  ShowCallTree(CallGraph{});
  ReleaseBrowserLists();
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
    QuitShowingOutOfMemory();
  }
}
