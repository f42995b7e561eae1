// calltree-print [--format text|table|json|callgrind|dot|tree|folded|flame]
// [OPTIONS] REPORT: prints the call tree of a gprof report, a table of its
// functions, its estimated call tree (as text, folded stacks or a flame
// graph), or exports its call graph; calltree-print --diff BASE NEW compares two
// reports. REPORT "-" reads standard input. The result goes to standard output or to -o FILE, the
// reader's diagnostic lines to standard error.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <sys/stat.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "arguments.h"
#include "call_graph_reader.h"
#include "call_table.h"
#include "call_tree_json.h"
#include "call_tree_text.h"
#include "callgrind_writer.h"
#include "calltree_version.h"
#include "comparison.h"
#include "diagnostics.h"
#include "diff_writers.h"
#include "dot_writer.h"
#include "flame_writer.h"
#include "folded_writer.h"
#include "open_report.h"
#include "output_file.h"
#include "parallel_parts.h"
#include "tree_writer.h"
#include "unicode_names.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define CALLTREE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#include <sanitizer/lsan_interface.h>
#define CALLTREE_LEAK_CHECKED 1
#endif
#endif

namespace {

// Hands `value` (a read report, a comparison) over to the end of the
// process instead of freeing it: its millions of small blocks go with the
// process at once, where freeing them one by one took a tenth of a run.
// Under the leak checker of the sanitized build it is marked as kept on
// purpose, with all it reaches, so that any other block left behind is
// still reported as a leak.
template <typename T>
void KeepUntilExit(T& value) {
  T* const kept = new (std::nothrow) T(std::move(value));
  if (kept == nullptr) return;  // then `value` is freed the usual way
#ifdef CALLTREE_LEAK_CHECKED
  __lsan_ignore_object(kept);
#endif
}

// glibc grows each thread's heap a page run at a time, with an mprotect
// that takes the process's memory-map lock for writing and stalls every
// other thread's page faults: the threads that read a report in pieces
// made about 4,000 of them per 100 MB. With 64 MB of pad each heap is made
// ready for use in one step (pages never touched cost no memory): 0.83x
// the time of a 100 MB read on 15 cores and of --json -o, 0.89x at 1 GB,
// 0.95x on two cores. Only for the read: the pad also keeps what is freed
// at a heap's top, which the writers' passing buffers would add to the peak.
void SetUpHeapForTheRead() {
#if defined(__GLIBC__)
  mallopt(M_TOP_PAD, 64 << 20);
#endif
}

// glibc's own pad again (128 KB).
void SetUpHeapForTheOutput() {
#if defined(__GLIBC__)
  mallopt(M_TOP_PAD, 128 << 10);
#endif
}

constexpr const char* kUsage =
    "usage: calltree-print [--format text|table|json|callgrind|dot|tree|folded|flame] [OPTIONS]"
    " [-o FILE] REPORT"
    " | --diff BASE NEW   (REPORT - reads standard input)\n";

constexpr const char* kHelp =
    "Prints the call tree of a gprof report: each function with its time and\n"
    "calls, its callers and its callees; or a table of the functions, or\n"
    "exports its call graph.\n"
    "\n"
    "  --format text   the call tree as text (the default)\n"
    "  --format table  one line per function: % time, self and children\n"
    "                  seconds, calls, name\n"
    "  --format json   one JSON object: functions with their figures and arcs,\n"
    "                  the name table, the sample period and the flat profile\n"
    "  --json          the same as --format json\n"
    "  --format callgrind  the callgrind format, for KCachegrind and\n"
    "                  callgrind_annotate (times in microseconds)\n"
    "  --format dot    a Graphviz digraph, for dot -Tsvg\n"
    "  --format tree   the estimated call tree as indented text: the paths\n"
    "                  from main (and the other roots) with their times\n"
    "  --format folded the same as folded stacks (\"main;f;g 1234\", weights\n"
    "                  in microseconds), for speedscope, FlameGraph and the\n"
    "                  other flame graph viewers\n"
    "  --format flame  the same as a flame graph: one SVG file for a browser,\n"
    "                  with tooltips, click to zoom and a search box\n"
    "  -o FILE         write to FILE, not to standard output, as > would: a file\n"
    "                  is replaced only once written whole (written in place\n"
    "                  where it cannot be replaced), a device, FIFO or stream\n"
    "                  such as /dev/stdout written into; -o - is standard\n"
    "                  output (a file named - is ./-)\n"
    "  --verbose       also the reader's notes on standard error (\"Dropping\n"
    "                  ...\"); without it only what went wrong\n"
    "  --diff BASE NEW compare two reports of one program, matched by name:\n"
    "                  what got faster or slower (--format text, json or dot)\n"
    "\n"
    "Text and table:\n"
    "  --sort KEY      order: time (self + children), self, calls or name;\n"
    "                  report order without it\n"
    "  --top N         only the first N (N from 1) of that order; without\n"
    "                  --sort, the N with the most total time, most first\n"
    "  --short-names   names without template arguments and parameter lists\n"
    "  --cycles        rank the <cycle N as a whole> entries with the functions\n"
    "                  (left out of the table and of --top without it)\n"
    "\n"
    "Text:\n"
    "  --max-arcs N    at most N callers and N callees per function, those\n"
    "                  with the most time, then \"... and M more\"\n"
    "\n"
    "Dot:\n"
    "  --node-threshold PCT  leave out functions under PCT% of the time (0.5)\n"
    "  --edge-threshold PCT  leave out arcs under PCT% of the time (0.1)\n"
    "  --root NAME     only the functions NAME reaches\n"
    "  --leaf NAME     only the functions that reach NAME\n"
    "  --depth N       only functions at most N calls from the root (or from\n"
    "                  the functions no one calls)\n"
    "  --short-names   names without template arguments and parameter lists\n"
    "                  (the whole name in the tooltip)\n"
    "\n"
    "Tree, folded and flame: a report gives each function's time and its\n"
    "calls along each arc, not its call stacks, so these trees are estimated\n"
    "from call counts as gprof does it: a function's time is shared among its\n"
    "callers by their calls. The tree's header and the graph's title say so;\n"
    "folded stacks have no room to.\n"
    "  --root NAME     the tree from NAME, NAME's total as 100%\n"
    "  --callers NAME  the callers of NAME, theirs and so on (bottom up; folded\n"
    "                  lines start at NAME)\n"
    "  --hide REGEX    merge the functions whose names match REGEX (ECMAScript,\n"
    "                  anywhere in the name) into their callers: their time\n"
    "                  stays, their frames go; may be given more than once\n"
    "  --min-percent PCT  fold the nodes under PCT% of the tree's time into\n"
    "                  their parents (0.05; folded 0.001, which keeps each\n"
    "                  function's own figures)\n"
    "  --max-depth N   fold the nodes deeper than N levels into their parents\n"
    "  --short-names   names without template arguments and parameter lists\n"
    "\n"
    "Diff (text, json and dot):\n"
    "  --sort KEY      order: self (the default: by the size of the change of\n"
    "                  self time), time (self + children), calls, name, or\n"
    "                  faster (the most fallen self time first)\n"
    "  --top N         only the first N of that order (dot: 40 without it)\n"
    "  --short-names   names without template arguments and parameter lists\n"
    "                  (text and dot)\n"
    "  --normalize     scale BASE's times so both totals are equal, for runs\n"
    "                  of different length\n"
    "  --fail-if-slower T  end with status 4 when the total self time or a\n"
    "                  function's self time (a new one's from 0) grew by more\n"
    "                  than T and than the noise, naming each on standard error;\n"
    "                  T in seconds (0.05) or in % of BASE's total (5%)\n"
    "  A change within two sample periods is marked as within the noise.\n"
    "\n"
    "  -h, --help      this text\n"
    "  --version       the version of calltree\n"
    "\n"
    "Each option at most once (but --hide), and a format's own options only\n"
    "with it.\n"
    "--opt=VALUE is the same as --opt VALUE; after --, every word is REPORT.\n"
    "N is decimal digits, PCT a decimal number from 0 to 100.\n"
    "\n"
    "Exit status: 0 on success, 1 when the report cannot be read or the result\n"
    "cannot be written, 2 for a usage error, 3 when the file holds no call graph,\n"
    "4 when --fail-if-slower found a time grown past T (only when nothing else\n"
    "failed).\n";

// A usage error: why, in one line, then the usage line; status 2.
int Usage(const std::string& why) {
  std::fprintf(stderr, "calltree-print: %s\n", why.c_str());
  std::fputs(kUsage, stderr);
  return 2;
}

// Where the result goes: standard output, or -o FILE (see output_file.h).
struct Destination {
  bool to_file = false;  // -o FILE, not standard output
  std::FILE* stream = stdout;
  OutputFile file;  // for -o
  int error = 0;    // the errno value of the first write that fell short
};

// `what` is FILE or "the result" (standard output); `error` says why.
int CannotWrite(const char* what, int error) {
  std::fprintf(stderr, "calltree-print: cannot write %s: %s\n", what, std::strerror(error));
  return 1;
}

// 0 once what went to standard output is out, else (a full disk, a closed
// pipe) the message and 1: --help and --version fail as any result does.
int StandardOutputStatus() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  return CannotWrite("the result", errno ? errno : EIO);
}

