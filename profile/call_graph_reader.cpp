#include "call_graph_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <io.h>
#else
#include <unistd.h>
#endif

#include "diagnostics.h"
#include "find_byte.h"
#include "memory_reserve.h"
#include "name_table.h"
#include "parallel_parts.h"
#include "piece_names.h"
#include "report_encoding.h"
#include "report_lines.h"
#include "stream_pieces.h"

namespace {

enum class LineKind { kEntryStart, kPrimary, kChild, kParent };

// What one parse carries from line to line.
struct ReadState {
  bool created_first = false;
  LineKind status = LineKind::kEntryStart;  // kind of the last line that took effect
  FunctionElement* first = nullptr;
  FunctionElement* current = nullptr;  // always the element created last
  NameTable* table = nullptr;          // the report's names, for a report read as one piece
  PieceNames* names = nullptr;         // otherwise the names of the piece being read
  bool call_graph_seen = false;        // the header, or a primary line
  bool last_end_cr = false;            // the last line ended in "\r"
  bool spontaneous_above = false;      // "<spontaneous>" read since the last separator
  ArcSide parents;                     // the arcs of `current`, set into it when it ends
  ArcSide kids;
  ReportFigures* figures = nullptr;  // the read's own figures
  bool in_flat_rows = false;         // inside the flat profile's rows
  int ms_exponent = 0;               // its per-call columns are in 10^this milliseconds
  std::string* notes = nullptr;      // where notes wait for the pieces before; nullptr: written
  std::size_t largest_block = 0;     // for the arena of the piece's elements
};

// Writes a note, or keeps it with the piece's notes when pieces before it
// are still being read: the notes of a read come in report order.
void Note(const ReadState& state, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Note(const ReadState& state, const char* format, ...) {
  va_list args{};
  va_start(args, format);
  if (!state.notes) {
    DiagnosticNoteV(format, args);
  } else {
    va_list copy{};
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length > 0) {
      std::string& notes = *state.notes;
      const std::size_t start = notes.size();
      notes.resize(start + static_cast<std::size_t>(length) + 1);
      std::vsnprintf(&notes[start], static_cast<std::size_t>(length) + 1, format, args);
      notes.pop_back();
    }
  }
  va_end(args);
}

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
  FunctionElement* element = state.current ? NewFunctionElementBeside(*state.current)
                                           : NewFunctionElement(state.largest_block);
  if (state.current) {
    state.current->next = element;
    element->prev = state.current;
  } else {
    state.first = element;
  }
  state.current = element;
}

void Learn(ReadState& state, std::string_view name, std::int32_t index, std::int64_t total,
           TotalSource source) {
  if (state.table) {
    LearnName(*state.table, name, index, total, source);
  } else {
    LearnPieceName(*state.names, name, index, total, source);
  }
}

void ApplyPrimary(ReadState& state, const PrimaryLine& line) {
  FunctionElement& element = *state.current;
  // A second primary line in one entry renames it. (The pieces of a report
  // read at once note each index's entry as they are joined.)
  if (element.primary_read && state.table) ForgetEntry(*state.table, element.index, element);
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
  Learn(state, line.name, line.index, line.calls, TotalSource::kPrimary);
  if (state.table) NoteEntry(*state.table, line.index, element);
}

