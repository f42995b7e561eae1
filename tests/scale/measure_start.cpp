// measure-start CALLTREE_EXE REPORT FUNCTIONS [ROUNDS]: a Windows console
// program (run under Wine) that times calltree.exe from its start to a
// Functions list holding FUNCTIONS items, then presses Exit; prints each
// round and the best. One unmeasured round first, so Wine's own first start
// and a cold file cache are not counted. A measurement for the scale figures, not a test.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "control_ids.h"
#include "driver.h"

namespace {

int Fail(const std::string& what) {
  std::fprintf(stderr, "measure-start: %s\n", what.c_str());
  return 1;
}

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

// Starts calltree.exe on `report`, waits for `functions` items and exits it;
// the time to the filled list goes to `ms`.
bool Round(const std::string& program, const std::string& report, int functions, double& ms,
           std::string& error) {
  gui::StartRequest request;
  request.program = program;
  request.arguments = {report};
  LARGE_INTEGER before;
  LARGE_INTEGER after;
  QueryPerformanceCounter(&before);
  gui::App app;
  if (!gui::Start(request, app, error)) return false;
  HWND browser = gui::WaitForBrowser(app, 120000);
  if (!browser) {
    error = "no browser window";
    return false;
  }
  if (!gui::WaitUntil([&] { return gui::ListCount(browser, IDC_FUNCTIONS) == functions; },
                      120000)) {
    error = "Functions holds " + std::to_string(gui::ListCount(browser, IDC_FUNCTIONS)) +
            " items, not " + std::to_string(functions);
    return false;
  }
  QueryPerformanceCounter(&after);
  ms = Milliseconds(before, after);
  gui::Click(browser, IDC_EXIT);
  DWORD status = 1;
  if (!gui::WaitForExit(app, status, 60000) || status != 0) {
    error = "calltree.exe did not exit with status 0";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  if (argc < 4 || argc > 5)
    return Fail("usage: measure-start CALLTREE_EXE REPORT FUNCTIONS [ROUNDS]");
  const std::string program = gui::WindowsPath(argv[1]);
  const std::string report = gui::WindowsPath(argv[2]);
  const int functions = std::atoi(argv[3]);
  const int rounds = argc == 5 ? std::max(1, std::atoi(argv[4])) : 3;

  std::string error;
  double ms = 0;
  // The first window of a freshly prepared prefix can miss the wait; a
  // second try settles it.
  if (!Round(program, report, functions, ms, error) &&
      !Round(program, report, functions, ms, error)) {
    return Fail("warm-up: " + error);
  }
  double best = 1e300;
  for (int round = 1; round <= rounds; ++round) {
    if (!Round(program, report, functions, ms, error)) return Fail(error);
    std::printf("round %d: %.0f ms from start to %d functions listed\n", round, ms, functions);
    best = std::min(best, ms);
  }
  std::printf("best: %.0f ms\n", best);
  return 0;
}
