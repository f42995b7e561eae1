// The names one piece of a report registers while it is read, before they
// join the report's name table (name_table.h). A report read in pieces at
// once gives each piece one of these: the pieces share nothing they write
// but the claims, and joining them in report order gives the name table a
// read from start to end gives.
//
// A piece keeps, for each index it names, what the name table would learn
// from its lines: the name of the index's first mention in the piece and the
// best total. (Each index's own entry is the first element of the list whose
// primary line names it, noted as the pieces' lists are joined.) Its records
// are found through a small table of its own, sized by the indices the piece
// names rather than by the largest of them, so a piece's lookups stay in the
// cache of the core that reads it.
//
// Pieces of one report mention mostly the same names (a caller in one piece,
// its entry in another), so a name's bytes are kept once for all of them
// where they agree: the first piece to meet an index claims it with its copy
// (SharedNames) and the others only compare theirs with it. A piece keeps a
// copy of its own only where its name differs, as in a report pasted
// together from others.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mapped_allocator.h"
#include "name_table.h"

// The first copy of each index's name made by any piece, by index, for the
// indices below a limit; filled by all the pieces' threads at once.
class SharedNames {
 public:
  // Claims for the indices below `limit`.
  explicit SharedNames(std::size_t limit);
  ~SharedNames();
  SharedNames(const SharedNames&) = delete;
  SharedNames& operator=(const SharedNames&) = delete;

  std::size_t limit() const { return limit_; }
  // The name claimed for `index` (below limit()), or nullptr.
  const std::string* Claimed(std::int32_t index) const;
  // Claims `index` with `name` unless it is claimed; the claim either way.
  const std::string* Claim(std::int32_t index, const std::string* name);

  // What the pieces read so far tell of one index, for joining them at once
  // (JoinPieceNamesAtOnce). A piece marks with 255 - its number, so the
  // largest mark is the earliest piece's and a zero, none.
  struct Marks {
    std::uint8_t first;  // the earliest piece that names the index
    std::uint8_t entry;  // the earliest piece with a primary line for it
    std::uint16_t best;  // 256 x the best `known` + the earliest piece's mark with it
  };
  Marks& MarksOf(std::int32_t index) { return marks_[static_cast<std::size_t>(index)]; }

 private:
  const std::string** claims_ = nullptr;
  Marks* marks_ = nullptr;
  std::size_t limit_ = 0;
};

// The names a piece copies, in chunks of fixed place: a copy's address
// holds until the store is cleared. The chunks come from MappedAllocator,
// so clearing the store gives them back to the system (as a deque's small
// blocks from the thread's heap would not be: 32 MB of the peak at 1 GB).
class NameCopies {
 public:
  NameCopies() = default;
  ~NameCopies() { Clear(); }
  NameCopies(const NameCopies&) = delete;
  NameCopies& operator=(const NameCopies&) = delete;

  // A new copy of `name`, at the end.
  std::string* Add(std::string_view name);
  // Drops the copy at the end.
  void DropLast();
  // Drops every copy.
  void Clear();
  // The copies held, and the one at `position` (below Size()).
  std::size_t Size() const { return count_; }
  std::string& At(std::size_t position) { return chunks_[position / kChunk][position % kChunk]; }

 private:
  static constexpr std::size_t kChunk = 4096;  // copies per chunk
  std::vector<std::string*> chunks_;
  std::size_t count_ = 0;  // copies held
};

// What a piece learned of one index.
// Sixteen bytes: a piece of a report of gigabytes has millions.
struct PieceName {
  std::int32_t index;
  // The name of the piece's first mention: 1 + the position of its own copy
  // in the piece's copies, or 0 when it has the bytes of the name claimed
  // for the index.
  std::uint32_t copy : 30;
  std::uint32_t known : 2;  // 1 + the best TotalSource seen
  std::int64_t total;       // the total from that source (0 from kUnknown)
};

// The most copies a piece keeps (see PieceName::copy).
inline constexpr std::size_t kMostPieceCopies = (std::size_t{1} << 30) - 1;

struct PieceNames {
  // in the order the piece first named them
  std::vector<PieceName, MappedAllocator<PieceName>> records;
  std::vector<std::uint32_t> slots;  // open addressing: position in records + 1, 0 free
  // Each record's `known` again, by index, for the indices up to a few times
  // the records so far: most arcs name an index the piece knows as much of
  // already, and are answered by one byte of this small array.
  std::vector<std::uint8_t> known;
  NameCopies copies;              // the names this piece made
  SharedNames* shared = nullptr;  // nullptr for a report read as one piece
  // Set by MarkPieceNames: whether every index the piece names has marks in
  // `shared`, and the largest of them.
  bool marked = false;
  std::int32_t largest_index = -1;
};

// The name table's LearnName for one piece (see name_table.h).
void LearnPieceName(PieceNames& names, std::string_view name, std::int32_t index,
                    std::int64_t total, TotalSource source);

// The most pieces JoinPieceNamesAtOnce joins: a piece's mark is a byte.
inline constexpr std::size_t kMostPiecesJoinedAtOnce = 255;

// Marks in the shared marks what piece `number` (from 0, in report order)
// learned, its list of elements starting at `first`, once it has been read:
// the pieces' threads do it each for its own piece, so that the join after
// them can be done on all the pieces at once. Leaves `names.marked` false
// when an index of the piece has no marks (or there are too many pieces);
// such a report is joined one piece after another. The piece learns no
// more names after it: what finds its records is freed here.
void MarkPieceNames(PieceNames& names, std::size_t number, const FunctionElement* first);

// Joins the names of all the pieces of a report, marked, into `table`,
// still empty, on a thread per piece: the table, entries, totals and
// elements a join of one piece after another (JoinPieceNames, then
// NoteEntry for each element with a primary line) gives. `firsts` are the
// pieces' lists. False, with nothing changed, when a piece is not marked;
// otherwise the pieces are left empty. Throws std::bad_alloc as AddName does.
bool JoinPieceNamesAtOnce(NameTable& table, const std::vector<PieceNames*>& pieces,
                          const std::vector<const FunctionElement*>& firsts);

// Adds what `piece` learned to `table`, as the lines of the piece would have
// had they been read after those of the pieces joined before it. Moves the
// piece's names into the table; the piece is left empty.
void JoinPieceNames(NameTable& table, PieceNames& piece);
