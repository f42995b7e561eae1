#include "call_graph_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "memory_reserve.h"
#include "name_table.h"
#include "report_encoding.h"
#include "report_lines.h"

namespace {

enum class LineKind { kEntryStart, kPrimary, kChild, kParent };

// What one parse carries from line to line.
struct ReadState {
  bool created_first = false;
  LineKind status = LineKind::kEntryStart;  // kind of the last line that took effect
  FunctionElement* first = nullptr;
  FunctionElement* current = nullptr;  // always the element created last
  NameTable* names = nullptr;          // the read's own name table
  bool call_graph_seen = false;        // the header, or a primary line
  bool last_end_cr = false;            // the last line ended in "\r"
  bool spontaneous_above = false;      // "<spontaneous>" read since the last separator
  ArcSide parents;                     // the arcs of `current`, set into it when it ends
  ArcSide kids;
  ReportFigures* figures = nullptr;  // the read's own figures
  bool in_flat_rows = false;         // inside the flat profile's rows
  int ms_exponent = 0;               // its per-call columns are in 10^this milliseconds
};

// Puts the arcs gathered for the current element into it.
void SetGatheredArcs(ReadState& state) {
  if (state.parents.indices.empty() && state.kids.indices.empty()) return;
  SetArcs(*state.current, state.parents, state.kids);
  for (ArcSide* side : {&state.parents, &state.kids}) {
    side->indices.clear();
    side->calls.clear();
    side->figures.clear();
  }
}

void OpenElement(ReadState& state) {
  if (state.current) SetGatheredArcs(state);
  FunctionElement* element =
      state.current ? NewFunctionElementBeside(*state.current) : NewFunctionElement();
  if (state.current) {
    state.current->next = element;
    element->prev = state.current;
  } else {
    state.first = element;
  }
  state.current = element;
}

void ApplyPrimary(ReadState& state, const PrimaryLine& line) {
  FunctionElement& element = *state.current;
  // A second primary line in one entry renames it.
  if (element.primary_read) ForgetEntry(*state.names, element.index, element);
  element.name.assign(line.name);
  element.index = line.index;
  element.primary_read = true;
  element.percent = line.percent;
  element.self_seconds = line.self_seconds;
  element.children_seconds = line.children_seconds;
  element.calls = line.has_calls ? line.calls : kNoCount;
  element.recursive_calls = line.recursive_calls;
  element.cycle = CycleOfName(line.name, element.cycle_whole);
  element.spontaneous = state.spontaneous_above;
  state.spontaneous_above = false;
  LearnName(*state.names, line.name, line.index, line.calls, TotalSource::kPrimary);
  NoteEntry(*state.names, line.index, element);
}

void ApplyArc(ReadState& state, LineKind kind, const ArcLine& line) {
  const bool child_total = kind == LineKind::kChild && line.has_total;
  LearnName(*state.names, line.name, line.index, child_total ? line.total : 0,
            child_total ? TotalSource::kChildLine : TotalSource::kUnknown);
  const ArcFigures figures{line.self_seconds, line.children_seconds,
                           line.has_total ? line.total : kNoCount, line.recursive_calls};
  if (kind == LineKind::kChild) {
    GatherKid(state.kids, line.index, line.calls, figures);
  } else {
    GatherParent(state.parents, line.index, line.calls, figures);
  }
}

// Where a time belongs in a line of `kind` (self, then children), the first
// field that reads "inf" or "nan" (with or without a sign), as printf prints
// a time that overflowed: no number, so the line fits no shape. Empty when
// there is none.
std::string_view TimeThatIsNoNumber(LineKind kind, std::string_view line) {
  constexpr std::string_view kBlanks = " \t";
  // A primary line's "[N]" and % time (which may read so: rule 7) come first.
  const int skipped = kind == LineKind::kPrimary ? 2 : 0;
  for (int field = 0; field < skipped + 2; ++field) {
    line.remove_prefix(std::min(line.find_first_not_of(kBlanks), line.size()));
    const std::string_view token = line.substr(0, line.find_first_of(kBlanks));
    line.remove_prefix(token.size());
    if (field < skipped) continue;
    std::string_view bare = token;
    if (!bare.empty() && (bare.front() == '-' || bare.front() == '+')) bare.remove_prefix(1);
    if (bare == "inf" || bare == "nan") return token;
  }
  return {};
}

// A line of `kind` that fits no shape as its time is no number is left out
// with a note naming it and why: its arc, or the entry's name and figures,
// would go missing without a word.
void NoteTimeThatIsNoNumber(const ReadState& state, LineKind kind, std::string_view line) {
  const std::string_view time = TimeThatIsNoNumber(kind, line);
  if (time.empty()) return;
  line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
  const char* const what = kind == LineKind::kPrimary ? "primary"
                           : kind == LineKind::kChild ? "callee"
                                                      : "caller";
  const FunctionElement& owner = *state.current;
  // A callee line follows its entry's primary line, which names the caller.
  std::string of;
  if (kind == LineKind::kChild && owner.primary_read) {
    of = " of " + owner.name + " [" + std::to_string(owner.index) + "]";
  }
  DiagnosticNote("Dropping the %s line \"%.*s\"%s: its time \"%.*s\" is no number\n", what,
                 static_cast<int>(line.size()), line.data(), of.c_str(),
                 static_cast<int>(time.size()), time.data());
}

// Reads `line` as `kind`; a line of another shape changes nothing.
void ReadAs(ReadState& state, LineKind kind, std::string_view line) {
  if (kind == LineKind::kPrimary) {
    PrimaryLine primary;
    if (!ParsePrimaryLine(line, primary)) return NoteTimeThatIsNoNumber(state, kind, line);
    ApplyPrimary(state, primary);
    state.call_graph_seen = true;
  } else {
    ArcLine arc;
    if (!ParseArcLine(line, arc)) return NoteTimeThatIsNoNumber(state, kind, line);
    ApplyArc(state, kind, arc);
  }
  state.status = kind;
}

// The call graph's header: "index % time    self  children    called     name"
// (gprof -T: "index  %time    self descendants  called+self    name    index").
bool IsCallGraphHeader(std::string_view line) {
  return line.substr(0, 6) == "index " && line.find('%') != std::string_view::npos &&
         line.find(" self ") != std::string_view::npos &&
         line.find(" called") != std::string_view::npos &&
         line.find(" name") != std::string_view::npos;
}

// Whether no line has taken effect in the current element yet.
bool IsUntouched(const ReadState& state) {
  return !state.current->primary_read && state.kids.indices.empty() &&
         state.parents.indices.empty();
}

// A flat-profile row into the figures; false when `line` is none, which
// ends the rows.
bool ReadFlatRow(ReadState& state, std::string_view line) {
  FlatLine row;
  if (!ParseFlatLine(line, state.ms_exponent, row)) return false;
  ReportFigures& figures = *state.figures;
  if (!figures.flat_names) figures.flat_names = std::make_unique<ListArena>();
  char* const name = static_cast<char*>(figures.flat_names->Allocate(row.name.size()));
  std::memcpy(name, row.name.data(), row.name.size());
  figures.flat_profile.push_back(FlatProfileRow{
      std::string_view(name, row.name.size()), row.index, row.percent, row.cumulative_seconds,
      row.self_seconds, row.calls, row.self_ms_per_call, row.total_ms_per_call});
  return true;
}

// A line that is no counting line: "<spontaneous>", the sample period or the
// flat profile's header.
void ReadOtherLine(ReadState& state, std::string_view line) {
  if (IsSpontaneousLine(line)) {
    state.spontaneous_above = true;
  } else if (!line.empty()) {
    if (line.front() == 'E') {
      ParseSampleLine(line, state.figures->sample_seconds);
    } else if (line.front() == ' ' && ParseFlatHeader(line, state.ms_exponent)) {
      state.in_flat_rows = true;
    }
  }
}

void ReadLine(ReadState& state, std::string_view raw_line) {
  const std::string_view line = TrimLineEnd(raw_line);
  if (state.in_flat_rows) {
    if (ReadFlatRow(state, line)) return;
    state.in_flat_rows = false;
  }
  if (!IsCountingLine(line)) {
    if (!state.call_graph_seen && IsCallGraphHeader(line)) state.call_graph_seen = true;
    ReadOtherLine(state, line);
    return;
  }
  const bool separator = IsSeparatorLine(line);
  const bool primary = line.front() == '[';
  if (separator) state.spontaneous_above = false;
  if (!state.created_first || separator) {
    state.created_first = true;
    // A run of separators with nothing between them opens one element, not
    // one each: such elements would hold nothing, yet a file of dashes would
    // cost hundreds of bytes of model per two-byte line.
    if (!state.current || !IsUntouched(state)) OpenElement(state);
    state.status = LineKind::kEntryStart;
    if (separator) return;
  }
  LineKind kind = LineKind::kParent;
  if (primary) {
    kind = LineKind::kPrimary;
  } else if (state.status == LineKind::kPrimary || state.status == LineKind::kChild) {
    kind = LineKind::kChild;
  }
  ReadAs(state, kind, line);
}

FunctionElement* FinishRead(ReadState& state) {
  FunctionElement* last = state.current;
  if (!last || last->primary_read) return state.first;
  // The element has no name. The one the final separator opened holds
  // nothing, and its going is no news; one with caller or callee lines is
  // an entry the report leaves unfinished.
  if (last->num_parents != 0 || last->num_kids != 0) {
    DiagnosticNote(
        "Dropping the last entry: the report ends after %d of its caller lines, before its "
        "primary line\n",
        last->num_parents + last->num_kids);
  }
  if (last->prev) {
    last->prev->next = nullptr;
  } else {
    state.first = nullptr;
  }
  last->prev = nullptr;
  ReleaseFunctionList(last);
  return state.first;
}

// Verbatim: the text ("becasue" included) is kept exactly as the original
// tool printed it; do not fix it.
std::string CannotOpenMessage(const char* path) {
  return std::string("Sorry.., I have to quit becasue I can not open ") + path + "\n";
}

std::string ChangedMessage(const char* path) {
  return std::string(path) + " changed while it was read\n";
}

// The line ends ("\n" or "\r") of `data`, found in order. The next "\n" is
// searched line by line. A "\r" (in CRLF reports) is searched a window of
// bytes ahead at a time, not through the whole of `data` at once, so the
// bytes of a report without one come from memory once: the window is still
// in the cache when its lines are read.
class LineEnds {
 public:
  explicit LineEnds(std::string_view data) : data_(data), lf_(data.find('\n')) {}

