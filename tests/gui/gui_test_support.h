// What the GUI tests of calltree.exe share: where the program and the
// fixture reports are, and a browser started in a directory of its own.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver.h"

// Windows paths of calltree.exe and of a report under tests/fixtures/gui/.
std::string CalltreeExe();
std::string GuiFixture(const char* name);

// calltree.exe started with `arguments` in a new empty current directory,
// its standard output in "stdout.txt" there.
struct StartedCalltree {
  gui::App app;           // the running program
  std::string directory;  // its current directory, Windows form
};

// `program` is calltree.exe unless a test needs a variant of it.
::testing::AssertionResult StartCalltree(const std::vector<std::string>& arguments,
                                         StartedCalltree& started,
                                         const std::string& program = CalltreeExe());

// Starts calltree.exe and waits for its browser dialog, which a report of
// tens of thousands of functions delays by seconds on a busy machine.
::testing::AssertionResult OpenBrowser(const std::vector<std::string>& arguments,
                                       StartedCalltree& started, HWND& browser,
                                       DWORD timeout_ms = gui::kDefaultTimeoutMs);

// Waits for the program to end; succeeds when it ended with status 0.
::testing::AssertionResult EndsWithStatus0(const gui::App& app);

// A test with calltree.exe open on a report, which presses Exit at its end
// and expects the program to end with status 0.
class BrowserOnReport : public testing::Test {
 protected:
  // Starts calltree.exe on `report` (a Windows path) and waits until it
  // describes a function; a big report takes seconds on a busy machine.
  void Open(const std::string& report);
  void TearDown() override;

  StartedCalltree started_;
  HWND browser_ = nullptr;
};

// The caption of panel 201, "Function : NAME" once a function is chosen.
std::string FunctionCaption(HWND browser);

// The texts of the two panels: captions of 201 and 202, texts 301 and 302.
struct PanelTexts {
  std::string function_caption;
  std::string function_text;
  std::string arc_caption;
  std::string arc_text;
};
PanelTexts ReadPanels(HWND browser);
bool operator==(const PanelTexts& a, const PanelTexts& b);
void PrintTo(const PanelTexts& texts, std::ostream* out);

// The name of function i of ChainReport: "f00001" for 1.
std::string FunctionName(int i);
// gprof's call graph for a chain f00001 -> f00002 -> ... -> fN, each function
// calling the next once; laid out as gprof prints it, including the cut "]"
// of five-digit indices on the primary line.
std::string ChainReport(int functions);
// The same chain over `names` (UTF-8): names[0] [1] -> names[1] [2] -> ...
std::string ChainReport(const std::vector<std::string>& names);