// A report's read as it ended, before a word of it is written: so that
// reads made at once can tell their ends one report after the other.
struct LoadedReport {
  bool opened = true;  // false: the file could not be opened, for `open_error` or `open_reason`
  int open_error = 0;
  std::string open_reason;
  ReadResult read;
  std::string notes;  // the read's notes when `options` gathered them
};

// Reads `report` ("-": standard input; `options` go with a file only), its
// notes gathered into the result where `gather_notes`, else written as the
// read goes.
LoadedReport LoadReport(const char* report, ReadOptions options, bool gather_notes) {
  LoadedReport loaded;
  if (std::strcmp(report, "-") == 0) {
    loaded.read = LoadCallGraphStream(stdin, "standard input");
    return loaded;
  }
  std::FILE* stream = OpenReport(report, &loaded.open_reason, &loaded.open_error);
  if (!stream) {
    loaded.opened = false;
    return loaded;
  }
  if (gather_notes) options.notes = &loaded.notes;
  loaded.read = LoadNotedCallGraph(stream, report, SnapshotOf(stream), nullptr, options);
  std::fclose(stream);
  return loaded;
}

// Tells how the read of `report` ended: its gathered notes, then 0 with the
// graph moved into `graph`, or the status with its message: 1 when it cannot
// be opened or read or changed while it was read, 3 when it holds no call
// graph. Memory running out ends the process with the reader's message and
// status 1, once `discard` has run.
template <typename Discard>
int TellReport(const char* report, LoadedReport& loaded, CallGraph& graph, Discard&& discard) {
  if (!loaded.opened) {
    std::fprintf(stderr, "calltree-print: cannot open %s: %s\n", report,
                 loaded.open_error ? std::strerror(loaded.open_error) : loaded.open_reason.c_str());
    return 1;
  }
  DiagnosticNoteText(loaded.notes);
  const char* const name = std::strcmp(report, "-") == 0 ? "standard input" : report;
  ReadResult& read = loaded.read;
  switch (read.status) {
    case ReadStatus::kRead: graph = std::move(read.graph); return 0;
    case ReadStatus::kNoCallGraph:
      std::fprintf(stderr, "calltree-print: %s: no call graph found\n", name);
      return 3;
    // A device or pipe that failed while it was read.
    case ReadStatus::kCannotOpen:
      std::fprintf(stderr, "calltree-print: cannot read %s: %s\n", name, read.reason.c_str());
      return 1;
    case ReadStatus::kChanged:
      std::fprintf(stderr, "calltree-print: %s changed while it was read\n", name);
      return 1;
    case ReadStatus::kOutOfMemory:
    case ReadStatus::kCancelled: break;
  }
  discard();
  GraphOrQuit(std::move(read));
  return 1;
}

