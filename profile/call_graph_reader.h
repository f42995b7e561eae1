// ReadCallGraph: turns the call graph of a gprof text report into a
// CallGraph, the report as one value (call_graph.h): its function list, its
// name table and its figures.
//
// The report is read as whole lines; each entry runs from one separator line
// to the next. A counting line (see report_lines.h) is taken as:
//  - a separator: it opens a new element (a run of separators with no line
//    taking effect between them opens just one);
//  - a primary line when it starts with "[": it names the element and
//    registers the function with its own call count;
//  - a child line after the primary line, a parent line before it.
// The first counting line of a report opens the first element and, unless it
// is a separator, is then read for its own kind (a primary line, or else a
// parent line). A line that fits neither shape changes nothing.
// A child or parent line records an arc to the function it names, with the
// count "a" of its called column ("a/b", "a" or "a+b").
// Totals in the name table: the call count on a function's own primary line;
// failing that, the "b" of the first child line "a/b" naming it; 0 otherwise.
// At the end the last element is dropped when no primary line was read into
// it: it is the one the final separator opened (no note), or an entry the
// report leaves unfinished ("Dropping the last entry: ...", a note).
// A line that fits no shape because a time in it reads "inf" or "nan" (a
// time that overflowed) is left out with a note naming the line and why.
// Lines end in "\n", "\r\n" or a lone "\r", so Unix, Windows and old Mac
// reports read alike; a UTF-16 report (by its byte-order mark) reads as the
// UTF-8 text it holds (report_encoding.h).
// A report holds a call graph when it has the call graph's header line or a
// primary line; one that holds neither (a README, a flat profile alone, the
// text calltree-print writes) is told apart from a call graph with no
// entries. Parent and child lines alone do not make one, or a README quoting
// a few, and calltree-print's text, would pass for a call graph.
// A regular file is checked at the end of its read: when fewer bytes came
// than it held as the read began, or its size or last-write time moved
// meanwhile (it was truncated, rewritten or appended to), what was read is
// no report and the read fails (open_report.h).
//
// Each element also gets the figures of its lines (times, percent, cycle,
// "<spontaneous>"; see function_list.h). The same pass fills the graph's
// ReportFigures with the sample period and the flat profile, and resolves
// each index to its own entry once, as its primary line is read (NoteEntry).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "call_graph.h"
#include "function_list.h"
#include "open_report.h"
#include "read_progress.h"

// How a read ended.
enum class ReadStatus {
  kRead,         // the report was read; its list may be empty
  kNoCallGraph,  // the file was read but holds no call graph
  kCannotOpen,   // the file could not be opened or read
  kChanged,      // the file changed while it was read
  kOutOfMemory,  // memory ran out while reading
  kCancelled,    // ReadProgress::cancel ended the read; nothing was kept
};

// The message of kOutOfMemory when memory ran out outside the named sites
// of the model (memory_reserve.h).
inline constexpr const char* kReadOutOfMemoryMessage =
    "\nError: Memory allocation error while reading the report\n";

struct ReadResult {
  ReadStatus status = ReadStatus::kRead;
  CallGraph graph;  // the report read; empty unless kRead
  // For kCannotOpen, kChanged and kOutOfMemory, the message lines, each
  // ending in "\n", for a program that quits on them:
  // "Sorry.., I have to quit becasue I can not open %s\n",
  // "%s changed while it was read\n", or the allocation message.
  std::string message;
  // For kCannotOpen, why, in the words of OpenReport ("no such file", ...).
  std::string reason;
};

// How a read is spread over threads. A report of at least two pieces is
// split at separator lines into as many pieces as there are threads, none
// shorter than min_piece_bytes, which are read at once and joined in report
// order: the graph, its order and its notes are the same whatever the number
// of pieces.
struct ReadOptions {
  int threads = 0;  // at most this many threads; 0: one per core, from four cores on
  std::uint64_t min_piece_bytes = std::uint64_t{8} << 20;
  // Where the read's notes go, in report order, in place of the diagnostic
  // sink: for reads made at once, whose notes the caller writes one report
  // after the other. nullptr: to the sink, as the read goes.
  std::string* notes = nullptr;
  // The reads of a stream with no size (standard input, a pipe), whose
  // pieces are cut as its bytes come, after a quarter of min_piece_bytes.
  std::size_t stream_block_bytes = std::size_t{1} << 20;
};

// The largest report a process with 4-byte pointers reads in pieces. The
// pieces' model takes about 15% more memory than one read's (each piece
// keeps its own copies of the names it shares with others), and a 32-bit
// process has 2-4 GB of address space for the model of a report of
// gigabytes: above this size a report is read as one piece, so the largest
// report such a process reads stays what one piece allows. Below it the
// pieces' extra is at most about 80 MB.
inline constexpr std::uint64_t kLargestPiecedReport32 = std::uint64_t{512} << 20;

// How many pieces a read of a report of `size` bytes makes at most (fewer
// when separators are too far apart), on `cores` usable cores, in a process
// whose pointers take `pointer_bytes` bytes: as many as `options.threads`
// asks (0: one per core from four cores on, one below; one where pointers
// take fewer than 8 bytes), none shorter than `options.min_piece_bytes`, and
// one above kLargestPiecedReport32 when pointers take fewer than 8 bytes.
int PieceCount(std::uint64_t size, int cores, std::size_t pointer_bytes,
               const ReadOptions& options);

// Reads the report at `path` (a file name in UTF-8 on Windows too, so any
// name opens). Never ends the process and changes nothing but the result: a
// graph held by the caller stays as it was, whatever the read's end.
// Given `progress`, the read notes the file's size and its bytes read there
// as it goes, and ends with kCancelled once its `cancel` is set (a cancel
// that comes after the last block was read may come too late for that).
ReadResult LoadCallGraph(const char* path, ReadProgress* progress = nullptr,
                         const ReadOptions& options = {});

// The same over an open stream (left open) that has no size to check, such as
// standard input; `display_name` names it in the messages. It is read from
// where it stands to its end, in pieces cut as its bytes come where
// PieceCount gives more than one for a report of any size.
ReadResult LoadCallGraphStream(std::FILE* stream, const char* display_name,
                               ReadProgress* progress = nullptr, const ReadOptions& options = {});

// The read of LoadCallGraph over the file open as `stream` (left open), noted
// as `noted` when it was opened: kChanged when what is read or found at the
// end does not match it (ChangedWhileRead).
ReadResult LoadNotedCallGraph(std::FILE* stream, const char* path, const FileSnapshot& noted,
                              ReadProgress* progress = nullptr, const ReadOptions& options = {});

// The same over a report in memory.
ReadResult LoadCallGraphText(std::string_view text, const ReadOptions& options = {});

// The same reads for the tools and tests that want the graph alone: an empty
// one when the report has no call graph. When the report cannot be read,
// changed while it was read or memory runs out they write the message (and
// "Quitting...\n" after a memory one) to the diagnostic sink and end the
// process with status 1.
CallGraph ReadCallGraph(const char* path);
CallGraph ReadCallGraphStream(std::FILE* stream, const char* display_name);
CallGraph ReadCallGraphText(std::string_view text, const ReadOptions& options = {});

// The graph of `result` when it was read; otherwise writes its message as
// above and ends the process with status 1. kNoCallGraph gives an empty graph.
CallGraph GraphOrQuit(ReadResult&& result);
