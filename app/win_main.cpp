// calltree.exe: loads the gprof report named by the first argument, if any,
// and shows it in the "Function Call Tree" browser until the user leaves it.
#include <windows.h>

#include <cstdio>
#include <string>

#include "browser.h"
#include "call_tree_dialog.h"
#include "command_line.h"
#include "show_message.h"

// Asks the MinGW runtime to expand wildcards in the arguments, as the
// Microsoft runtime's start-up does when linked with setargv.
extern "C" {
int _dowildcard = -1;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  // Diagnostics reach a captured standard output line by line, even if the
  // process is ended from outside (the runtime block-buffers files and pipes).
  std::setvbuf(stdout, nullptr, _IONBF, 0);

  SetBrowserInstance(instance);
  FunctionElement* list = nullptr;
  const std::string argument = GetArgument(1);
  if (!argument.empty()) {
    const char* path = argument.c_str();
    // A report that cannot be shown has been reported; the browser opens empty.
    if (FileExists(path)) {
      LoadReport(path, list);
    } else {
      ShowMessage(path, "Given File is not found!");
    }
  }
  ShowCallTree(list);
  ReleaseBrowserLists();
  return 0;
}
