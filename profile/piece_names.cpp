#include "piece_names.h"

#include <algorithm>

#include "memory_reserve.h"

SharedNames::SharedNames(std::size_t limit) {
  // Zeroed here, on one thread: the pieces' threads would otherwise all
  // fault in the same fresh pages at once, and wait on each other in the
  // kernel to do it.
  claims_ = new const std::string*[limit]();
  limit_ = limit;
}

SharedNames::~SharedNames() { delete[] claims_; }

const std::string* SharedNames::Claimed(std::int32_t index) const {
  return __atomic_load_n(&claims_[static_cast<std::size_t>(index)], __ATOMIC_ACQUIRE);
}

const std::string* SharedNames::Claim(std::int32_t index, const std::string* name) {
  const std::string* expected = nullptr;
  if (__atomic_compare_exchange_n(&claims_[static_cast<std::size_t>(index)], &expected, name, false,
                                  __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE)) {
    return name;
  }
  return expected;
}

namespace {

std::uint8_t Known(TotalSource source) { return static_cast<std::uint8_t>(source) + 1; }

// Fibonacci hashing: the product's high bits mix all of the index's.
std::size_t SlotFor(std::int32_t index, std::size_t mask) {
  return static_cast<std::size_t>((static_cast<std::uint32_t>(index) * 0x9E3779B97F4A7C15ULL) >>
                                  40) &
         mask;
}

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

// The copy of `name` the piece keeps for `index`: nullptr when the claim
// has the same bytes.
std::string* CopyOf(PieceNames& names, std::string_view name, std::int32_t index) {
  SharedNames* const shared = names.shared;
  const bool claimable = shared && index >= 0 && static_cast<std::size_t>(index) < shared->limit();
  if (claimable) {
    const std::string* claimed = shared->Claimed(index);
    if (claimed && *claimed == name) return nullptr;
    if (!claimed) {
      names.copies.emplace_back(name);
      std::string* copy = &names.copies.back();
      claimed = shared->Claim(index, copy);
      if (claimed == copy) return nullptr;
      if (*claimed == name) {
        names.copies.pop_back();
        return nullptr;
      }
      return copy;
    }
  }
  names.copies.emplace_back(name);
  return &names.copies.back();
}

PieceName& RecordOf(PieceNames& names, std::string_view name, std::int32_t index) {
  if (2 * (names.records.size() + 1) > names.slots.size()) Grow(names);
  std::size_t free_slot = 0;
  if (PieceName* found = Find(names, index, free_slot)) return *found;
  const AllocationSite site("\nError: Memory allocation error for NameElement structure\n");
  PieceName record;
  record.index = index;
  record.known = Known(TotalSource::kUnknown);
  record.name = CopyOf(names, name, index);
  names.records.push_back(record);
  names.slots[free_slot] = static_cast<std::uint32_t>(names.records.size());
  return names.records.back();
}

}  // namespace

void LearnPieceName(PieceNames& names, std::string_view name, std::int32_t index,
                    std::int64_t total, TotalSource source) {
  const bool dense = index >= 0 && static_cast<std::size_t>(index) < names.known.size();
  if (dense && names.known[static_cast<std::size_t>(index)] >= Known(source)) return;
  PieceName& record = RecordOf(names, name, index);
  if (record.known < Known(source)) {
    record.known = Known(source);
    record.total = total;
  }
  if (!dense && index >= 0 && static_cast<std::size_t>(index) < 4 * names.records.size() + 4096) {
    names.known.resize(std::max(static_cast<std::size_t>(index) + 1, 2 * names.known.size()), 0);
  }
  if (index >= 0 && static_cast<std::size_t>(index) < names.known.size()) {
    names.known[static_cast<std::size_t>(index)] = record.known;
  }
}

void JoinPieceNames(NameTable& table, PieceNames& piece) {
  for (PieceName& record : piece.records) {
    std::string* name = record.name;
    if (!name) name = const_cast<std::string*>(piece.shared->Claimed(record.index));
    JoinName(table, record.index, *name, record.total, static_cast<TotalSource>(record.known - 1));
  }
  piece.records = {};
  piece.slots = {};
  piece.known = {};
  piece.copies = {};
}