// Reads `report` into `graph` and tells how it ended (TellReport).
template <typename Discard>
int ReadReport(const char* report, CallGraph& graph, Discard&& discard) {
  LoadedReport loaded = LoadReport(report, ReadOptions{}, false);
  return TellReport(report, loaded, graph, discard);
}

// The threads each of two reads made at once is given: half the cores,
// and one where half is below the four a read in pieces gains from.
int ShareOfCores(int cores) { return cores / 2 >= 4 ? cores / 2 : 1; }

// Whether `report` names a regular file. Only those are read at once: a
// read of one after the other never opens NEW when BASE fails, and opening
// a FIFO with no writer waits for one.
bool IsRegularFile(const char* report) {
#ifdef _WIN32
  // The Windows programs read in one piece (PieceCount): reading at once
  // would win them little.
  (void)report;
  return false;
#else
  struct stat status {};
  return stat(report, &status) == 0 && S_ISREG(status.st_mode);
#endif
}

// --diff's BASE and NEW read at once, NEW on a thread of its own, each on
// its share of the cores, their notes gathered: false, with nothing read
// and nothing written, where the reports are read one after the other
// (either is no regular file, one core, no thread to be had).
bool LoadBoth(const Arguments& args, LoadedReport& base, LoadedReport& now) {
  const int cores = UsableCores();
  if (cores < 2 || !IsRegularFile(args.report) || !IsRegularFile(args.new_report)) return false;
  ReadOptions options;
  options.threads = ShareOfCores(cores);
  std::thread reading;
  try {
    reading = std::thread([&] { now = LoadReport(args.new_report, options, true); });
  } catch (const std::system_error&) {
    return false;
  }
  base = LoadReport(args.report, options, true);
  reading.join();
  return true;
}

