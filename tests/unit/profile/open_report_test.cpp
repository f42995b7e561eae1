// Opening a report: why one cannot be opened, and a file that changes while
// it is read.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "call_graph_reader.h"
#include "diagnostics.h"
#include "name_table.h"
#include "open_report.h"
#include "tree_dump.h"

namespace {

struct ReasonCase {
  const char* label;
  std::string path;
  const char* reason;
  int error;  // for the command line's strerror text
};

#ifdef _WIN32
constexpr int kBelowAFile = ENOENT;
#else
constexpr int kBelowAFile = ENOTDIR;
#endif

// Each reason names what is in the way, in the words the browser shows, and
// as the errno value the command line says it by.
TEST(OpenReport, SaysWhyAReportCannotBeOpened) {
  ASSERT_TRUE(WriteFileBytes("plain_file.tmp", "text\n"));
  const ReasonCase cases[] = {
      {"missing", "no/such/report.txt", "no such file", ENOENT},
      {"below_a_file", "plain_file.tmp/report.txt", "no such file", kBelowAFile},
      {"folder", SourcePath("examples"), "it is a folder", EISDIR},
  };
  for (const ReasonCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::string reason;
    int error = 0;
    std::FILE* stream = OpenReport(c.path.c_str(), &reason, &error);
    EXPECT_EQ(stream, nullptr);
    if (stream) std::fclose(stream);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(error, c.error);
    const ReadResult read = LoadCallGraph(c.path.c_str());
    EXPECT_EQ(read.status, ReadStatus::kCannotOpen);
    EXPECT_EQ(read.reason, c.reason);
    EXPECT_EQ(read.message, "Sorry.., I have to quit becasue I can not open " + c.path + "\n");
  }
  std::remove("plain_file.tmp");
}

struct ChangeCase {
  const char* label = "";
  FileSnapshot before;
  std::uint64_t bytes_read = 0;
  FileSnapshot after;
  bool changed = false;
};

TEST(OpenReport, ChangedWhileReadComparesTheEndWithWhatWasNoted) {
  const FileSnapshot noted{true, 1000, 77};
  const ChangeCase cases[] = {
      {"unchanged", noted, 1000, noted, false},
      {"ended_early", noted, 600, noted, true},
      {"truncated", noted, 600, {true, 600, 78}, true},
      {"rewritten_in_place", noted, 1000, {true, 1000, 78}, true},
      {"appended_to", noted, 1200, {true, 1200, 78}, true},
      {"gone_irregular", noted, 1000, {}, true},
      // A file whose size says nothing of its bytes (as under /proc).
      {"more_than_its_size", {true, 0, 5}, 300, {true, 0, 5}, false},
      // A pipe or a FIFO: nothing to compare.
      {"not_regular", {}, 300, {}, false},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ChangedWhileRead(c.before, c.bytes_read, c.after), c.changed);
  }
}

// A file truncated (or grown) between the moment its state is noted (as the
// read begins) and its end fails as a whole: no list, and the name table still
// describes the report read before, as after any failed read.
TEST(OpenReport, AReportThatShrinksWhileItIsReadFails) {
  DiagnosticCapture capture;
  const std::string path = "shrinking_report.tmp";
  const std::string report = kWorkedReport;

  struct {
    const char* label;
    std::uintmax_t cut_to;     // the file's size once noted
    std::uint64_t noted_more;  // bytes added to the noted size
    ReadStatus status;
  } const cases[] = {
      {"whole", report.size(), 0, ReadStatus::kRead},
      {"truncated_mid_entry", report.find("foo [2]\n-"), 0, ReadStatus::kChanged},
      {"truncated_to_nothing", 0, 0, ReadStatus::kChanged},
      {"grown", report.size() + 100, 0, ReadStatus::kChanged},
      {"noted_larger_than_read", report.size(), 4096, ReadStatus::kChanged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CallGraph shown = ReadCallGraphText("[1] 100.0 0.00 0.01 shown [1]\n");
    ASSERT_TRUE(WriteFileBytes(path, report));
    std::FILE* stream = OpenReport(path.c_str());
    ASSERT_NE(stream, nullptr);
    FileSnapshot noted = SnapshotOf(stream);
    ASSERT_TRUE(noted.regular);
    EXPECT_EQ(noted.size, report.size());
    noted.size += c.noted_more;
    // Even to the same size a truncation is a change of the file.
    if (c.cut_to != report.size()) std::filesystem::resize_file(path, c.cut_to);

    const ReadResult read = LoadNotedCallGraph(stream, path.c_str(), noted);
    std::fclose(stream);
    EXPECT_EQ(read.status, c.status);
    // The report held before the read answers as it did, whatever the read's end.
    EXPECT_EQ(NameOf(shown, 1), "shown");
    EXPECT_EQ(FindName(shown.names, 2), nullptr);
    if (c.status == ReadStatus::kChanged) {
      EXPECT_EQ(read.message, path + " changed while it was read\n");
      EXPECT_EQ(read.graph.first, nullptr);
      EXPECT_EQ(FirstName(read.graph.names), nullptr);
    } else {
      EXPECT_EQ(NameOf(read.graph, 2), "foo");
    }
  }
  std::remove(path.c_str());
}

// calltree-print and the tools quit on a changed report with its message and
// status 1, as on one they cannot open.
TEST(OpenReportDeathTest, AChangedReportQuits) {
  ReadResult changed;
  changed.status = ReadStatus::kChanged;
  changed.message = "prof.log changed while it was read\n";
  EXPECT_EXIT(
      {
        SetDiagnosticStream(stderr);
        GraphOrQuit(std::move(changed));
      },
      testing::ExitedWithCode(1), "^prof\\.log changed while it was read\n$");
}

}  // namespace