void ApplyArc(ReadState& state, LineKind kind, const ArcLine& line) {
  const bool child_total = kind == LineKind::kChild && line.has_total;
  Learn(state, line.name, line.index, child_total ? line.total : 0,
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
  Note(state, "Dropping the %s line \"%.*s\"%s: its time \"%.*s\" is no number\n", what,
       static_cast<int>(line.size()), line.data(), of.c_str(), static_cast<int>(time.size()),
       time.data());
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
    Note(state,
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
  explicit LineEnds(std::string_view data) : data_(data), lf_(Find('\n', 0)) {}

  // The first line end at or after `from`, or npos.
  std::size_t Next(std::size_t from) {
    constexpr std::size_t kNone = std::string_view::npos;
    constexpr std::size_t kWindow = 64 << 10;
    if (lf_ != kNone && lf_ < from) lf_ = Find('\n', from);
    if (cr_ != kNone && cr_ >= from) return std::min(lf_, cr_);
    // No "\r" in [from, checked_): look on, up to the "\n" at least.
    const std::size_t limit = std::min(lf_, data_.size());
    for (std::size_t at = std::max(from, checked_); at < limit; at = checked_) {
      checked_ = std::min(data_.size(), at + kWindow);
      const char* found = FindByte(data_.data() + at, checked_ - at, '\r');
      if (found) {
        cr_ = static_cast<std::size_t>(found - data_.data());
        checked_ = cr_ + 1;
        return std::min(lf_, cr_);
      }
    }
    cr_ = kNone;
    return lf_;
  }

 private:
  // The first `byte` at or after `from`, or npos.
  std::size_t Find(char byte, std::size_t from) const {
    if (from >= data_.size()) return std::string_view::npos;
    const char* found = FindByte(data_.data() + from, data_.size() - from, byte);
    return found ? static_cast<std::size_t>(found - data_.data()) : std::string_view::npos;
  }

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

// One piece of a read: the report's bytes arrive block by block, are
// decoded when the report is UTF-16 and split into lines.
struct ByteFeed {
  ReadState state;
  bool started = false;  // whether the first block, with any byte-order mark, has come
  ReportEncoding encoding = ReportEncoding::kBytes;
  Utf16Decoder decoder;
  std::string decoded;  // the UTF-8 of the last UTF-16 block
  std::string partial;  // the start of a line that runs past the last block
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

// Reads what is left at the end of the piece.
void FinishFeed(ByteFeed& feed) {
  if (feed.encoding != ReportEncoding::kBytes) {
    feed.decoded.clear();
    FinishUtf16(feed.decoder, feed.decoded);
    ReadLines(feed.state, feed.decoded, feed.partial);
  }
  if (!feed.partial.empty() && !MemoryRanOut()) ReadLine(feed.state, feed.partial);
  if (MemoryRanOut()) return;
  if (feed.state.current) SetGatheredArcs(feed.state);
  std::string().swap(feed.partial);
  std::string().swap(feed.decoded);
}

// How the bytes of a report stopped coming.
enum class PiecesEnd {
  kWhole,      // all of them came, or memory ran out on the way
  kReadError,  // reading failed: nothing trustworthy was read
  kChanged,    // the file changed while it was read
  kCancelled,  // ReadProgress::cancel asked to stop
};

// One piece of the report, read on a thread of its own: a run of whole
// entries from a separator line (or the report's start) up to the next
// piece. Its elements, names, figures and notes join the others' in report
// order once all are read.
struct Piece {
  std::size_t number = 0;   // its place among the pieces, from 0
  std::uint64_t begin = 0;  // where its bytes start in the report
  std::uint64_t end = 0;    // where they end; for the last piece, where the file was noted to end
  bool last = false;        // whether it reads on to the report's end, wherever that is
  ByteFeed feed;
  PieceNames names;
  ReportFigures figures;
  std::string notes;  // its notes, when pieces come before it
  PiecesEnd end_status = PiecesEnd::kWhole;
  int read_error = 0;            // the errno value of a read that failed
  std::uint64_t bytes_read = 0;  // what it read
  bool out_of_memory = false;    // std::bad_alloc ended it
};

// The bytes of a report: text in memory, a regular file read at offsets
// (by each piece's thread, block by block, so no more than a block per
// thread is held and no map of the whole file is needed: a 32-bit program
// reads reports of gigabytes), or a stream read from start to end.
struct Source {
  std::string_view text;        // the report in memory
  bool in_memory = false;       // whether `text` is the report
  std::FILE* stream = nullptr;  // otherwise, where the bytes come from
  bool positional = false;      // whether `stream` is a regular file read at offsets
  std::uint64_t size = 0;       // the report's size, when it has one
};

// Reads up to `size` bytes at `offset` of the file open as `stream`: the
// bytes read, 0 at the end, -1 (and errno) on a failure. Threads may read
// one file at once: each read names its own offset.
std::int64_t ReadAt(std::FILE* stream, std::uint64_t offset, char* into, std::size_t size) {
#ifdef _WIN32
  const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1U << 30));
  if (ReadFile(file, into, wanted, &got, &at)) return got;
  const DWORD error = GetLastError();
  if (error == ERROR_HANDLE_EOF) return 0;
  errno = error == ERROR_ACCESS_DENIED ? EACCES : EIO;
  return -1;
#else
  for (;;) {
    const ssize_t got = pread(fileno(stream), into, size, static_cast<off_t>(offset));
    if (got >= 0 || errno != EINTR) return got;
  }
#endif
}

// The bytes a piece's thread reads at a time: small enough that a thread's
// block stays in its core's cache while its lines are read, and that the
// blocks of all threads add little to the memory of the model. On Windows
// larger: under Wine each ReadFile is a round trip to the wine server, and
// 2 MB blocks in place of 256 KB made a 1 GB read 5% faster.
#ifdef _WIN32
constexpr std::size_t kBlock = std::size_t{1} << 21;
#else
constexpr std::size_t kBlock = std::size_t{1} << 18;
#endif

void AddBytesRead(ReadProgress* progress, std::uint64_t bytes) {
  if (progress) progress->bytes_read.fetch_add(bytes, std::memory_order_relaxed);
}

// Reads the piece's bytes of a file into its feed, block by block.
PiecesEnd ReadFilePiece(Piece& piece, const Source& source, ReadProgress* progress) {
  std::unique_ptr<char[]> block(new char[kBlock]);
  std::uint64_t at = piece.begin;
  while (piece.last || at < piece.end) {
    if (CancelAsked(progress)) return PiecesEnd::kCancelled;
    const std::size_t wanted =
        piece.last ? kBlock
                   : static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, piece.end - at));
    const std::int64_t got = ReadAt(source.stream, at, block.get(), wanted);
    if (got < 0) {
      piece.read_error = errno != 0 ? errno : EIO;
      return PiecesEnd::kReadError;
    }
    // The file ends before the piece does: it was cut short meanwhile.
    if (got == 0) return piece.last ? PiecesEnd::kWhole : PiecesEnd::kChanged;
    at += static_cast<std::uint64_t>(got);
    piece.bytes_read += static_cast<std::uint64_t>(got);
    Feed(piece.feed, std::string_view(block.get(), static_cast<std::size_t>(got)));
    AddBytesRead(progress, static_cast<std::uint64_t>(got));
    if (MemoryRanOut()) return PiecesEnd::kWhole;
  }
  return PiecesEnd::kWhole;
}