// The message and status of -o FILE's refusals.
int OutputRefused(const std::string& path, OutputStatus status, int error) {
  switch (status) {
    case OutputStatus::kReady: return 0;
    case OutputStatus::kCannotWrite: return CannotWrite(path.c_str(), error);
    case OutputStatus::kIsReport:
      std::fprintf(stderr, "calltree-print: cannot write %s: it is the report being read\n",
                   path.c_str());
      return 2;
    case OutputStatus::kChanged:
      std::fprintf(stderr,
                   "calltree-print: cannot write %s: it was moved or replaced while the report"
                   " was read\n",
                   path.c_str());
      return 1;
  }
  return 1;
}

// With --normalize, the report (BASE or NEW as named) whose total self time
// is not finite, so that no factor can make the totals equal; else nullptr.
const char* NotFiniteTotal(const Comparison& comparison, const Arguments& args) {
  if (!args.compare.normalize) return nullptr;
  if (!std::isfinite(comparison.base_total_seconds)) return args.report;
  if (!std::isfinite(comparison.new_total_seconds)) return args.new_report;
  return nullptr;
}

// Binary streams on Windows: the output is exact bytes (JSON or text with
// "\n" line ends); the report on standard input may hold CRLF, which the
// reader handles itself. The reader's notes ("Dropping ...") go to standard
// error only when asked for: standard error is for what went wrong.
void SetUpStreams(const Arguments& args) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
#endif
  SetDiagnosticStream(stderr);
  SetDiagnosticNotes(args.verbose);
  IgnoreFileSizeSignal();
}

// Before the read: what `>` would refuse, and the reports themselves, which
// the result would replace; FILE is opened or its temporary file made. 0, or
// the refusal's status with its message.
int PrepareDestination(const Arguments& args, Destination& out) {
  out.to_file = !args.output.empty();
  if (!out.to_file) return 0;
  std::vector<const char*> reports;
  for (const char* report : {args.report, args.new_report}) {
    if (report) reports.push_back(std::strcmp(report, "-") == 0 ? nullptr : report);
  }
  int error = 0;
  const OutputStatus prepared = PrepareOutputFile(args.output, reports, out.file, error);
  return OutputRefused(args.output, prepared, error);
}

// A failed read leaves FILE as it was and no temporary file.
void DiscardDestination(Destination& out) {
  int ignored = 0;
  if (out.to_file) CloseOutputFile(out.file, false, ignored);
}

// Reads REPORT, and NEW with --diff: 0, or the status of the first that
// failed, with its message, once the destination is discarded.
int ReadReports(const Arguments& args, Destination& out, CallGraph& graph, CallGraph& new_graph) {
  const auto discard = [&out] { DiscardDestination(out); };
  if (args.diff) {
    LoadedReport base;
    LoadedReport now;
    // Memory running out in one read is seen by both (memory_reserve.h):
    // then they are read again one after the other, so the failure and its
    // message are those of the read that met it.
    if (LoadBoth(args, base, now) && base.read.status != ReadStatus::kOutOfMemory &&
        now.read.status != ReadStatus::kOutOfMemory) {
      // As a read of one after the other tells them: BASE's end first, and
      // NEW's only once BASE was read.
      int status = TellReport(args.report, base, graph, discard);
      if (status == 0) status = TellReport(args.new_report, now, new_graph, discard);
      if (status != 0) discard();
      return status;
    }
  }
  int status = ReadReport(args.report, graph, discard);
  if (status == 0 && args.diff) status = ReadReport(args.new_report, new_graph, discard);
  if (status != 0) discard();
  return status;
}

