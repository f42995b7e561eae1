/*
 * Collects the names and totals each piece of a report mentions and merges the pieces into one
 * name table. LearnPieceName answers repeats from a byte array and otherwise finds the piece's
 * record through an open-addressed slot table; the record's name is the copy claimed in
 * SharedNames or one of the piece's own. Pieces are merged in turn by JoinPieceNames, or together:
 * MarkPieceNames runs for each, and after the last has finished JoinPieceNamesAtOnce counts new
 * entries, sizes the table and fills it.
 */
#include "piece_names.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <thread>

#include "function_list.h"
#include "memory_reserve.h"
#include "parallel_parts.h"

namespace {

// `count` zeroed T, T a plain record, from MappedAllocator: fresh mapped
// pages are zero already, so only the pages of indices some piece names
// ever come into the process (the claims' end is a guess from the report's
// length; a generated 1 GB report names half of it).
template <typename T>
T* NewZeroed(std::size_t count) {
  T* items = MappedAllocator<T>().allocate(count);
  if (!MappedAllocator<T>::GivesZeroes(count)) std::fill(items, items + count, T{});
  return items;
}

}  // namespace

SharedNames::SharedNames(std::size_t limit)
    : claims_(NewZeroed<const std::string*>(limit)),
      marks_(NewZeroed<Marks>(limit)),
      limit_(limit) {}

// Frees only the two arrays; the strings the claims point to belong to the pieces' NameCopies.
SharedNames::~SharedNames() {
  MappedAllocator<const std::string*>().deallocate(claims_, limit_);
  MappedAllocator<Marks>().deallocate(marks_, limit_);
}

const std::string* SharedNames::Claimed(std::int32_t index) const {
  // Acquire pairs with the release in Claim: a thread that sees the pointer also sees the finished
  // string behind it.
  return __atomic_load_n(&claims_[static_cast<std::size_t>(index)], __ATOMIC_ACQUIRE);
}