  // The first line end at or after `from`, or npos.
  std::size_t Next(std::size_t from) {
    constexpr std::size_t kNone = std::string_view::npos;
    constexpr std::size_t kWindow = 64 << 10;
    if (lf_ != kNone && lf_ < from) lf_ = data_.find('\n', from);
    if (cr_ != kNone && cr_ >= from) return std::min(lf_, cr_);
    // No "\r" in [from, checked_): look on, up to the "\n" at least.
    const std::size_t limit = std::min(lf_, data_.size());
    for (std::size_t at = std::max(from, checked_); at < limit; at = checked_) {
      checked_ = std::min(data_.size(), at + kWindow);
      const void* found = std::memchr(data_.data() + at, '\r', checked_ - at);
      if (found) {
        cr_ = static_cast<std::size_t>(static_cast<const char*>(found) - data_.data());
        checked_ = cr_ + 1;
        return std::min(lf_, cr_);
      }
    }
    cr_ = kNone;
    return lf_;
  }

 private:
  std::string_view data_;
  std::size_t lf_;                           // the next "\n", or npos
  std::size_t cr_ = std::string_view::npos;  // the last "\r" found, or npos
  std::size_t checked_ = 0;                  // no "\r" but cr_ stands before this
};

// Reads every whole line of `data`; a "\r\n" ends one line, with no empty
// line between the two. `partial` carries the start of a line
// that runs past the end of `data` into the next piece; the caller reads what
// is left in it at the end (a last line without a line end). Stops early
// when memory has run out.
void ReadLines(ReadState& state, std::string_view data, std::string& partial) {
  std::size_t start = 0;
  LineEnds ends(data);
  for (std::size_t end = ends.Next(0); end != std::string_view::npos; end = ends.Next(start)) {
    const std::string_view piece = data.substr(start, end - start);
    const bool cr_ends = data[end] == '\r';
    if (partial.empty() && piece.empty() && !cr_ends && state.last_end_cr) {
      // The "\n" of a "\r\n", perhaps at the start of the next piece: no
      // line of its own, so a blank line never stands inside a CRLF table.
    } else if (partial.empty()) {
      ReadLine(state, piece);
    } else {
      partial.append(piece);
      ReadLine(state, partial);
      partial.clear();
    }
    state.last_end_cr = cr_ends;
    start = end + 1;
    if (MemoryRanOut()) return;
  }
  partial.append(data.substr(start));
}

// One read: the report's bytes arrive piece by piece, are decoded when the
// report is UTF-16 and split into lines.
struct ByteFeed {
  ReadState state;
  bool started = false;  // whether the first piece, with any byte-order mark, has come
  ReportEncoding encoding = ReportEncoding::kBytes;
  Utf16Decoder decoder;
  std::string decoded;  // the UTF-8 of the last UTF-16 piece
  std::string partial;  // the start of a line that runs past the last piece
};

void Feed(ByteFeed& feed, std::string_view bytes) {
  if (!feed.started) {
    feed.started = true;
    std::size_t mark_size = 0;
    feed.encoding = DetectEncoding(bytes, mark_size);
    feed.decoder.big_endian = feed.encoding == ReportEncoding::kUtf16Be;
    bytes.remove_prefix(mark_size);
  }
  if (feed.encoding == ReportEncoding::kBytes) {
    ReadLines(feed.state, bytes, feed.partial);
    return;
  }
  feed.decoded.clear();
  DecodeUtf16(feed.decoder, bytes, feed.decoded);
  ReadLines(feed.state, feed.decoded, feed.partial);
}

// Reads what is left at the end of the report.
void FinishFeed(ByteFeed& feed) {
  if (feed.encoding != ReportEncoding::kBytes) {
    feed.decoded.clear();
    FinishUtf16(feed.decoder, feed.decoded);
    ReadLines(feed.state, feed.decoded, feed.partial);
  }
  if (!feed.partial.empty() && !MemoryRanOut()) ReadLine(feed.state, feed.partial);
  if (MemoryRanOut()) return;
  if (feed.state.current) SetGatheredArcs(feed.state);
  // The rows were gathered by doubling; the model keeps just what they take.
  feed.state.figures->flat_profile.shrink_to_fit();
}

// Forgets what a failed read built, so nothing half-read is kept; the
// caller's graph of the report on show was never touched.
ReadResult Failure(ByteFeed& feed, ReadStatus status, std::string message) {
  ReleaseFunctionList(feed.state.first);
  feed.state.first = nullptr;
  feed.state.current = nullptr;
  std::string().swap(feed.partial);
  std::string().swap(feed.decoded);
  ReadResult result;
  result.status = status;
  result.message = std::move(message);
  return result;
}

// How the bytes of a report stopped coming.
enum class PiecesEnd {
  kWhole,      // all of them came, or memory ran out on the way
  kReadError,  // reading failed: nothing trustworthy was read
  kChanged,    // the file changed while it was read
  kCancelled,  // ReadProgress::cancel asked to stop
};

// Runs `read_pieces(feed)` with the memory reserve armed and makes the result.
// A line or a name can need more memory than there is (a 32-bit process has
// 2 GB for a report of gigabytes); that is a result like the others.
template <typename ReadPieces>
ReadResult ReadGuarded(ReadPieces read_pieces) {
  // The new report's names and figures; they become the result's graph when
  // the read succeeds and are freed with it otherwise.
  std::optional<CallGraph> graph(std::in_place);
  ByteFeed feed;
  feed.state.names = &graph->names;
  feed.state.figures = &graph->figures;
  if (!ArmMemoryReserve()) return Failure(feed, ReadStatus::kOutOfMemory, kReadOutOfMemoryMessage);
  bool out_of_memory = false;
  PiecesEnd end = PiecesEnd::kWhole;
  try {
    end = read_pieces(feed);
    if (end == PiecesEnd::kWhole && !MemoryRanOut()) FinishFeed(feed);
  } catch (const std::bad_alloc&) {
    out_of_memory = true;
  }
  out_of_memory = out_of_memory || MemoryRanOut();
  if (out_of_memory) {
    // The model goes first: the message needs a little memory of its own.
    ReadResult result = Failure(feed, ReadStatus::kOutOfMemory, "");
    graph.reset();
    const char* site_message = FailedAllocationMessage();
    DisarmMemoryReserve();
    result.message = site_message ? site_message : kReadOutOfMemoryMessage;
    return result;
  }
  DisarmMemoryReserve();
  if (end == PiecesEnd::kReadError) return Failure(feed, ReadStatus::kCannotOpen, "");
  if (end == PiecesEnd::kChanged) return Failure(feed, ReadStatus::kChanged, "");
  if (end == PiecesEnd::kCancelled) return Failure(feed, ReadStatus::kCancelled, "");
  if (!feed.state.call_graph_seen) return Failure(feed, ReadStatus::kNoCallGraph, "");
  graph->first = FinishRead(feed.state);
  ReadResult result;
  result.graph = std::move(*graph);
  return result;
}

bool CancelAsked(const ReadProgress* progress) {
  return progress && progress->cancel.load(std::memory_order_relaxed);
}

// Reads `stream` to its end; given `noted`, what the file was as the read
// began, checks at the end that it stayed so. Given `progress`, tells it the
// bytes read after each block and stops when it asks to, before the next
// block and once more after the last.
ReadResult ReadStream(std::FILE* stream, const char* display_name, const FileSnapshot* noted,
                      ReadProgress* progress) {
  int read_error = 0;
  if (progress && noted && noted->regular) {
    progress->total_bytes.store(noted->size, std::memory_order_relaxed);
  }
  ReadResult result = ReadGuarded([stream, noted, progress, &read_error](ByteFeed& feed) {
    constexpr std::size_t kBlock = 1 << 20;
    std::unique_ptr<char[]> block(new char[kBlock]);
    std::uint64_t bytes_read = 0;
    for (;;) {
      if (CancelAsked(progress)) return PiecesEnd::kCancelled;
      const std::size_t got = std::fread(block.get(), 1, kBlock, stream);
      if (got == 0) break;
      bytes_read += got;
      Feed(feed, std::string_view(block.get(), got));
      if (progress) progress->bytes_read.store(bytes_read, std::memory_order_relaxed);
      if (MemoryRanOut()) return PiecesEnd::kWhole;
    }
    if (CancelAsked(progress)) return PiecesEnd::kCancelled;
    // A device that fails: nothing trustworthy was read.
    if (std::ferror(stream)) {
      read_error = errno != 0 ? errno : EIO;
      return PiecesEnd::kReadError;
    }
    if (noted && ChangedWhileRead(*noted, bytes_read, SnapshotOf(stream))) {
      return PiecesEnd::kChanged;
    }
    return PiecesEnd::kWhole;
  });
  if (result.status == ReadStatus::kCannotOpen) {
    result.message = CannotOpenMessage(display_name);
    result.reason = ErrnoReason(read_error);
  } else if (result.status == ReadStatus::kChanged) {
    result.message = ChangedMessage(display_name);
  }
  return result;
}

}  // namespace

