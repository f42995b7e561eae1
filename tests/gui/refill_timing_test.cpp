// The browser on big reports: every function listed after a fill, a refill
// and Close File, and how long these take. The times are printed and recorded
// as test properties, not checked: the machine is shared and noisy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <sstream>

#include "control_ids.h"
#include "dialog_messages_win32.h"
#include "gui_test_support.h"

namespace {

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
    SendMessageA(browser, kRefillMessage, 0, 0);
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

// Checks that Functions lists the whole chain of `functions`, in order, each
// item carrying its own element, by the count and a sample of the items
// (reading all of them across processes would take about a minute).
void ExpectWholeChainListed(HWND browser, int functions) {
  ASSERT_EQ(gui::ListCount(browser, IDC_FUNCTIONS), functions);
  std::set<LRESULT> values;
  for (int position = 0; position < functions; position += functions / 20) {
    for (int at : {position, position + 1}) {
      SCOPED_TRACE(at);
      EXPECT_EQ(gui::ListItem(browser, IDC_FUNCTIONS, at), FunctionName(at + 1));
      values.insert(gui::ListItemData(browser, IDC_FUNCTIONS, at));
    }
  }
  EXPECT_EQ(gui::ListItem(browser, IDC_FUNCTIONS, functions - 1), FunctionName(functions));
  EXPECT_EQ(values.size(), 40u);
  EXPECT_EQ(values.count(0), 0u);
  EXPECT_EQ(gui::ListSelection(browser, IDC_FUNCTIONS), 0);
}

TEST(BigReport, FiftyThousandFunctionsAreAllListedAfterFillRefillAndClose) {
  constexpr int kFunctions = 50000;
  std::string directory = gui::MakeTempDirectory();
  std::string report = directory + "\\chain.txt";
  ASSERT_TRUE(gui::WriteFile(report, ChainReport(kFunctions)));
  StartedCalltree started;
  HWND browser = nullptr;
  ASSERT_TRUE(OpenBrowser({report}, started, browser, 60000));
  ASSERT_TRUE(gui::WaitUntil([&] { return gui::ListCount(browser, IDC_FUNCTIONS) == kFunctions; }))
      << gui::ListCount(browser, IDC_FUNCTIONS);
  ASSERT_NO_FATAL_FAILURE(ExpectWholeChainListed(browser, kFunctions));

  LARGE_INTEGER before, after;
  QueryPerformanceCounter(&before);
  SendMessageA(browser, kRefillMessage, 0, 0);
  QueryPerformanceCounter(&after);
  const double refill_ms = Milliseconds(before, after);
  ASSERT_NO_FATAL_FAILURE(ExpectWholeChainListed(browser, kFunctions));

  // An item deep in the list still carries its element: f25000 between its neighbours.
  gui::SelectListItem(browser, IDC_FUNCTIONS, 24999);
  EXPECT_EQ(gui::ListItems(browser, IDC_PARENTS), std::vector<std::string>{FunctionName(24999)});
  EXPECT_EQ(gui::ListItems(browser, IDC_CHILDREN), std::vector<std::string>{FunctionName(25001)});

  QueryPerformanceCounter(&before);
  SendMessageA(GetDlgItem(browser, IDC_CLOSE_FILE), BM_CLICK, 0, 0);
  QueryPerformanceCounter(&after);
  const double close_ms = Milliseconds(before, after);
  EXPECT_EQ(gui::ListCount(browser, IDC_FUNCTIONS), 0);
  gui::Click(browser, IDC_EXIT);
  EXPECT_TRUE(EndsWithStatus0(started.app));

  // The captured output holds a "Dropping" line for every function, in order.
  std::istringstream output(gui::ReadOutput(started.app));
  int dropped = 0;
  for (std::string line; std::getline(output, line);) {
    if (line == "Dropping ") continue;  // the reader's element after the last separator
    ASSERT_EQ(line, "Dropping " + FunctionName(dropped + 1)) << "line " << dropped;
    ++dropped;
  }
  EXPECT_EQ(dropped, kFunctions);

  std::printf("50,000 functions: refill %.1f ms, Close File %.1f ms\n", refill_ms, close_ms);
  RecordProperty("refill_50000_ms", static_cast<int>(refill_ms));
  RecordProperty("close_file_50000_ms", static_cast<int>(close_ms));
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