// Once the reports are read: -o FILE is opened for the result (a FILE
// written in place is emptied only now). 0, or the refusal's status with
// its message, the destination discarded.
int OpenDestination(const Arguments& args, Destination& out) {
  if (!out.to_file) return 0;
  int error = 0;
  const OutputStatus opened = OpenOutputStream(out.file, error);
  if (opened != OutputStatus::kReady) {
    DiscardDestination(out);
    return OutputRefused(args.output, opened, error);
  }
  out.stream = out.file.stream;
  return 0;
}

// Writes into `out`, noting the first write that falls short: a full disk or
// a closed pipe must not pass for a complete result.
OutputSink SinkInto(Destination& out) {
  return [&out](std::string_view chunk) {
    if (out.to_file) NoteWrite(out.file, chunk.size());
    if (!out.error && std::fwrite(chunk.data(), 1, chunk.size(), out.stream) != chunk.size()) {
      out.error = errno ? errno : EIO;
    }
  };
}

// --diff BASE NEW: 0, or 1 with the message when --normalize cannot scale
// BASE, and then nothing is written. With --fail-if-slower, `slower` gets a
// line for each time that grew past T.
int WriteDiff(const Arguments& args, const CallGraph& graph, const CallGraph& new_graph,
              const OutputSink& sink, std::vector<std::string>& slower) {
  Comparison comparison = CompareGraphs(graph, new_graph, args.compare);
  const char* const not_finite = NotFiniteTotal(comparison, args);
  if (not_finite != nullptr) {
    // Unscaled figures where scaled ones are promised would mislead, and
    // the JSON and the picture have no place to say so.
    std::fprintf(stderr,
                 "calltree-print: --normalize cannot scale BASE: the total self time of %s "
                 "is not finite\n",
                 not_finite);
    KeepUntilExit(comparison);
    return 1;
  }
  DiffOptions options;
  options.base_path = args.report;
  options.new_path = args.new_report;
  options.sort = args.diff_sort;
  options.top = args.text.top;
  options.short_names = args.text.short_names;
  switch (args.format) {
    case Format::kJson: WriteDiffJson(comparison, sink, options); break;
    case Format::kDot: WriteDiffDot(comparison, sink, options); break;
    default: WriteDiffText(comparison, sink, options); break;
  }
  if (args.fail_if_slower.given) {
    const double limit = LimitSeconds(comparison, args.fail_if_slower);
    slower = SlowerLines(comparison, SlowerTimes(comparison, limit), options);
  }
  KeepUntilExit(comparison);
  return 0;
}

// The message and status of a dot picture --root or --leaf could not make.
int DotRefused(DotResult result, const DotOptions& dot) {
  switch (result) {
    case DotResult::kWritten: return 0;
    case DotResult::kNoRoot:
      std::fprintf(stderr, "calltree-print: no function named %s\n", dot.root.c_str());
      return 2;
    case DotResult::kNoLeaf:
      std::fprintf(stderr, "calltree-print: no function named %s\n", dot.leaf.c_str());
      return 2;
    case DotResult::kNoPath:
      std::fprintf(stderr, "calltree-print: no chain of calls leads from %s to %s\n",
                   dot.root.c_str(), dot.leaf.c_str());
      return 1;
    case DotResult::kPathHidden:
      std::fprintf(stderr,
                   "calltree-print: the calls from %s to %s pass through functions or "
                   "arcs left out by --node-threshold, --edge-threshold or --depth\n",
                   dot.root.c_str(), dot.leaf.c_str());
      return 1;
  }
  return 0;
}

// The message and status of an estimated tree that could not be written whole.
int TreeRefused(TreeResult result, const EstimatedTreeOptions& tree) {
  switch (result) {
    case TreeResult::kWritten: return 0;
    case TreeResult::kNoFunction:
      std::fprintf(stderr, "calltree-print: no function named %s\n",
                   (tree.callers.empty() ? tree.root : tree.callers).c_str());
      return 2;
    case TreeResult::kBadPattern:
      std::fputs("calltree-print: --hide: a pattern is not a regular expression\n", stderr);
      return 2;
    case TreeResult::kTooLarge:
      std::fprintf(stderr,
                   "calltree-print: the tree has more than %lld nodes or %lld frames above the "
                   "threshold; the output is cut: raise --min-percent or give --max-depth\n",
                   static_cast<long long>(kMostTreeNodes), static_cast<long long>(kMostTreeFrames));
      return 1;
  }
  return 0;
}