// Reads a stream from where it stands to its end, block by block.
PiecesEnd ReadStreamPiece(Piece& piece, const Source& source, ReadProgress* progress) {
  constexpr std::size_t kStreamBlock = std::size_t{1} << 20;
  std::unique_ptr<char[]> block(new char[kStreamBlock]);
  for (;;) {
    if (CancelAsked(progress)) return PiecesEnd::kCancelled;
    const std::size_t got = std::fread(block.get(), 1, kStreamBlock, source.stream);
    if (got == 0) break;
    piece.bytes_read += got;
    Feed(piece.feed, std::string_view(block.get(), got));
    AddBytesRead(progress, got);
    if (MemoryRanOut()) return PiecesEnd::kWhole;
  }
  if (CancelAsked(progress)) return PiecesEnd::kCancelled;
  // A device that fails: nothing trustworthy was read.
  if (std::ferror(source.stream)) {
    piece.read_error = errno != 0 ? errno : EIO;
    return PiecesEnd::kReadError;
  }
  return PiecesEnd::kWhole;
}

// A piece of several, numbered `number` and `bytes` long, set up to be read
// on a thread of its own: its own name records (room for one per 128 bytes,
// a few times what gprof's reports need: records that grow by doubling leave
// the buffers they outgrow as holes in the thread's heap, which the process
// keeps, 1.3 MB of the peak at 100 MB; room never written costs no memory),
// its elements in blocks of about a sixteenth of it (a report read as one
// piece keeps the arena's own sizes: blocks of up to 64 MB made the read of
// a 1 GB report 5% slower on two cores, more of its time in freeing the
// model), and its notes kept for the join but the first piece's.
void SetUpPiece(Piece& piece, std::size_t number, std::uint64_t bytes, SharedNames* shared,
                const ReadOptions& options) {
  piece.number = number;
  ReadState& state = piece.feed.state;
  state.names = &piece.names;
  state.figures = &piece.figures;
  piece.names.shared = shared;
  piece.names.records.reserve(static_cast<std::size_t>(bytes / 128));
  state.largest_block =
      static_cast<std::size_t>(std::min<std::uint64_t>(bytes / 16, std::size_t{64} << 20));
  state.notes = options.notes;
  if (number > 0) {
    state.notes = &piece.notes;
    // The report's start, with any byte-order mark, is the first piece's.
    piece.feed.started = true;
  }
}

