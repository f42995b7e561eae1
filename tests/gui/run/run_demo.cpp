// run_demo CALLTREE_EXE PROGRAM [HOLD_FILE]: plays a user of Run for
// scripts/demo-run.sh. Starts calltree.exe in the current directory, presses
// Run, picks PROGRAM in the open-file dialog, waits for the report, chooses
// "step" (else the first function) and its first parent, and prints what the
// dialog shows; calltree.exe's own output goes to calltree-output.txt. With
// HOLD_FILE it prints "READY" and keeps the window open until that file
// exists (the script takes a screenshot meanwhile), then presses Exit.
// Exit status 0 when all of that worked.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "control_ids.h"
#include "driver.h"

namespace {

// Run waits for the program and for gprof; give both time on a slow machine.
constexpr DWORD kRunTimeoutMs = 120000;

std::string OneLine(std::string text) {
  for (std::size_t at = 0; (at = text.find("\r\n")) != std::string::npos;)
    text.replace(at, 2, " / ");
  return text;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

int Fail(const char* what) {
  std::fprintf(stderr, "run_demo: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  if (argc < 3) return Fail("usage: run_demo CALLTREE_EXE PROGRAM [HOLD_FILE]");
  const std::string program = gui::WindowsPath(argv[2]);

  gui::StartRequest request;
  request.program = gui::WindowsPath(argv[1]);
  // Its diagnostic lines would mix with the demo's own output.
  request.output_path = "calltree-output.txt";
  gui::App app;
  std::string error;
  if (!gui::Start(request, app, error)) return Fail(error.c_str());
  // The first window on a fresh display can take Wine a while.
  HWND browser = gui::WaitForBrowser(app, 60000);
  if (!browser) return Fail("no \"Function Call Tree\" window");

  std::printf("Run: %s\n", program.c_str());
  gui::PostClick(browser, IDC_RUN);
  HWND open = gui::WaitForOpenDialog(app);
  if (!open || !gui::ChooseInOpenDialog(open, program)) return Fail("the open-file dialog failed");
  if (!gui::WaitUntil([&] { return gui::ListCount(browser, IDC_FUNCTIONS) > 0; }, kRunTimeoutMs)) {
    gui::MessageBoxSeen box;
    for (const char* caption : {"Error", "Error executing..."}) {
      if (gui::WaitForMessageBox(app, caption, box, 0))
        std::printf("message box \"%s\": %s\n", box.caption.c_str(), box.text.c_str());
    }
    return Fail("no functions after Run");
  }

  const std::vector<std::string> functions = gui::ListItems(browser, IDC_FUNCTIONS);
  std::printf("Functions: %s\n", Joined(functions).c_str());
  const auto step = std::find(functions.begin(), functions.end(), "step");
  const int chosen = step != functions.end() ? static_cast<int>(step - functions.begin()) : 0;
  gui::SelectListItem(browser, IDC_FUNCTIONS, chosen);
  std::printf("Chosen %s: %s\n", functions[chosen].c_str(),
              OneLine(gui::ControlText(browser, IDC_FUNCTION_TEXT)).c_str());
  std::printf("  Parents: %s\n", Joined(gui::ListItems(browser, IDC_PARENTS)).c_str());
  std::printf("  Children: %s\n", Joined(gui::ListItems(browser, IDC_CHILDREN)).c_str());
  if (gui::ListCount(browser, IDC_PARENTS) > 0) {
    gui::SelectListItem(browser, IDC_PARENTS, 0);
    std::printf("Parent %s: %s\n", gui::ListItem(browser, IDC_PARENTS, 0).c_str(),
                OneLine(gui::ControlText(browser, IDC_ARC_TEXT)).c_str());
  }

  if (argc > 3) {
    std::printf("READY\n");
    std::fflush(stdout);
    const std::string hold = gui::WindowsPath(argv[3]);
    gui::WaitUntil([&] { return GetFileAttributesA(hold.c_str()) != INVALID_FILE_ATTRIBUTES; },
                   60000);
  }
  gui::PostClick(browser, IDC_EXIT);
  DWORD status = 1;
  if (!gui::WaitForExit(app, status) || status != 0) return Fail("calltree.exe did not end well");
  return 0;
}
