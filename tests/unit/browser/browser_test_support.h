// What the browser tests share: gprof reports built from a few records, and a
// fixture that gives each test a fresh browser on an in-memory dialog and a
// current directory of its own (Run writes "prof.log" there).
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_run_command.h"
#include "memory_dialog.h"

// A parent or child line of an entry.
struct ReportArc {
  std::int32_t index;  // the index in brackets after the name
  std::string name;
  std::string called;  // the called column: "a/b", or "a" for a self-call
};

// One call-graph entry: parent lines, the primary line, child lines.
struct ReportEntry {
  std::int32_t index;
  std::string name;
  std::string calls;  // the primary line's called column; "" for none (main)
  std::vector<ReportArc> parents;
  std::vector<ReportArc> children;
};

// The call graph of a gprof report (default style) holding `entries`, laid
// out as gprof lays it out, with the index by function name after it.
std::string GprofReport(const std::vector<ReportEntry>& entries);

// main calls foo once and bar twice; foo and bar call nothing.
std::vector<ReportEntry> WorkedCase();
// A second report, told apart from the worked case by its names: start
// calls parse three times.
std::vector<ReportEntry> OtherCase();

// The names in the "Dropping %s\n" lines of `diagnostics` that name a function
// (the reader's line for the element it discards has an empty name).
std::vector<std::string> DroppedFunctions(const std::string& diagnostics);

class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes `text` to `name` in the test's directory; returns its full path.
  std::string WriteFile(const std::string& name, const std::string& text);
  // Reads the report holding `entries` into a new list.
  static CallGraph Load(const std::vector<ReportEntry>& entries);

  // Diagnostic lines always go to a file of the test's. DiagnosticsSoFar
  // reads those written since the last CaptureDiagnostics.
  void CaptureDiagnostics();
  std::string DiagnosticsSoFar();

  // Chooses the function named `name` in the Functions list, as a user does.
  void ChooseFunction(const std::string& name);
  // The browser after start-up on the worked case, with main chosen and its
  // first child described, so that every list and text has something in it;
  // the log of texts set is emptied.
  void ShowWorkedCaseInUse();

  MemoryBrowser shown{FakeProgramRunner()};  // the dialog and its browser, made per case
  MemoryDialog& dialog = shown.dialog;
  Browser& browser = shown.browser;
  std::filesystem::path directory;  // the test's own current directory

 private:
  std::filesystem::path previous_directory;
  std::FILE* diagnostics = nullptr;
  long diagnostics_mark = 0;  // where DiagnosticsSoFar starts reading
};