// What is left of a piece once all its bytes came, on the piece's own
// thread: its last line and element, and its names' marks, so that the join
// can take all the pieces' names at once.
void FinishPiece(Piece& piece) {
  if (MemoryRanOut()) return;
  FinishFeed(piece.feed);
  if (!MemoryRanOut()) MarkPieceNames(piece.names, piece.number, piece.feed.state.first);
}

// Reads one piece on the calling thread; never throws.
void ReadPiece(Piece& piece, const Source& source, ReadProgress* progress) {
  try {
    if (source.in_memory) {
      const std::string_view bytes = source.text.substr(
          static_cast<std::size_t>(piece.begin), static_cast<std::size_t>(piece.end - piece.begin));
      piece.bytes_read = bytes.size();
      Feed(piece.feed, bytes);
      piece.end_status = PiecesEnd::kWhole;
    } else if (source.positional) {
      piece.end_status = ReadFilePiece(piece, source, progress);
    } else {
      piece.end_status = ReadStreamPiece(piece, source, progress);
    }
    if (piece.end_status == PiecesEnd::kWhole) FinishPiece(piece);
  } catch (const std::bad_alloc&) {
    piece.out_of_memory = true;
  }
}

// Up to `size` bytes of the report at `offset`, into `into`.
std::string_view PeekAt(const Source& source, std::uint64_t offset, std::size_t size,
                        std::string& into) {
  if (source.in_memory) {
    if (offset >= source.text.size()) return {};
    return source.text.substr(static_cast<std::size_t>(offset), size);
  }
  into.resize(size);
  std::int64_t got = ReadAt(source.stream, offset, &into[0], size);
  if (got < 0) got = 0;
  into.resize(static_cast<std::size_t>(got));
  return into;
}

// The start of the first separator line that starts after `from` and before
// `limit`, right after a "\n", or `limit` when there is none: a place where a
// read of the report from its start stands between two entries with nothing
// carried over (see ReadLine), so a piece can be read from there on its own.
std::uint64_t SeparatorAfter(const Source& source, std::uint64_t from, std::uint64_t limit) {
  constexpr std::size_t kWindow = std::size_t{64} << 10;
  constexpr std::size_t kLongestSeparator = 256;
  std::string window_bytes;
  std::string line_bytes;
  for (std::uint64_t at = from; at < limit; at += kWindow) {
    const std::string_view window = PeekAt(source, at, kWindow, window_bytes);
    for (std::size_t i = window.find('\n'); i != std::string_view::npos;
         i = window.find('\n', i + 1)) {
      const std::uint64_t start = at + i + 1;
      if (start >= limit) return limit;
      if (i + 1 < window.size() && window[i + 1] != '-') continue;
      std::string_view line = PeekAt(source, start, kLongestSeparator, line_bytes);
      const std::size_t line_end = line.find('\n');
      if (line_end == std::string_view::npos) continue;
      if (IsSeparatorLine(TrimLineEnd(line.substr(0, line_end)))) return start;
    }
    if (window.size() < kWindow) break;
  }
  return limit;
}

