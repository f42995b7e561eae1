/*
 * Builds synthetic gprof reports as text and runs each browser test in a temporary directory of
 * its own. Load formats entries with GprofReport and passes the text to the call graph reader, so
 * tests go through parsing instead of building a graph by hand. SetUp resets the recorded message
 * boxes and the fake command runner, which outlive a single test, and sends diagnostics to a file.
 * CaptureDiagnostics and DiagnosticsSoFar share that stream and a saved offset into it.
 */
#include "browser_test_support.h"

#include <fstream>
#include <random>
#include <sstream>

#include "browser.h"
#include "call_graph_reader.h"
#include "control_ids.h"
#include "diagnostics.h"
#include "fake_run_command.h"
#include "memory_message_box.h"
#include "name_table.h"
#include "text_format.h"

namespace {

std::string ArcLineText(const ReportArc& arc) {
  return FormatText("                0.00    0.00 %8s           %s [%d]\n", arc.called.c_str(),
                    arc.name.c_str(), static_cast<int>(arc.index));
}

}  // namespace

std::string GprofReport(const std::vector<ReportEntry>& entries) {
  std::string text =
      "\f\n\t\t     Call graph (explanation follows)\n\n\n"
      "granularity: each sample hit covers 2 byte(s) no time propagated\n\n"
      "index % time    self  children    called     name\n";
  const std::string separator(47, '-');
  for (const ReportEntry& entry : entries) {
    if (entry.parents.empty())
      text += "                                                 <spontaneous>\n";
    for (const ReportArc& parent : entry.parents) text += ArcLineText(parent);
    // The brackets are joined to the number first so that the padding covers both: entry 1 gives
    // "[1]" and three spaces.
    const std::string index = "[" + std::to_string(entry.index) + "]";
    text += FormatText("%-6s   0.0    0.00    0.00 %7s         %s [%d]\n", index.c_str(),
                       entry.calls.c_str(), entry.name.c_str(), static_cast<int>(entry.index));
    for (const ReportArc& child : entry.children) text += ArcLineText(child);
    text += separator + "\n";
  }
  text += "\f\nIndex by function name\n\n";
  for (const ReportEntry& entry : entries) {
    text += FormatText("   [%d] %s", static_cast<int>(entry.index), entry.name.c_str());
  }
  return text + "\n";
}

std::vector<ReportEntry> WorkedCase() {
  return {
      {1, "main", "", {}, {{2, "foo", "1/1"}, {3, "bar", "2/2"}}},
      {2, "foo", "1", {{1, "main", "1/1"}}, {}},
      {3, "bar", "2", {{1, "main", "2/2"}}, {}},
  };
}

std::vector<ReportEntry> OtherCase() {
  return {
      {1, "start", "", {}, {{2, "parse", "3/3"}}},
      {2, "parse", "3", {{1, "start", "3/3"}}, {}},
  };
}

std::vector<std::string> DroppedFunctions(const std::string& diagnostics) {
  std::vector<std::string> names;
  std::istringstream lines(diagnostics);
  const std::string prefix = "Dropping ";
  for (std::string line; std::getline(lines, line);) {
    // The bare prefix is 9 characters and yields nothing, while "Dropping foo" yields "foo".
    if (line.compare(0, prefix.size(), prefix) == 0 && line.size() > prefix.size()) {
      names.push_back(line.substr(prefix.size()));
    }
  }
  return names;
}

void BrowserTest::SetUp() {
  ForgetMessageBoxes();
  ResetFakeRunCommand();
  std::random_device random;
  directory = std::filesystem::temp_directory_path() /
              ("calltree-browser-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(directory);
  previous_directory = std::filesystem::current_path();
  std::filesystem::current_path(directory);
  // Binary mode keeps ftell offsets equal to byte counts, and "w+" lets the same stream be written
  // and read back.
  diagnostics = std::fopen((directory / "diagnostics.txt").string().c_str(), "w+b");
  ASSERT_NE(diagnostics, nullptr);
  SetDiagnosticStream(diagnostics);
}

// The stream is detached before it is closed, so no diagnostic goes to a closed file. The current
// directory is restored before the removal, since Windows will not delete a directory in use. The
// null check matters because TearDown also runs after a failed assertion in SetUp.
void BrowserTest::TearDown() {
  SetDiagnosticStream(nullptr);
  if (diagnostics) std::fclose(diagnostics);
  std::filesystem::current_path(previous_directory);
  std::error_code ignored;
  std::filesystem::remove_all(directory, ignored);
}

std::string BrowserTest::WriteFile(const std::string& name, const std::string& text) {
  const std::filesystem::path path = directory / name;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

CallGraph BrowserTest::Load(const std::vector<ReportEntry>& entries) {
  return ReadCallGraphText(GprofReport(entries));
}

void BrowserTest::CaptureDiagnostics() {
  std::fflush(diagnostics);
  diagnostics_mark = std::ftell(diagnostics);
}

std::string BrowserTest::DiagnosticsSoFar() {
  std::string text;
  std::fflush(diagnostics);
  std::fseek(diagnostics, diagnostics_mark, SEEK_SET);
  char block[4096];
  for (std::size_t got = 0; (got = std::fread(block, 1, sizeof block, diagnostics)) > 0;) {
    text.append(block, got);
  }
  // C requires a reposition between reading and writing one stream; going to the end also makes
  // later diagnostics append.
  std::fseek(diagnostics, 0, SEEK_END);
  return text;
}

void BrowserTest::ChooseFunction(const std::string& name) {
  const std::vector<std::string> shown = ItemTexts(dialog, IDC_FUNCTIONS);
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown[i] == name) {
      EXPECT_TRUE(ChooseItem(dialog, IDC_FUNCTIONS, static_cast<int>(i)));
      return;
    }
  }
  ADD_FAILURE() << "Functions does not list " << name;
}

void BrowserTest::ShowWorkedCaseInUse() {
  OpenMemoryDialog(dialog, Load(WorkedCase()));
  DeliverPosted(dialog);
  ChooseFunction("main");
  ChooseItem(dialog, IDC_CHILDREN, 0);
  // Cleared last, so a test sees just the texts set by its own actions.
  dialog.text_log.clear();
}