// REPORT in the format asked for: 0, or the status of a dot or tree refusal.
int WriteReport(const Arguments& args, const CallGraph& graph, const OutputSink& sink) {
  switch (args.format) {
    case Format::kText: WriteCallTreeText(graph, sink, args.text); break;
    case Format::kTable: WriteCallTable(graph, sink, args.text); break;
    case Format::kJson: WriteCallTreeJson(graph, sink); break;
    case Format::kCallgrind: WriteCallgrind(graph, sink, "calltree-print " CALLTREE_VERSION); break;
    case Format::kDot: return DotRefused(WriteDot(graph, sink, args.dot), args.dot);
    case Format::kTree: return TreeRefused(WriteTreeText(graph, sink, args.tree), args.tree);
    case Format::kFolded: return TreeRefused(WriteFolded(graph, sink, args.tree), args.tree);
    case Format::kFlame: return TreeRefused(WriteFlameGraph(graph, sink, args.tree), args.tree);
  }
  return 0;
}

// The result into `out`: 0, or the status with its message; `slower` as
// WriteDiff gives it.
int WriteOutput(const Arguments& args, const CallGraph& graph, const CallGraph& new_graph,
                Destination& out, std::vector<std::string>& slower) {
  const OutputSink sink = SinkInto(out);
  try {
    return args.diff ? WriteDiff(args, graph, new_graph, sink, slower)
                     : WriteReport(args, graph, sink);
  } catch (const std::bad_alloc&) {
    std::fputs("calltree-print: not enough memory for the output\n", stderr);
    return 1;
  }
}

// Flushes the result and closes -o FILE, which replaces FILE only when the
// result is whole (`status` 0 and every write made): the run's status.
int FinishDestination(const Arguments& args, Destination& out, int status) {
  if (!out.error && std::fflush(out.stream) != 0) out.error = errno ? errno : EIO;
  const bool complete = status == 0 && !out.error;
  const char* what = args.output.empty() ? "the result" : args.output.c_str();
  if (out.to_file) {
    int error = 0;
    const OutputStatus closed = CloseOutputFile(out.file, complete, error);
    if (closed != OutputStatus::kReady) return OutputRefused(args.output, closed, error);
  }
  if (status == 0 && out.error) return CannotWrite(what, out.error);
  return status;
}

// --fail-if-slower's verdict once the result is out: each time that grew
// past T named on standard error, then the run's status: `status` when
// something else failed (a failure is never hidden behind 4), 4 when a time
// grew past T, else 0.
int GateStatus(const std::vector<std::string>& slower, int status) {
  for (const std::string& line : slower) {
    std::fprintf(stderr, "calltree-print: slower: %s\n", line.c_str());
  }
  if (status != 0) return status;
  return slower.empty() ? 0 : 4;
}

}  // namespace

int main(int argc, char** argv) {
  SetUpHeapForTheRead();
  // UTF-8, so a report named outside the ANSI code page opens on Windows.
  const std::vector<std::string> arguments = Utf8Arguments(argc, argv, false);
  Arguments args;
  std::string why;
  switch (ParseArguments(arguments, args, why)) {
    case Request::kRun: break;
    case Request::kHelp:
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return StandardOutputStatus();
    case Request::kVersion:
      std::fputs("calltree-print " CALLTREE_VERSION "\n", stdout);
      return StandardOutputStatus();
    case Request::kUsageError: return Usage(why);
  }
  SetUpStreams(args);
  Destination out;
  if (const int refused = PrepareDestination(args, out)) return refused;
  CallGraph graph;
  CallGraph new_graph;  // --diff's NEW
  if (const int status = ReadReports(args, out, graph, new_graph)) return status;
  SetUpHeapForTheOutput();
  if (const int refused = OpenDestination(args, out)) return refused;
  std::vector<std::string> slower;  // --fail-if-slower's findings
  const int status = WriteOutput(args, graph, new_graph, out, slower);
  KeepUntilExit(graph);
  KeepUntilExit(new_graph);
  return GateStatus(slower, FinishDestination(args, out, status));
}