// Where the `pieces` pieces of a report of `size` bytes start: the first at
// the report's start, each other at a separator line near its share of the
// report (fewer pieces when there is none).
std::vector<std::uint64_t> PieceStarts(const Source& source, std::uint64_t size, int pieces) {
  std::vector<std::uint64_t> starts{0};
  const auto count = static_cast<std::uint64_t>(pieces);
  if (count < 2) return starts;
  // A UTF-16 report is read as one piece: its lines are not its bytes.
  std::string start_bytes;
  std::size_t mark_size = 0;
  if (DetectEncoding(PeekAt(source, 0, 4, start_bytes), mark_size) != ReportEncoding::kBytes) {
    return starts;
  }
  for (std::uint64_t k = 1; k < count; ++k) {
    const std::uint64_t target = std::max(size / count * k, starts.back() + 1);
    const std::uint64_t limit = k + 1 < count ? size / count * (k + 1) : size;
    if (target >= limit) continue;
    const std::uint64_t start = SeparatorAfter(source, target, limit);
    if (start < limit && start > starts.back()) starts.push_back(start);
  }
  return starts;
}

// Releases the elements from `element` on.
void ReleaseFrom(FunctionElement* element, FunctionElement*& first) {
  if (!element) return;
  if (element->prev) {
    element->prev->next = nullptr;
  } else {
    first = nullptr;
  }
  element->prev = nullptr;
  ReleaseFunctionList(element);
}

// Forgets what a failed read built, so nothing half-read is kept; the
// caller's graph of the report on show was never touched.
void ReleasePieces(std::vector<std::unique_ptr<Piece>>& pieces) {
  for (auto& piece : pieces) {
    ReleaseFunctionList(piece->feed.state.first);
    piece->feed.state.first = nullptr;
    piece->feed.state.current = nullptr;
  }
  pieces.clear();
}

ReadResult FailedRead(ReadStatus status) {
  ReadResult result;
  result.status = status;
  return result;
}

// Joins the pieces, read, into `graph` in report order: the lists one after
// the other, the names as a read from the start would have learned them, the
// figures and the notes. A piece after the first starts with a separator,
// which opens its first element; a read from the start would have opened
// none when the piece before ended in an element no line had touched yet
// (a run of separators), so that element goes.
void JoinPieces(std::vector<std::unique_ptr<Piece>>& pieces, CallGraph& graph,
                bool& call_graph_seen, std::string* notes) {
  FunctionElement* first = nullptr;
  FunctionElement* last = nullptr;
  call_graph_seen = false;
  bool names_joined = false;
  if (!pieces.empty() && !pieces.front()->feed.state.table) {
    std::vector<PieceNames*> names;
    std::vector<const FunctionElement*> firsts;
    for (auto& piece : pieces) {
      names.push_back(&piece->names);
      firsts.push_back(piece->feed.state.first);
    }
    names_joined = JoinPieceNamesAtOnce(graph.names, names, firsts);
  }
  for (auto& owned : pieces) {
    Piece& piece = *owned;
    ReadState& state = piece.feed.state;
    call_graph_seen = call_graph_seen || state.call_graph_seen;
    if (!state.table && !names_joined) {
      JoinPieceNames(graph.names, piece.names);
      // Each index's own entry: the first element whose primary line names
      // it (a second primary line in one entry renames it).
      for (const FunctionElement* element = state.first; element; element = element->next) {
        if (element->primary_read) NoteEntry(graph.names, element->index, *element);
      }
    }
    if (state.first) {
      if (last && !last->primary_read && last->num_parents == 0 && last->num_kids == 0) {
        FunctionElement* untouched = last;
        last = last->prev;
        ReleaseFrom(untouched, first);
      }
      if (last) {
        last->next = state.first;
        state.first->prev = last;
      } else {
        first = state.first;
      }
      last = state.current;
      state.first = nullptr;
      state.current = nullptr;
    }
    ReportFigures& figures = piece.figures;
    if (!IsAbsent(figures.sample_seconds)) graph.figures.sample_seconds = figures.sample_seconds;
    if (graph.figures.flat_profile.empty()) {
      graph.figures.flat_profile = std::move(figures.flat_profile);
      graph.figures.flat_names = std::move(figures.flat_names);
    } else if (!figures.flat_profile.empty()) {
      graph.figures.flat_profile.insert(graph.figures.flat_profile.end(),
                                        figures.flat_profile.begin(), figures.flat_profile.end());
      graph.figures.flat_names->TakeBlocks(*figures.flat_names);
    }
    if (notes) {
      notes->append(piece.notes);
    } else if (!piece.notes.empty()) {
      DiagnosticNoteText(piece.notes);
    }
    std::string().swap(piece.notes);
  }
  // The rows were gathered by doubling; the model keeps just what they take.
  graph.figures.flat_profile.shrink_to_fit();
  // The last element, as the one read of the whole report leaves it; a
  // report without a call graph is dropped whole, with no word of it.
  ReadState final_state;
  final_state.first = first;
  final_state.current = last;
  final_state.notes = notes;
  graph.first = call_graph_seen ? FinishRead(final_state) : first;
}

