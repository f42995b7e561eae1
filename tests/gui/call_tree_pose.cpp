// call_tree_pose CALLTREE_EXE REPORT FUNCTION HOLD_FILE: sets the call tree
// view up for scripts/call-tree-screenshot.sh. Opens calltree.exe on REPORT,
// chooses FUNCTION in Functions, presses Ctrl+D and then "*" in the view (the
// hottest path opened to its end), prints "READY" and keeps the windows as
// they are until HOLD_FILE exists, then presses Exit. Exit status 0 when all
// of that worked.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "control_ids.h"
#include "driver.h"

namespace {

int Fail(const std::string& what) {
  std::fprintf(stderr, "call_tree_pose: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  if (argc != 5) return Fail("usage: call_tree_pose CALLTREE_EXE REPORT FUNCTION HOLD_FILE");
  const std::string function = argv[3];
  const std::string hold_file = gui::WindowsPath(argv[4]);

  gui::StartRequest request;
  request.program = gui::WindowsPath(argv[1]);
  request.arguments = {gui::WindowsPath(argv[2])};
  gui::App app;
  std::string error;
  if (!gui::Start(request, app, error)) return Fail(error);
  // The first window on a fresh display can take Wine a while.
  HWND browser = gui::WaitForBrowser(app, 60000);
  if (browser == nullptr) return Fail("no \"Function Call Tree\" window");
  // The report is read after the window opens.
  if (!gui::WaitUntil([&] { return gui::ListCount(browser, IDC_FUNCTIONS) > 0; }, 60000)) {
    return Fail("no functions listed");
  }
  // Item by item: reading a big list whole takes a millisecond an item.
  int at = -1;
  const int count = gui::ListCount(browser, IDC_FUNCTIONS);
  for (int i = 0; i < count && at < 0; ++i) {
    if (gui::ListItem(browser, IDC_FUNCTIONS, i) == function) at = i;
  }
  if (at < 0) return Fail("no function " + function);
  gui::SelectListItem(browser, IDC_FUNCTIONS, at);
  if (!gui::FocusControl(browser, IDC_FUNCTIONS)) return Fail("Functions takes no focus");
  gui::PressKey(browser, 'D', {VK_CONTROL});
  HWND view = gui::WaitForWindow(
      app, "Call tree from " + function + " - estimated from call counts", 60000);
  if (view == nullptr) return Fail("no call tree window");
  HWND list = FindWindowExW(view, nullptr, L"SysListView32", nullptr);
  const int rows = gui::ListViewCount(list);
  gui::TypeKeys(list, "*");
  if (!gui::WaitUntil([&] { return gui::ListViewCount(list) > rows; })) {
    return Fail("\"*\" opened nothing");
  }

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
