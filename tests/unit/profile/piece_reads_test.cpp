// A report read in pieces on several threads is the report read from start
// to end: the same list in the same order, the same names and totals, the
// same figures, the same notes in the same order, and the same outputs.
// The pieces are made as small as the separators allow, so the small reports
// of the source tree split into many.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <csignal>

#include <unistd.h>
#endif

#include "call_graph_reader.h"
#include "call_tree_json.h"
#include "call_tree_text.h"
#include "diagnostics.h"
#include "refusing_allocator.h"
#include "stream_pieces.h"
#include "tree_dump.h"

namespace {

// What DumpTree leaves out: each element's figures and the report's own.
std::string DumpFigures(const CallGraph& graph) {
  std::string dump;
  char line[256];
  for (const FunctionElement* e = graph.first; e; e = e->next) {
    std::snprintf(line, sizeof line, "%d %.17g %.17g %.17g %lld %lld %d%d%d%d\n", e->index,
                  e->percent, e->self_seconds, e->children_seconds,
                  static_cast<long long>(e->calls), static_cast<long long>(e->recursive_calls),
                  e->cycle, e->primary_read, e->cycle_whole, e->spontaneous);
    dump += line;
    for (std::int32_t i = 0; i < e->num_parents + e->num_kids; ++i) {
      const ArcFigures& arc = e->arc_figures[static_cast<std::size_t>(i)];
      std::snprintf(line, sizeof line, "  %.17g %.17g %lld %lld\n", arc.self_seconds,
                    arc.children_seconds, static_cast<long long>(arc.total),
                    static_cast<long long>(arc.recursive_calls));
      dump += line;
    }
  }
  std::snprintf(line, sizeof line, "sample %.17g\n", graph.figures.sample_seconds);
  dump += line;
  for (const FlatProfileRow& row : graph.figures.flat_profile) {
    dump += std::string(row.name);
    std::snprintf(line, sizeof line, " %d %.17g %.17g %lld %.17g\n", row.index, row.self_seconds,
                  row.cumulative_seconds, static_cast<long long>(row.calls), row.total_ms_per_call);
    dump += line;
  }
  return dump;
}

// Everything a read makes of `report`, with its notes.
std::string ReadEverything(std::string_view report, const ReadOptions& options) {
  DiagnosticCapture capture;
  const ReadResult result = LoadCallGraphText(report, options);
  std::string all = "status " + std::to_string(static_cast<int>(result.status)) + "\n";
  all += DumpTree(result.graph) + DumpFigures(result.graph);
  all += FormatCallTreeJson(result.graph) + FormatCallTreeText(result.graph);
  return all + "notes:\n" + capture.Text();
}

// The same with the notes gathered by ReadOptions::notes: what the read
// gives the caller, and nothing written to the sink meanwhile.
std::string ReadEverythingGathered(std::string_view report, ReadOptions options) {
  DiagnosticCapture capture;
  std::string notes;
  options.notes = &notes;
  const ReadResult result = LoadCallGraphText(report, options);
  std::string all = "status " + std::to_string(static_cast<int>(result.status)) + "\n";
  all += DumpTree(result.graph) + DumpFigures(result.graph);
  all += FormatCallTreeJson(result.graph) + FormatCallTreeText(result.graph);
  const std::string written = capture.Text();
  return all + "notes:\n" + notes + (written.empty() ? "" : "written meanwhile:\n" + written);
}

// A pipe whose far end writes `bytes` (the first `hold` of them at once, the
// rest once `Release` is called) from a thread of its own: a stream with
// no size that cannot be read at offsets, as standard input through a pipe.
class Pipe {
 public:
  explicit Pipe(std::string bytes, std::size_t hold = std::string::npos)
      : bytes_(std::move(bytes)),
        hold_(std::min(hold, bytes_.size())),
        released_(hold_ == bytes_.size()) {
    int ends[2] = {-1, -1};
#ifdef _WIN32
    if (_pipe(ends, 1 << 16, _O_BINARY) != 0) return;
    stream_ = _fdopen(ends[0], "rb");
#else
    // A writer whose reader stopped early gets EPIPE, not the signal.
    std::signal(SIGPIPE, SIG_IGN);
    if (pipe(ends) != 0) return;
    stream_ = fdopen(ends[0], "rb");
#endif
    writer_ = std::thread([this, end = ends[1]] {
      WriteAll(end, 0, hold_);
      while (!released_.load()) std::this_thread::yield();
      WriteAll(end, hold_, bytes_.size());
#ifdef _WIN32
      _close(end);
#else
      close(end);
#endif
    });
  }
  ~Pipe() {
    if (stream_) std::fclose(stream_);
    Release();
    if (writer_.joinable()) writer_.join();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  std::FILE* stream() const { return stream_; }
  void Release() { released_ = true; }

 private:
  void WriteAll(int end, std::size_t from, std::size_t to) {
    while (from < to) {
      const std::size_t size = std::min<std::size_t>(to - from, 1 << 16);
#ifdef _WIN32
      const int wrote = _write(end, bytes_.data() + from, static_cast<unsigned>(size));
#else
      const ssize_t wrote = write(end, bytes_.data() + from, size);
#endif
      if (wrote <= 0) return;  // the reader closed its end
      from += static_cast<std::size_t>(wrote);
    }
  }

  std::string bytes_;
  std::size_t hold_;
  std::atomic<bool> released_;
  std::FILE* stream_ = nullptr;
  std::thread writer_;
};

// Everything a read of `report` through a pipe makes, as ReadEverything.
std::string ReadEverythingFromAPipe(std::string report, const ReadOptions& options) {
  Pipe pipe(std::move(report));
  DiagnosticCapture capture;
  const ReadResult result = LoadCallGraphStream(pipe.stream(), "standard input", nullptr, options);
  std::string all = "status " + std::to_string(static_cast<int>(result.status)) + "\n";
  all += DumpTree(result.graph) + DumpFigures(result.graph);
  all += FormatCallTreeJson(result.graph) + FormatCallTreeText(result.graph);
  return all + "notes:\n" + capture.Text();
}

std::vector<std::string> SourceReports() {
  std::vector<std::string> files;
  for (const char* folder :
       {"tests/fixtures", "examples", "tests/fuzz/corpus", "tests/fuzz/seeds"}) {
    const std::filesystem::path root(SourcePath(folder));
    if (!std::filesystem::exists(root)) continue;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
      const std::string name = entry.path().string();
      if (!entry.is_regular_file() || name.size() < 4) continue;
      const std::string ending = name.substr(name.size() - 4);
      if (ending == ".txt" || ending == ".log" || name.find("fuzz") != std::string::npos) {
        files.push_back(name);
      }
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

ReadOptions InPieces(int threads, std::size_t stream_block = 1 << 20) {
  ReadOptions options;
  options.threads = threads;
  options.min_piece_bytes = 1;
  options.stream_block_bytes = stream_block;
  return options;
}

TEST(PieceReads, EveryReportOfTheSourceTreeReadsAlikeOnOneTwoAndSevenThreads) {
  const std::vector<std::string> files = SourceReports();
  ASSERT_GT(files.size(), 20U);
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string report = FileBytes(file);
    const std::string whole = ReadEverything(report, ReadOptions{1});
    for (int threads : {2, 7}) {
      EXPECT_EQ(ReadEverything(report, InPieces(threads)), whole) << threads << " threads";
    }
    // Through a pipe, in blocks small enough that the reports span many.
    for (int threads : {1, 2, 7}) {
      EXPECT_EQ(ReadEverythingFromAPipe(report, InPieces(threads, 997)), whole)
          << threads << " threads, a pipe";
    }
  }
}

// Where the pieces meet: a run of separators across a cut (one element, not
// one per piece), an entry left unfinished at the very end, notes in pieces
// after the first, a flat profile and a sample line split from the call
// graph, CRLF line ends, and an index named again in a later piece with
// another name and a better total.
TEST(PieceReads, WhatCrossesTheCutsReadsAsInOneRead) {
  const std::string sep = "-----------------------------------------------\n";
  std::string report =
      "Each sample counts as 0.01 seconds.\n"
      "  %   cumulative   self              self     total\n"
      " time   seconds   seconds    calls  ms/call  ms/call  name\n"
      " 60.00      0.03     0.03        2    15.00    15.00  foo\n"
      " 40.00      0.05     0.02                             main\n\n"
      "index % time    self  children    called     name\n" +
      sep + sep + sep +
      "                                                 <spontaneous>\n"
      "[1]    100.0    0.00    0.05                 main [1]\n"
      "                0.03    0.00       2/2           foo [2]\n" +
      sep + sep +
      "                0.03    0.00       2/2           main [1]\n"
      "[2]     60.0    0.03    0.00       2         foo [2]\n"
      "                inf    0.00       1/1           bar [3]\n" +
      sep +
      "                0.00    0.00       1/9           foo [2]\n"
      "[3]      0.0    0.00    0.00       1         other_name_of_foo [2]\n"
      "                0.00    0.00       1/4           baz [4]\n" +
      sep + sep +
      "                0.00    0.00       1/1           main [1]\n"
      "                0.00    0.00       1/1           baz [4]\n";
  std::string crlf;
  for (char c : report) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  for (const std::string* text : {&report, &crlf}) {
    const std::string whole = ReadEverything(*text, ReadOptions{1});
    ASSERT_NE(whole.find("Dropping the last entry"), std::string::npos);
    ASSERT_NE(whole.find("Dropping the callee line"), std::string::npos);
    for (int threads : {2, 3, 7, 16}) {
      EXPECT_EQ(ReadEverything(*text, InPieces(threads)), whole) << threads << " threads";
    }
    // Gathered for the caller, the notes are those written, in their order.
    for (int threads : {1, 3, 16}) {
      EXPECT_EQ(ReadEverythingGathered(*text, InPieces(threads)), whole)
          << threads << " threads, notes gathered";
    }
    // Through a pipe, with blocks that end at each place of a line in turn:
    // before and after the "\n" that precedes a separator, inside the
    // separator, at its own end; a one-byte block makes every cut fall at
    // a block's end.
    for (std::size_t block : {1, 2, 3, 5, 47, 48, 49, 50, 51, 64, 100, 1 << 20}) {
      for (int threads : {2, 7}) {
        EXPECT_EQ(ReadEverythingFromAPipe(*text, InPieces(threads, block)), whole)
            << threads << " threads, blocks of " << block;
      }
    }
  }
}

// The pieces' names are joined at once on threads where every index they
// name lies below the claims' end and there are at most 255 pieces, and one
// piece after another otherwise; both give what one read gives. Each entry
// calls the next and one called again from later pieces under the same
// index, with totals better and worse than those known before.
TEST(PieceReads, NamesJoinAlikeAtOnceAndOnePieceAfterAnother) {
  struct Case {
    std::int32_t far_index;  // an index named by the middle entry; 0: none
    int threads;
  };
  const Case cases[] = {{0, 7}, {0, 300}, {100000, 7}, {4095, 16}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.far_index) + " " + std::to_string(c.threads));
    std::string report = "index % time    self  children    called     name\n";
    constexpr int kEntries = 400;
    for (int i = 1; i <= kEntries; ++i) {
      const std::string me = "f" + std::to_string(i) + " [" + std::to_string(i) + "]";
      report += "-----------------------------------------------\n";
      if (i > 1) {
        report += "                0.00    0.00       1/" + std::to_string(i % 3 + 1) +
                  "           f" + std::to_string(i - 1) + " [" + std::to_string(i - 1) + "]\n";
      }
      report += "[" + std::to_string(i) + "]      1.0    0.01    0.00       " +
                std::to_string(i % 5 == 0 ? i : 1) + "         " + me + "\n";
      if (i < kEntries) {
        report += "                0.00    0.00       1/" + std::to_string(i % 4 + 1) +
                  "           f" + std::to_string(i + 1) + " [" + std::to_string(i + 1) + "]\n";
      }
      report += "                0.00    0.00       1/" + std::to_string(i % 7 + 1) +
                "           hub [" + std::to_string(kEntries + 1) + "]\n";
      if (c.far_index != 0 && i == kEntries / 2) {
        report += "                0.00    0.00       1/1           far [" +
                  std::to_string(c.far_index) + "]\n";
      }
    }
    report += "-----------------------------------------------\n";
    const std::string whole = ReadEverything(report, ReadOptions{1});
    EXPECT_EQ(ReadEverything(report, InPieces(c.threads)), whole);
  }
}

// Where a stream is cut: at the start of a separator line after a "\n" at
// `from` or later; a candidate whose line has not all come yet is kept for
// the next block (from its "\n"), unless the stream has ended.
TEST(PieceReads, StreamCutsFallAtSeparatorLines) {
  const std::string sep = "-----------------------------------------------";
  struct Case {
    const char* label;
    std::string data;
    std::size_t from;
    bool at_end;
    std::size_t cut;  // npos: none
    std::size_t keep;
  };
  constexpr std::size_t kNone = std::string::npos;
  const std::string entry = "[1] 1.0 0.00 0.00 main [1]\n";  // 27 bytes
  const Case cases[] = {
      {"after_an_entry", entry + sep + "\nx", 0, false, 27, kNone},
      {"crlf", entry + sep + "\r\nx", 0, false, 27, kNone},
      {"not_before_from", entry + sep + "\n" + entry + sep + "\n", 27, false, 102, kNone},
      {"not_at_the_start", sep + "\n", 0, false, kNone, 47},  // the next line may be one
      {"dashes_that_are_no_separator", entry + "--- x\n" + entry, 0, false, kNone, 59},
      {"line_end_still_to_come", entry + sep, 0, false, kNone, 26},
      {"line_start_still_to_come", entry, 0, false, kNone, 26},
      {"line_end_never_comes", entry + sep, 0, true, kNone, kNone},
      {"a_long_dashed_line", entry + std::string(300, '-') + "\n", 0, true, kNone, kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::size_t keep = 0;
    EXPECT_EQ(FindStreamCut(c.data, c.from, c.at_end, keep), c.cut);
    if (c.cut == kNone) {
      EXPECT_EQ(keep, c.keep == kNone ? c.data.size() : c.keep);
    }
  }
}

// `entries` entries of one primary line each, about 80 bytes apiece.
std::string EntriesReport(int entries) {
  std::string report;
  for (int i = 1; i <= entries; ++i) {
    report += "[" + std::to_string(i) + "] 1.0 0.00 0.00 f" + std::to_string(i) + " [" +
              std::to_string(i) + "]\n-----------------------------------------------\n";
  }
  return report;
}

// The bytes a stream read holds ahead stay within the cap however slowly the
// pieces are parsed, and every byte reaches its piece once, in order.
TEST(PieceReads, StreamReadAheadStaysWithinItsCap) {
  const std::string report = EntriesReport(4000);
  StreamPiecesPlan plan;
  plan.workers = 3;
  plan.piece_bytes = 8 << 10;
  plan.block_bytes = 4 << 10;
  plan.bytes_in_flight = 16 << 10;
  Pipe pipe(report);
  ReadProgress progress;
  std::atomic<std::uint64_t> parsed{0};
  std::atomic<std::uint64_t> most_ahead{0};
  std::vector<std::unique_ptr<std::string>> pieces;
  int read_error = 0;
  const StreamPiecesEnd end = ReadStreamInPieces(
      pipe.stream(), plan,
      [&](std::size_t index) {
        EXPECT_EQ(index, pieces.size());
        pieces.push_back(std::make_unique<std::string>());
        std::string* text = pieces.back().get();
        StreamPieceSink sink;
        sink.feed = [&, text](std::string_view bytes) {
          // Nothing parsed until the reader has run ahead to the cap (or
          // 10 s went by), so it is met however the threads are scheduled.
          const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
          while (parsed == 0 && progress.bytes_read < plan.bytes_in_flight - plan.block_bytes &&
                 std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
          const std::uint64_t ahead = progress.bytes_read - parsed;
          std::uint64_t most = most_ahead;
          while (ahead > most && !most_ahead.compare_exchange_weak(most, ahead)) {
          }
          std::this_thread::sleep_for(std::chrono::microseconds(200));
          text->append(bytes);
          parsed += bytes.size();
          return true;
        };
        sink.finish = [] {};
        return sink;
      },
      &progress, read_error);
  ASSERT_EQ(end, StreamPiecesEnd::kWhole);
  std::string joined;
  for (const auto& piece : pieces) {
    EXPECT_EQ(piece->rfind("-----------------------------------------------\n", 0) == 0,
              piece != pieces.front());
    joined += *piece;
  }
  EXPECT_EQ(joined, report);
  EXPECT_GT(pieces.size(), 10U);
  // The cap, a block read while it was not yet reached, and a line held
  // over from the block before.
  EXPECT_LE(most_ahead.load(), plan.bytes_in_flight + plan.block_bytes + 256);
  EXPECT_GT(most_ahead.load(), plan.block_bytes) << "the parse was never behind";
}

// A cancel while the stream still comes ends the read with nothing kept and
// nothing said, on any number of threads. (The report spans several of the
// one-piece read's 1 MB blocks; the pipe holds back its last third.)
TEST(PieceReads, CancelMidStream) {
  const std::string report = EntriesReport(40000);
  ASSERT_GT(report.size(), std::size_t{3} << 20);
  for (int threads : {1, 2, 7}) {
    Pipe pipe(report, std::size_t{2} << 20);
    ReadProgress progress;
    DiagnosticCapture capture;
    ReadResult result;
    std::thread reader([&] {
      result =
          LoadCallGraphStream(pipe.stream(), "standard input", &progress, InPieces(threads, 256));
    });
    while (progress.bytes_read < (std::size_t{1} << 20)) std::this_thread::yield();
    progress.cancel = true;
    pipe.Release();
    reader.join();
    EXPECT_EQ(result.status, ReadStatus::kCancelled) << threads;
    EXPECT_EQ(result.graph.first, nullptr) << threads;
    EXPECT_EQ(capture.Text(), "") << threads;
  }
}

// Memory that runs out while a stream is read (a line longer than memory
// allows) is a result, as in a one-piece read, that leaves nothing behind.
TEST(PieceReads, MemoryRunningOutMidStream) {
  constexpr std::size_t kLimit = 16 << 20;
  const std::string report =
      "[1] 100.0 0.00 0.01 main [1]\n-----------------------------------------------\n"
      "    0.00 0.00 1/1 " +
      std::string(kLimit, 'n') + " [2]\n";
  for (int threads : {1, 7}) {
    Pipe pipe(report);
    RefuseAllocationsFrom(kLimit);
    const ReadResult result =
        LoadCallGraphStream(pipe.stream(), "standard input", nullptr, InPieces(threads));
    RefuseAllocationsFrom(0);
    EXPECT_EQ(result.status, ReadStatus::kOutOfMemory) << threads;
    EXPECT_EQ(result.message, "\nError: Memory allocation error while reading the report\n");
    EXPECT_EQ(result.graph.first, nullptr) << threads;
    EXPECT_EQ(std::get_new_handler(), nullptr) << "the reserve's handler is gone";
  }
}

#ifdef __GLIBC__
// A stream that fails after some of the report came: the read says so as the
// one-piece read does, on any number of threads.
TEST(PieceReads, ReadErrorMidStream) {
  struct Failing {
    std::string bytes;
    std::size_t at = 0;
  };
  const auto read = [](void* cookie, char* into, std::size_t size) -> ssize_t {
    Failing& failing = *static_cast<Failing*>(cookie);
    if (failing.at >= failing.bytes.size() / 2) {
      errno = EIO;
      return -1;
    }
    const std::size_t part = std::min<std::size_t>(size, 300);
    failing.bytes.copy(into, part, failing.at);
    failing.at += part;
    return static_cast<ssize_t>(part);
  };
  const std::string report = FileBytes(SourcePath("examples/sample/prof.log"));
  std::string one_piece_reason;
  for (int threads : {1, 2, 7}) {
    Failing failing{report};
    cookie_io_functions_t calls{};
    calls.read = read;
    std::FILE* stream = fopencookie(&failing, "rb", calls);
    ASSERT_NE(stream, nullptr);
    DiagnosticCapture capture;
    const ReadResult result =
        LoadCallGraphStream(stream, "standard input", nullptr, InPieces(threads, 512));
    std::fclose(stream);
    EXPECT_EQ(result.status, ReadStatus::kCannotOpen) << threads;
    EXPECT_EQ(result.message, "Sorry.., I have to quit becasue I can not open standard input\n");
    EXPECT_FALSE(result.reason.empty()) << threads;
    if (threads == 1) one_piece_reason = result.reason;
    EXPECT_EQ(result.reason, one_piece_reason) << threads;
    EXPECT_EQ(result.graph.first, nullptr) << threads;
    EXPECT_EQ(capture.Text(), "") << threads;
  }
}
#endif

// How many pieces a read makes: one per core from four cores on, none
// under 8 MB, what a caller asks for; in a process with 4-byte pointers one
// unless asked, and one for a report over 512 MB whatever the cores or the
// caller ask.
TEST(PieceReads, PieceCountForSizeCoresAndPointerWidth) {
  constexpr std::uint64_t kMB = std::uint64_t{1} << 20;
  struct Case {
    std::uint64_t size;
    int cores;
    std::size_t pointer_bytes;
    int threads;  // ReadOptions::threads
    std::uint64_t min_piece;
    int pieces;
  };
  const Case cases[] = {
      {100 * kMB, 15, 8, 0, 8 * kMB, 12},  // the 8 MB pieces bound it
      {1024 * kMB, 15, 8, 0, 8 * kMB, 15},
      {1024 * kMB, 4, 8, 0, 8 * kMB, 4},
      {1024 * kMB, 3, 8, 0, 8 * kMB, 1},  // fewer than four cores: one piece
      {1024 * kMB, 2, 8, 0, 8 * kMB, 1},
      {16 * kMB - 1, 15, 8, 0, 8 * kMB, 1},
      {16 * kMB, 15, 8, 0, 8 * kMB, 2},
      {0, 15, 8, 0, 8 * kMB, 1},
      {1024 * kMB, 2, 8, 7, 8 * kMB, 7},  // asked for
      {3, 2, 8, 7, 1, 3},
      {3, 2, 8, 7, 0, 3},                 // no smallest piece: a byte
      {512 * kMB, 15, 4, 0, 8 * kMB, 1},  // not asked for
      {512 * kMB, 15, 4, 15, 8 * kMB, 15},
      {512 * kMB + 1, 15, 4, 15, 8 * kMB, 1},
      {5 * kMB * 1024, 15, 4, 0, 8 * kMB, 1},
      {1024 * kMB, 15, 4, 7, 1, 1},  // asked for, but the address space is small
      {5 * kMB * 1024, 15, 8, 0, 8 * kMB, 15},
  };
  for (const Case& c : cases) {
    ReadOptions options;
    options.threads = c.threads;
    options.min_piece_bytes = c.min_piece;
    EXPECT_EQ(PieceCount(c.size, c.cores, c.pointer_bytes, options), c.pieces)
        << c.size << " bytes, " << c.cores << " cores, " << c.pointer_bytes << "-byte pointers, "
        << c.threads << " threads asked";
  }
}

// A file read at offsets by each piece's thread reads as the text does, and
// the progress counts every byte once.
TEST(PieceReads, AFileReadInPiecesAtOffsets) {
  const std::string path = "piece_reads.tmp";
  const std::string report = FileBytes(SourcePath("examples/sample/prof.log"));
  ASSERT_FALSE(report.empty());
  ASSERT_TRUE(WriteFileBytes(path, report));
  for (int threads : {1, 2, 7}) {
    ReadProgress progress;
    DiagnosticCapture capture;
    const ReadResult result = LoadCallGraph(path.c_str(), &progress, InPieces(threads));
    ASSERT_EQ(result.status, ReadStatus::kRead);
    EXPECT_EQ(DumpTree(result.graph) + DumpFigures(result.graph) + capture.Text(), [&] {
      DiagnosticCapture whole;
      const CallGraph graph = ReadCallGraphText(report);
      return DumpTree(graph) + DumpFigures(graph) + whole.Text();
    }()) << threads;
    EXPECT_EQ(progress.bytes_read, report.size()) << threads;
  }
  std::remove(path.c_str());
}

}  // namespace