// Reads a stream with no size in pieces cut as its bytes come
// (stream_pieces.h), each parsed on a worker as a file's pieces are, into
// `pieces` in report order; `end`, `out_of_memory` and `read_error` as the
// file's pieces would say them. False, with nothing read, where the stream
// is read as one piece: fewer than four cores, a 32-bit process (PieceCount),
// or no thread to be had.
bool ReadStreamPieces(const Source& source, const ReadOptions& options, ReadProgress* progress,
                      std::vector<std::unique_ptr<Piece>>& pieces,
                      std::unique_ptr<SharedNames>& shared, PiecesEnd& end, bool& out_of_memory,
                      int& read_error) {
  const int threads = PieceCount(UINT64_MAX, UsableCores(), sizeof(void*), options);
  if (threads < 2) return false;
  StreamPiecesPlan plan;
  plan.workers = threads;
  // The pieces of a stream come one after the other, each as fast as the
  // stream: smaller pieces than a file's keep more workers busy sooner, and
  // hold fewer bytes in flight. A quarter of a file's smallest measured best
  // on a 100 MB report through a pipe (0.102 s against 0.131 s at the
  // file's 8 MB and 0.190 s at 1 MB; peak 114 against 123 MiB).
  plan.piece_bytes = std::max<std::uint64_t>(options.min_piece_bytes / 4, 1);
  plan.block_bytes = std::max<std::size_t>(options.stream_block_bytes, 1);
  plan.bytes_in_flight = static_cast<std::uint64_t>(threads) *
                         std::max<std::uint64_t>(plan.piece_bytes, plan.block_bytes);
  // A stream tells no size to scale the claims by: enough for the indices
  // of a report of a gigabyte (about a million), 8 MB on 64-bit.
  constexpr std::size_t kStreamClaims = std::size_t{1} << 20;
  shared = std::make_unique<SharedNames>(kStreamClaims);
  const auto open_piece = [&](std::size_t index) {
    auto owned = std::make_unique<Piece>();
    Piece& piece = *owned;
    SetUpPiece(piece, index, plan.piece_bytes, shared.get(), options);
    pieces.push_back(std::move(owned));
    StreamPieceSink sink;
    sink.feed = [&piece](std::string_view bytes) {
      try {
        Feed(piece.feed, bytes);
        piece.bytes_read += bytes.size();
      } catch (const std::bad_alloc&) {
        piece.out_of_memory = true;
        return false;
      }
      return !MemoryRanOut();
    };
    sink.finish = [&piece] {
      try {
        FinishPiece(piece);
      } catch (const std::bad_alloc&) {
        piece.out_of_memory = true;
      }
    };
    return sink;
  };
  switch (ReadStreamInPieces(source.stream, plan, open_piece, progress, read_error)) {
    case StreamPiecesEnd::kNoWorkers:
      pieces.clear();
      shared.reset();
      return false;
    case StreamPiecesEnd::kWhole: break;
    case StreamPiecesEnd::kReadError: end = PiecesEnd::kReadError; break;
    case StreamPiecesEnd::kCancelled: end = PiecesEnd::kCancelled; break;
    case StreamPiecesEnd::kOutOfMemory: out_of_memory = true; break;
  }
  return true;
}