const std::string* SharedNames::Claim(std::int32_t index, const std::string* name) {
  const std::string* expected = nullptr;
  // A failed exchange writes the present claim into `expected`, which is then returned. It has to
  // be the strong form: a spurious failure would return nullptr as if it were a claim.
  if (__atomic_compare_exchange_n(&claims_[static_cast<std::size_t>(index)], &expected, name, false,
                                  __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
    return name;
  }
  return expected;
}

std::string* NameCopies::Add(std::string_view name) {
  const std::size_t at = count_ % kChunk;
  // The second test matters after DropLast has stepped back over a chunk's start: the chunk is
  // still held and is used again.
  if (at == 0 && count_ / kChunk == chunks_.size()) {
    // Room is made first, so that push_back cannot throw and lose the chunk just allocated.
    chunks_.reserve(chunks_.size() + 1);
    chunks_.push_back(MappedAllocator<std::string>().allocate(kChunk));
  }
  std::string* copy = new (chunks_[count_ / kChunk] + at) std::string(name);
  // Counted only once built: if the string's constructor throws, Clear does not destroy a copy
  // that never existed.
  ++count_;
  return copy;
}

// Needs at least one copy. The chunk stays allocated for the next Add.
void NameCopies::DropLast() {
  --count_;
  chunks_[count_ / kChunk][count_ % kChunk].~basic_string();
}

void NameCopies::Clear() {
  while (count_ > 0) DropLast();
  for (std::string* chunk : chunks_) MappedAllocator<std::string>().deallocate(chunk, kChunk);
  chunks_ = {};
}

namespace {

// One more than the source, so that a zero byte in `known` means nothing is noted for the index
// yet.
std::uint8_t Known(TotalSource source) { return static_cast<std::uint8_t>(source) + 1; }

// Fibonacci hashing: the product's high bits mix all of the index's.
std::size_t SlotFor(std::int32_t index, std::size_t mask) {
  // The shift leaves the top 24 bits, and `mask` must be a power of two less one. Index 1 in a
  // table of 1024 starts at slot 889.
  return static_cast<std::size_t>((static_cast<std::uint32_t>(index) * 0x9E3779B97F4A7C15ULL) >>
                                  40) &
         mask;
}

// Doubling keeps the size a power of two. The slots are rebuilt from the records, whose indices
// all differ, so the first free slot will do without comparing.
void Grow(PieceNames& names) {
  const std::size_t size = names.slots.empty() ? 1024 : 2 * names.slots.size();
  names.slots.assign(size, 0);
  const std::size_t mask = size - 1;
  for (std::size_t i = 0; i < names.records.size(); ++i) {
    std::size_t slot = SlotFor(names.records[i].index, mask);
    while (names.slots[slot] != 0) slot = (slot + 1) & mask;
    names.slots[slot] = static_cast<std::uint32_t>(i + 1);
  }
}

// The record of `index`, or nullptr; `free_slot` is where a new one goes.
PieceName* Find(PieceNames& names, std::int32_t index, std::size_t& free_slot) {
  // Needs a table with at least one free slot, or the search for an absent index would not end;
  // RecordOf sees to that.
  const std::size_t mask = names.slots.size() - 1;
  for (std::size_t slot = SlotFor(index, mask);; slot = (slot + 1) & mask) {
    const std::uint32_t at = names.slots[slot];
    if (at == 0) {
      free_slot = slot;
      return nullptr;
    }
    PieceName& record = names.records[at - 1];
    if (record.index == index) return &record;
  }
}

// The copy of `name` the piece keeps for `index`, as PieceName::copy: 0
// when the claim has the same bytes.
std::uint32_t CopyOf(PieceNames& names, std::string_view name, std::int32_t index) {
  SharedNames* const shared = names.shared;
  const bool claimable = shared && index >= 0 && static_cast<std::size_t>(index) < shared->limit();
  // A position plus one must fit the 30 bits of PieceName::copy.
  if (names.copies.Size() >= kMostPieceCopies) throw std::bad_alloc();
  if (claimable) {
    const std::string* claimed = shared->Claimed(index);
    if (claimed && *claimed == name) return 0;
    if (!claimed) {
      // The copy is complete before it is offered, since other threads may read it as soon as the
      // claim succeeds.
      std::string* copy = names.copies.Add(name);
      claimed = shared->Claim(index, copy);
      if (claimed == copy) return 0;
      // Another piece claimed the index in between. With equal bytes our copy, still the last one,
      // is dropped; with different bytes it stays, and Size() is its position plus one.
      if (*claimed == name) {
        names.copies.DropLast();
        return 0;
      }
      return static_cast<std::uint32_t>(names.copies.Size());
    }
  }
  names.copies.Add(name);
  return static_cast<std::uint32_t>(names.copies.Size());
}

// The name of `record`'s first mention in `names`.
std::string& FirstMentionOf(PieceNames& names, const PieceName& record) {
  // With `copy` 0 the string may lie in another piece's copies. Casting const away is allowed
  // because NameCopies creates the strings non-const.
  if (record.copy != 0) return names.copies.At(record.copy - 1);
  return *const_cast<std::string*>(names.shared->Claimed(record.index));
}

PieceName& RecordOf(PieceNames& names, std::string_view name, std::int32_t index) {
  // Keeps the table at most half full: 1024 slots hold 512 records and the 513th doubles them. It
  // comes before Find because growing would make `free_slot` stale.
  if (2 * (names.records.size() + 1) > names.slots.size()) Grow(names);
  std::size_t free_slot = 0;
  if (PieceName* found = Find(names, index, free_slot)) return *found;
  const AllocationSite site("\nError: Memory allocation error for NameElement structure\n");
  PieceName record{};
  record.index = index;
  record.known = Known(TotalSource::kUnknown);
  record.copy = CopyOf(names, name, index);
  names.records.push_back(record);
  // Set after the push, when the size is the new record's position plus one.
  names.slots[free_slot] = static_cast<std::uint32_t>(names.records.size());
  return names.records.back();
}

}  // namespace

void LearnPieceName(PieceNames& names, std::string_view name, std::int32_t index,
                    std::int64_t total, TotalSource source) {
  const bool dense = index >= 0 && static_cast<std::size_t>(index) < names.known.size();
  // A nonzero byte means the record exists, so a source no better than the one noted has nothing
  // to add.
  if (dense && names.known[static_cast<std::size_t>(index)] >= Known(source)) return;
  PieceName& record = RecordOf(names, name, index);
  // Strictly less, so among totals from equal sources the first one read stays.
  if (record.known < Known(source)) {
    record.known = Known(source);
    record.total = total;
  }
  // The array grows only while the index is small beside the record count, so one huge index
  // cannot blow it up. Index 5000 is left to the slot table until the piece has 227 records. Bytes
  // added as zero for older records merely cost one more lookup.
  if (!dense && index >= 0 && static_cast<std::size_t>(index) < 4 * names.records.size() + 4096) {
    names.known.resize(std::max(static_cast<std::size_t>(index) + 1, 2 * names.known.size()), 0);
  }
  if (index >= 0 && static_cast<std::size_t>(index) < names.known.size()) {
    names.known[static_cast<std::size_t>(index)] = record.known;
  }
}

namespace {

// Gives back what a piece kept of its names once they joined the table.
void ClearPieceNames(PieceNames& piece) {
  piece.records = {};
  piece.slots = {};
  piece.known = {};
  piece.copies.Clear();
}

}  // namespace

void JoinPieceNames(NameTable& table, PieceNames& piece) {
  for (PieceName& record : piece.records) {
    // The pieces have to come here in report order for first mentions to win; `known` less one
    // turns back into the source.
    JoinName(table, record.index, FirstMentionOf(piece, record), record.total,
             static_cast<TotalSource>(record.known - 1));
  }
  ClearPieceNames(piece);
}

namespace {

// Raises `*mark` to `value` unless it is as large already.
template <typename T>
void RaiseMark(T* mark, T value) {
  // A failed exchange reloads `seen`, so the loop ends once the mark is at least `value`. Relaxed
  // order is enough, as no other data is published through a mark.
  T seen = __atomic_load_n(mark, __ATOMIC_RELAXED);
  while (seen < value && !__atomic_compare_exchange_n(mark, &seen, value, true, __ATOMIC_RELAXED,
                                                      __ATOMIC_RELAXED)) {
  }
}

// Piece 0 gives 255 and piece 254 gives 1; a higher number would collide with zero, which means no
// mark.
std::uint8_t MarkOf(std::size_t number) { return static_cast<std::uint8_t>(255 - number); }

// The source outweighs the piece: known 3 from piece 9 is 1014 and beats known 2 from piece 3,
// 764, which in turn beats known 2 from piece 5, 762.
std::uint16_t BestMark(std::uint8_t known, std::uint8_t mark) {
  return static_cast<std::uint16_t>(known << 8 | mark);
}

}  // namespace

void MarkPieceNames(PieceNames& names, std::size_t number, const FunctionElement* first) {
  names.slots = {};
  names.known = {};
  names.marked = false;
  SharedNames* const shared = names.shared;
  if (!shared || number >= kMostPiecesJoinedAtOnce) return;
  std::int32_t largest = -1;
  // All indices are checked before the first mark is raised, so a piece that is turned down leaves
  // no marks.
  for (const PieceName& record : names.records) {
    if (record.index < 0 || static_cast<std::size_t>(record.index) >= shared->limit()) return;
    largest = std::max(largest, record.index);
  }
  const std::uint8_t mark = MarkOf(number);
  for (const PieceName& record : names.records) {
    SharedNames::Marks& marks = shared->MarksOf(record.index);
    RaiseMark(&marks.first, mark);
    RaiseMark(&marks.best, BestMark(record.known, mark));
  }
  // Every primary line named its index to the piece, so it has marks.
  for (const FunctionElement* element = first; element; element = element->next) {
    if (element->primary_read) RaiseMark(&shared->MarksOf(element->index).entry, mark);
  }
  names.largest_index = largest;
  names.marked = true;
}

bool JoinPieceNamesAtOnce(NameTable& table, const std::vector<PieceNames*>& pieces,
                          const std::vector<const FunctionElement*>& firsts) {
  if (pieces.empty() || !table.entries.empty() || pieces.size() > kMostPiecesJoinedAtOnce) {
    return false;
  }
  std::int32_t largest = -1;
  for (const PieceNames* piece : pieces) {
    // Marks compare only within one SharedNames, so all pieces must share it.
    if (!piece->marked || piece->shared != pieces.front()->shared) return false;
    largest = std::max(largest, piece->largest_index);
  }
  SharedNames& shared = *pieces.front()->shared;
  const std::size_t count = pieces.size();
  // Where each piece's first new entry goes: after those of the pieces
  // before it, as a join of one piece after another puts them.
  std::vector<std::size_t> starts(count + 1, 0);
  AtOnce(count, [&](std::size_t number) {
    const std::uint8_t mark = MarkOf(number);
    std::size_t news = 0;
    for (const PieceName& record : pieces[number]->records) {
      // Just one piece holds an index's `first` mark, so each index is counted once.
      news += shared.MarksOf(record.index).first == mark;
    }
    starts[number + 1] = news;
  });
  // Counts of 3, 0 and 2 become starts 0, 3, 3 and 5.
  for (std::size_t i = 0; i < count; ++i) starts[i + 1] += starts[i];
  const std::size_t total = starts[count];
  {
    const AllocationSite site("\nError: Memory allocation error for NameElement structure\n");
    const std::size_t size = static_cast<std::size_t>(largest) + 1;
    table.entries.resize(total);
    table.dense.assign(size, kNoPosition);
    table.known.assign(size, 0);
    table.totals.assign(size, 0);
    table.elements.assign(size, nullptr);
  }
  if (MemoryRanOut()) return true;
  // The threads fill the table without locks: the marks, now only read, give each index's entry,
  // total and element to a single piece.
  AtOnce(count, [&](std::size_t number) {
    const std::uint8_t mark = MarkOf(number);
    std::size_t position = starts[number];
    for (PieceName& record : pieces[number]->records) {
      const auto at = static_cast<std::size_t>(record.index);
      const SharedNames::Marks marks = shared.MarksOf(record.index);
      if (marks.first == mark) {
        NameElement& entry = table.entries[position];
        entry.index = record.index;
        // Only the earliest piece naming the index moves its string, even when that string lies in
        // another piece's copies.
        entry.name = std::move(FirstMentionOf(*pieces[number], record));
        // The link may lead to an entry another thread fills; its address is already fixed, since
        // the entries were sized beforehand.
        entry.next = position + 1 < total ? &table.entries[position + 1] : nullptr;
        table.dense[at] = static_cast<std::int32_t>(position);
        ++position;
      }
      if (marks.best == BestMark(record.known, mark)) {
        table.known[at] = record.known;
        table.totals[at] = record.total;
      }
    }
    for (const FunctionElement* element = firsts[number]; element; element = element->next) {
      if (!element->primary_read) continue;
      const auto at = static_cast<std::size_t>(element->index);
      // The null test keeps the first primary line when the piece has several for one index.
      if (shared.MarksOf(element->index).entry == mark && !table.elements[at]) {
        table.elements[at] = element;
      }
    }
  });
  // Only now: a piece's copies may hold the names other pieces moved.
  AtOnce(count, [&](std::size_t number) { ClearPieceNames(*pieces[number]); });
  return true;
}
