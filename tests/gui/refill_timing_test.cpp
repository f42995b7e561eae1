// How long the browser takes to fill its Functions list from a big report.
// A measurement, not a pass/fail limit: the machine is shared and noisy. The
// times are printed and recorded as test properties.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "control_ids.h"
#include "gui_test_support.h"

namespace {

std::string FunctionName(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "f%05d", i);
  return text;
}

// gprof's call graph for a chain f00001 -> f00002 -> ... -> fN, each function
// calling the next once; laid out as gprof prints it, including the cut "]"
// of five-digit indices on the primary line.
std::string ChainReport(int functions) {
  std::string report =
      "\t\t     Call graph\n\n\ngranularity: each sample hit covers 2 byte(s) no time "
      "propagated\n\nindex % time    self  children    called     name\n";
  char line[160];
  for (int i = 1; i <= functions; ++i) {
    char index[16];
    std::snprintf(index, sizeof index, "[%d]", i);
    if (i > 1) {
      std::snprintf(line, sizeof line, "%6s %5s %7.2f %7.2f %7d/%-7d     %s [%d]\n", "", "", 0.0,
                    0.0, 1, 1, FunctionName(i - 1).c_str(), i - 1);
      report += line;
      std::snprintf(line, sizeof line, "%-6.6s %5.1f %7.2f %7.2f %7d%8s %s [%d]\n", index, 0.0, 0.0,
                    0.0, 1, "", FunctionName(i).c_str(), i);
    } else {
      std::snprintf(line, sizeof line, "%-6.6s %5.1f %7.2f %7.2f %7s%8s %s [%d]\n", index, 0.0, 0.0,
                    0.0, "", "", FunctionName(i).c_str(), i);
    }
    report += line;
    if (i < functions) {
      std::snprintf(line, sizeof line, "%6s %5s %7.2f %7.2f %7d/%-7d     %s [%d]\n", "", "", 0.0,
                    0.0, 1, 1, FunctionName(i + 1).c_str(), i + 1);
      report += line;
    }
    report += "-----------------------------------------------\n";
  }
  return report;
}

struct Timing {
  double start_ms;   // from starting the program to its browser being on screen
  double refill_ms;  // one refill of the full list (emptying it, then filling it)
};

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) /
         static_cast<double>(frequency.QuadPart);
}

void Measure(int functions, Timing& timing) {
  std::string directory = gui::MakeTempDirectory();
  std::string report = directory + "\\chain.txt";
  ASSERT_TRUE(gui::WriteFile(report, ChainReport(functions)));

  LARGE_INTEGER before, after;
  QueryPerformanceCounter(&before);
  StartedCalltree started;
  HWND browser = nullptr;
  ASSERT_TRUE(OpenBrowser({report}, started, browser));
  ASSERT_TRUE(gui::WaitUntil([&] { return gui::ListCount(browser, IDC_FUNCTIONS) == functions; }))
      << gui::ListCount(browser, IDC_FUNCTIONS);
  QueryPerformanceCounter(&after);
  timing.start_ms = Milliseconds(before, after);

  // The refill that Open File and Run queue is this same message, posted by
  // the program to itself; sent, it returns when the refill has run.
  double best = 1e12;
  for (int round = 0; round < 3; ++round) {
    QueryPerformanceCounter(&before);
    SendMessageA(browser, WM_INITDIALOG, 0, 0);
    QueryPerformanceCounter(&after);
    best = std::min(best, Milliseconds(before, after));
  }
  timing.refill_ms = best;
  EXPECT_EQ(gui::ListCount(browser, IDC_FUNCTIONS), functions);
  EXPECT_EQ(gui::ListItem(browser, IDC_FUNCTIONS, functions - 1), FunctionName(functions));
  EXPECT_EQ(gui::ListSelection(browser, IDC_FUNCTIONS), 0);

  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app));
}

TEST(RefillTiming, TwentyThousandFunctions) {
  // One start first, so that neither measurement pays for Wine's first start.
  {
    StartedCalltree warm_up;
    HWND browser = nullptr;
    ASSERT_TRUE(OpenBrowser({}, warm_up, browser));
    gui::Click(browser, IDC_EXIT);
    ASSERT_TRUE(EndsWithStatus0(warm_up.app));
  }
  Timing small = {}, big = {};
  ASSERT_NO_FATAL_FAILURE(Measure(2000, small));
  ASSERT_NO_FATAL_FAILURE(Measure(20000, big));
  std::printf("refill of  2,000 functions: %8.1f ms (start to filled browser %8.1f ms)\n",
              small.refill_ms, small.start_ms);
  std::printf("refill of 20,000 functions: %8.1f ms (start to filled browser %8.1f ms)\n",
              big.refill_ms, big.start_ms);
  std::printf("20,000 / 2,000: refill x%.1f, start x%.1f\n", big.refill_ms / small.refill_ms,
              big.start_ms / small.start_ms);
  RecordProperty("refill_2000_ms", static_cast<int>(small.refill_ms));
  RecordProperty("refill_20000_ms", static_cast<int>(big.refill_ms));
  RecordProperty("start_20000_ms", static_cast<int>(big.start_ms));
}

}  // namespace