// Reads `source` in pieces, at once on up to `options.threads` threads, with
// the memory reserve armed, and makes the result. A line or a name can need
// more memory than there is (a 32-bit process has 2 GB for a report of
// gigabytes); that is a result like the others. Given `noted`, checks at the
// end that the file stayed as it was.
ReadResult ReadPieces(const Source& source, const ReadOptions& options, const FileSnapshot* noted,
                      ReadProgress* progress, int& read_error) {
  if (!ArmMemoryReserve()) {
    ReadResult result = FailedRead(ReadStatus::kOutOfMemory);
    result.message = kReadOutOfMemoryMessage;
    return result;
  }
  // The new report's names and figures; they become the result's graph when
  // the read succeeds and are freed with it otherwise.
  std::optional<CallGraph> graph(std::in_place);
  std::vector<std::unique_ptr<Piece>> pieces;
  std::unique_ptr<SharedNames> shared;
  bool out_of_memory = false;
  bool call_graph_seen = false;
  PiecesEnd end = PiecesEnd::kWhole;
  try {
    const bool sized = source.in_memory || source.positional;
    bool streamed = false;
    if (!sized) {
      streamed = ReadStreamPieces(source, options, progress, pieces, shared, end, out_of_memory,
                                  read_error);
    }
    if (!streamed) {
      std::vector<std::uint64_t> starts{0};
      if (sized) {
        starts = PieceStarts(source, source.size,
                             PieceCount(source.size, UsableCores(), sizeof(void*), options));
      }
      if (starts.size() > 1) {
        // gprof numbers its functions from 1 with few gaps, and an entry
        // takes hundreds of bytes: indices past the claims' end are rare,
        // and cost only a copy of their name in each piece that names them.
        constexpr std::uint64_t kLargestClaims = std::uint64_t{1} << 24;
        shared = std::make_unique<SharedNames>(static_cast<std::size_t>(
            std::clamp<std::uint64_t>(source.size / 512, 4096, kLargestClaims)));
      }
      for (std::size_t i = 0; i < starts.size(); ++i) {
        auto piece = std::make_unique<Piece>();
        piece->begin = starts[i];
        piece->last = i + 1 == starts.size();
        piece->end = piece->last ? source.size : starts[i + 1];
        if (starts.size() == 1) {
          piece->feed.state.table = &graph->names;
          piece->feed.state.figures = &piece->figures;
          piece->feed.state.notes = options.notes;
        } else {
          SetUpPiece(*piece, i, piece->end - piece->begin, shared.get(), options);
        }
        pieces.push_back(std::move(piece));
      }
      // The first piece here, each other on a thread of its own (here too
      // when no thread is to be had); ReadPiece never throws.
      AtOnce(pieces.size(), [&](std::size_t i) { ReadPiece(*pieces[i], source, progress); });
    }
    std::uint64_t bytes_read = 0;
    for (const auto& piece : pieces) {
      out_of_memory = out_of_memory || piece->out_of_memory;
      bytes_read += piece->bytes_read;
      // The first piece that did not read to its end says why.
      if (end == PiecesEnd::kWhole && piece->end_status != PiecesEnd::kWhole) {
        end = piece->end_status;
        read_error = piece->read_error;
      }
    }
    if (!out_of_memory && !MemoryRanOut() && end == PiecesEnd::kWhole) {
      if (CancelAsked(progress)) {
        end = PiecesEnd::kCancelled;
      } else if (noted && ChangedWhileRead(*noted, bytes_read, SnapshotOf(source.stream))) {
        end = PiecesEnd::kChanged;
      } else {
        JoinPieces(pieces, *graph, call_graph_seen, options.notes);
      }
    }
  } catch (const std::bad_alloc&) {
    out_of_memory = true;
  }
  out_of_memory = out_of_memory || MemoryRanOut();
  if (out_of_memory) {
    // The model goes first: the message needs a little memory of its own.
    ReleasePieces(pieces);
    shared.reset();
    graph.reset();
    const char* site_message = FailedAllocationMessage();
    DisarmMemoryReserve();
    ReadResult result = FailedRead(ReadStatus::kOutOfMemory);
    result.message = site_message ? site_message : kReadOutOfMemoryMessage;
    return result;
  }
  DisarmMemoryReserve();
  ReleasePieces(pieces);
  if (end == PiecesEnd::kReadError) return FailedRead(ReadStatus::kCannotOpen);
  if (end == PiecesEnd::kChanged) return FailedRead(ReadStatus::kChanged);
  if (end == PiecesEnd::kCancelled) return FailedRead(ReadStatus::kCancelled);
  if (!call_graph_seen) return FailedRead(ReadStatus::kNoCallGraph);
  ReadResult result;
  result.graph = std::move(*graph);
  return result;
}

