// measure-start CALLTREE_EXE REPORT FUNCTIONS [ROUNDS]: a Windows console
// program (run under Wine) that times calltree.exe from its start to its
// window on screen (which says "Loading" while the report is read), and to
// a Functions list holding FUNCTIONS items, then three refills of that list
// (the message Open File and Run queue), then Ctrl+T's "Functions by time"
// view of them (real input: run it alone), then Close File (with the program's
// standard output going to a file, as when it is captured), and presses
// Exit; prints each round and the best of each figure. One unmeasured round
// first, so Wine's own first start and a cold file cache are not counted. A
// measurement for the scale figures, not a test.
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// After windows.h, which it needs.
#include <commctrl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "control_ids.h"
#include "dialog_messages_win32.h"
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

struct Figures {
  double window_ms = 0;  // from starting the program to its window on screen
  double start_ms = 0;   // from starting the program to the filled Functions list
  double refill_ms = 0;  // the median of three refills of the full list
  double times_ms = 0;   // from Ctrl+T to the times view open with every function
  double close_ms = 0;   // Close File: the "Dropping" lines, the drop and the refill
  int dropped = 0;       // "Dropping" lines in the captured output after Close File
};

// Sends without a time-out (a refill or Close File of a big report can take
// longer than the driver's) and answers how long the handler took.
double TimedSend(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  LARGE_INTEGER before;
  LARGE_INTEGER after;
  QueryPerformanceCounter(&before);
  SendMessageA(window, message, wparam, lparam);
  QueryPerformanceCounter(&after);
  return Milliseconds(before, after);
}

int CountDroppingLines(const std::string& output) {
  int lines = 0;
  for (std::size_t at = output.find("Dropping "); at != std::string::npos;
       at = output.find("Dropping ", at + 1)) {
    if (at == 0 || output[at - 1] == '\n') ++lines;
  }
  return lines;
}

std::string OutputPath() {
  char directory[MAX_PATH] = "";
  GetTempPathA(MAX_PATH, directory);
  return std::string(directory) + "measure-start-" + std::to_string(GetCurrentProcessId()) + ".txt";
}

// Starts calltree.exe on `report`, waits for `functions` items, refills the
// list, presses Close File and exits it, timing each step.
bool Round(const std::string& program, const std::string& report, int functions, Figures& figures,
           std::string& error) {
  gui::StartRequest request;
  request.program = program;
  request.arguments = {report};
  request.output_path = OutputPath();
  LARGE_INTEGER before;
  LARGE_INTEGER after;
  QueryPerformanceCounter(&before);
  gui::App app;
  if (!gui::Start(request, app, error)) return false;
  // Any caption of the browser: it names the report while reading it.
  HWND browser = nullptr;
  gui::WaitUntil(
      [&] {
        for (HWND dialog : gui::Dialogs(app)) {
          if (gui::Text(dialog).rfind("Function Call Tree", 0) == 0) browser = dialog;
        }
        return browser != nullptr;
      },
      120000);
  if (!browser) {
    error = "no browser window";
    return false;
  }
  QueryPerformanceCounter(&after);
  figures.window_ms = Milliseconds(before, after);
  if (!gui::WaitUntil([&] { return gui::ListCount(browser, IDC_FUNCTIONS) == functions; },
                      120000)) {
    error = "Functions holds " + std::to_string(gui::ListCount(browser, IDC_FUNCTIONS)) +
            " items, not " + std::to_string(functions);
    return false;
  }
  QueryPerformanceCounter(&after);
  figures.start_ms = Milliseconds(before, after);

  std::array<double, 3> refills{};
  for (double& refill : refills) refill = TimedSend(browser, kRefillMessage, 0, 0);
  std::sort(refills.begin(), refills.end());
  figures.refill_ms = refills[1];
  if (gui::ListCount(browser, IDC_FUNCTIONS) != functions) {
    error = "a refill left " + std::to_string(gui::ListCount(browser, IDC_FUNCTIONS)) + " items";
    return false;
  }

  // Ctrl+T in Functions; the view is open once its list view has rows and
  // its window has answered a message behind the fill.
  if (!gui::FocusControl(browser, IDC_FUNCTIONS)) {
    error = "Functions does not take the keyboard";
    return false;
  }
  QueryPerformanceCounter(&before);
  gui::PressKey(browser, 'T', {VK_CONTROL});
  HWND times = nullptr;
  HWND rows = nullptr;
  gui::WaitUntil(
      [&] {
        times = gui::WaitForWindow(app, "Functions by time", 0);
        rows = times ? FindWindowExW(times, nullptr, WC_LISTVIEWW, nullptr) : nullptr;
        // Whole cycles may stand as one row, so the rows can be fewer.
        return rows && gui::ListViewCount(rows) > 0;
      },
      120000);
  if (!rows) {
    error = "no times view";
    return false;
  }
  SendMessageW(times, WM_NULL, 0, 0);
  QueryPerformanceCounter(&after);
  figures.times_ms = Milliseconds(before, after);
  SendMessageW(times, WM_CLOSE, 0, 0);

  figures.close_ms = TimedSend(GetDlgItem(browser, IDC_CLOSE_FILE), BM_CLICK, 0, 0);
  gui::Click(browser, IDC_EXIT);
  DWORD status = 1;
  if (!gui::WaitForExit(app, status, 60000) || status != 0) {
    error = "calltree.exe did not exit with status 0";
    return false;
  }
  figures.dropped = CountDroppingLines(gui::ReadOutput(app));
  DeleteFileA(request.output_path.c_str());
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
  Figures figures;
  // The first window of a freshly prepared prefix can miss the wait; a
  // second try settles it.
  if (!Round(program, report, functions, figures, error) &&
      !Round(program, report, functions, figures, error)) {
    return Fail("warm-up: " + error);
  }
  Figures best;
  best.window_ms = best.start_ms = best.refill_ms = best.times_ms = best.close_ms = 1e300;
  for (int round = 1; round <= rounds; ++round) {
    if (!Round(program, report, functions, figures, error)) return Fail(error);
    std::printf(
        "round %d: %.0f ms from start to the window, %.0f ms to %d functions listed, "
        "refill %.0f ms, Ctrl+T %.0f ms, Close File %.0f ms (%d Dropping lines captured)\n",
        round, figures.window_ms, figures.start_ms, functions, figures.refill_ms, figures.times_ms,
        figures.close_ms, figures.dropped);
    std::fflush(stdout);
    best.window_ms = std::min(best.window_ms, figures.window_ms);
    best.start_ms = std::min(best.start_ms, figures.start_ms);
    best.refill_ms = std::min(best.refill_ms, figures.refill_ms);
    best.times_ms = std::min(best.times_ms, figures.times_ms);
    best.close_ms = std::min(best.close_ms, figures.close_ms);
  }
  std::printf(
      "best: %.0f ms to the window, %.0f ms to listed, refill %.0f ms, Ctrl+T %.0f ms, "
      "Close File %.0f ms\n",
      best.window_ms, best.start_ms, best.refill_ms, best.times_ms, best.close_ms);
  return 0;
}
