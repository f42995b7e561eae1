// screenshot_pose CALLTREE_EXE REPORT FUNCTION CHILD HOLD_FILE: sets the
// browser up for scripts/screenshot.sh. Opens calltree.exe on REPORT, chooses
// FUNCTION in Functions and CHILD in its Children, prints "READY" and keeps
// the window as it is until HOLD_FILE exists, then presses Exit.
// Exit status 0 when all of that worked.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "control_ids.h"
#include "driver.h"

namespace {

int Fail(const std::string& what) {
  std::fprintf(stderr, "screenshot_pose: %s\n", what.c_str());
  return 1;
}

int PositionOf(HWND browser, int list_id, const std::string& name) {
  std::vector<std::string> items = gui::ListItems(browser, list_id);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i] == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  if (argc != 6) return Fail("usage: screenshot_pose CALLTREE_EXE REPORT FUNCTION CHILD HOLD_FILE");
  const std::string function = argv[3];
  const std::string child = argv[4];
  const std::string hold_file = gui::WindowsPath(argv[5]);

  gui::StartRequest request;
  request.program = gui::WindowsPath(argv[1]);
  request.arguments = {gui::WindowsPath(argv[2])};
  gui::App app;
  std::string error;
  if (!gui::Start(request, app, error)) return Fail(error);
  // The first window on a fresh display can take Wine a while.
  HWND browser = gui::WaitForBrowser(app, 60000);
  if (browser == nullptr) return Fail("no \"Function Call Tree\" window");

  int at = PositionOf(browser, IDC_FUNCTIONS, function);
  if (at < 0) return Fail("no function " + function);
  gui::SelectListItem(browser, IDC_FUNCTIONS, at);
  at = PositionOf(browser, IDC_CHILDREN, child);
  if (at < 0) return Fail(function + " has no child " + child);
  gui::SelectListItem(browser, IDC_CHILDREN, at);

  std::printf("READY\n");
  std::fflush(stdout);
  if (!gui::WaitUntil(
          [&] { return GetFileAttributesA(hold_file.c_str()) != INVALID_FILE_ATTRIBUTES; },
          120000)) {
    return Fail("nobody took the picture");
  }
  gui::Click(browser, IDC_EXIT);
  DWORD status = 1;
  if (!gui::WaitForExit(app, status) || status != 0) return Fail("calltree.exe did not end well");
  return 0;
}