// Reads `stream` to its end; given `noted`, what the file was as the read
// began, checks at the end that it stayed so. A regular file is read in
// pieces at offsets, anything else from where it stands. Given `progress`,
// tells it the bytes read after each block and stops when it asks to.
ReadResult ReadStream(std::FILE* stream, const char* display_name, const FileSnapshot* noted,
                      ReadProgress* progress, const ReadOptions& options) {
  if (progress && noted && noted->regular) {
    progress->total_bytes.store(noted->size, std::memory_order_relaxed);
  }
  Source source;
  source.stream = stream;
  source.positional = noted && noted->regular;
  source.size = source.positional ? noted->size : 0;
  int read_error = 0;
  ReadResult result = ReadPieces(source, options, noted, progress, read_error);
  if (result.status == ReadStatus::kCannotOpen) {
    result.message = CannotOpenMessage(display_name);
    result.reason = ErrnoReason(read_error);
  } else if (result.status == ReadStatus::kChanged) {
    result.message = ChangedMessage(display_name);
  }
  return result;
}

}  // namespace

int PieceCount(std::uint64_t size, int cores, std::size_t pointer_bytes,
               const ReadOptions& options) {
  const bool small_address_space = pointer_bytes < 8;
  if (small_address_space && size > kLargestPiecedReport32) return 1;
  // On fewer than four cores the pieces' extra work (their own name
  // records, the join) costs more than the cores win: one piece. The 32-bit
  // Windows programs read in one piece unless asked: under Wine, the one
  // Windows they are measured on, calltree-print.exe read a 436 MB report
  // in 2, 4 and 8 pieces in 1.26x, 1.47x and 1.52x the time of one, 30% of
  // it in futex waits and wakes (most likely the process heap's lock
  // behind msvcrt's malloc, where every name's std::string comes from).
  const int by_default = small_address_space ? 1 : cores >= 4 ? cores : 1;
  const int threads = options.threads > 0 ? options.threads : by_default;
  const std::uint64_t fit = size / std::max<std::uint64_t>(options.min_piece_bytes, 1);
  const std::uint64_t count = std::min<std::uint64_t>(static_cast<std::uint64_t>(threads), fit);
  return count < 2 ? 1 : static_cast<int>(count);  // at most `threads`, an int
}

ReadResult LoadCallGraphStream(std::FILE* stream, const char* display_name, ReadProgress* progress,
                               const ReadOptions& options) {
  return ReadStream(stream, display_name, nullptr, progress, options);
}

ReadResult LoadNotedCallGraph(std::FILE* stream, const char* path, const FileSnapshot& noted,
                              ReadProgress* progress, const ReadOptions& options) {
  return ReadStream(stream, path, &noted, progress, options);
}

ReadResult LoadCallGraph(const char* path, ReadProgress* progress, const ReadOptions& options) {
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
  ReadResult result = LoadNotedCallGraph(stream, path, SnapshotOf(stream), progress, options);
  std::fclose(stream);
  return result;
}

ReadResult LoadCallGraphText(std::string_view text, const ReadOptions& options) {
  Source source;
  source.text = text;
  source.in_memory = true;
  source.size = text.size();
  int read_error = 0;
  return ReadPieces(source, options, nullptr, nullptr, read_error);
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

CallGraph ReadCallGraphText(std::string_view text, const ReadOptions& options) {
  return GraphOrQuit(LoadCallGraphText(text, options));
}