ReadResult LoadCallGraphStream(std::FILE* stream, const char* display_name) {
  return ReadStream(stream, display_name, nullptr, nullptr);
}

ReadResult LoadNotedCallGraph(std::FILE* stream, const char* path, const FileSnapshot& noted,
                              ReadProgress* progress) {
  return ReadStream(stream, path, &noted, progress);
}

ReadResult LoadCallGraph(const char* path, ReadProgress* progress) {
  // Opening can wait (a file on a slow share): a cancel asked before the
  // read began ends it here.
  if (CancelAsked(progress)) {
    ReadResult result;
    result.status = ReadStatus::kCancelled;
    return result;
  }
  std::string reason;
  std::FILE* stream = OpenReport(path, &reason);
  if (!stream) {
    ReadResult result;
    result.status = ReadStatus::kCannotOpen;
    result.message = CannotOpenMessage(path);
    result.reason = std::move(reason);
    return result;
  }
  ReadResult result = LoadNotedCallGraph(stream, path, SnapshotOf(stream), progress);
  std::fclose(stream);
  return result;
}

CallGraph GraphOrQuit(ReadResult&& result) {
  switch (result.status) {
    case ReadStatus::kRead: return std::move(result.graph);
    case ReadStatus::kNoCallGraph: return CallGraph{};
    case ReadStatus::kOutOfMemory: QuitOutOfMemory(result.message.c_str());
    // Only a read given a ReadProgress can be cancelled, and these are not.
    case ReadStatus::kCancelled:
    case ReadStatus::kCannotOpen:
    case ReadStatus::kChanged: break;
  }
  Diagnostic("%s", result.message.c_str());
  std::exit(1);
}

CallGraph ReadCallGraph(const char* path) { return GraphOrQuit(LoadCallGraph(path)); }

CallGraph ReadCallGraphStream(std::FILE* stream, const char* display_name) {
  return GraphOrQuit(LoadCallGraphStream(stream, display_name));
}

CallGraph ReadCallGraphText(std::string_view text) {
  return GraphOrQuit(ReadGuarded([text](ByteFeed& feed) {
    Feed(feed, text);
    return PiecesEnd::kWhole;
  }));
}
