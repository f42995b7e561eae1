#include "name_table.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <vector>

#include "memory_reserve.h"

namespace {

constexpr std::uint8_t kNone = 0;  // in `known`: no entry

std::uint8_t Known(TotalSource source) { return static_cast<std::uint8_t>(source) + 1; }

// An index registered in `sparse`: its entry and what it knows of its total.
struct SparseName {
  NameElement* entry = nullptr;
  std::int64_t total = 0;
  std::uint8_t known = kNone;
};

// The entries live in a deque so their addresses stay fixed while it grows;
// `next` keeps the chain of registration order. gprof numbers its entries
// 1, 2, 3, ... with few gaps, so indices are looked up in `dense`, one
// memory access each. An index far beyond the number of entries so far (a
// forward reference early in a report, or a malformed report) waits in
// `sparse`, so no single index can make `dense` huge; it moves to `dense`
// when `dense` grows past it. Every registered index below dense.size() is
// in `dense`. Beside `dense`, `known` holds what each index's entry knows of
// its total (kNone or 1 + the TotalSource) and `totals` the total itself:
// LearnName answers most arcs from the small `known` array, and a better
// total goes to the two arrays, never to the entry.
struct NameTable {
  std::deque<NameElement> entries;
  std::vector<NameElement*> dense;                      // by index, nullptr where none
  std::vector<std::uint8_t> known;                      // by index, as `dense`
  std::vector<std::int64_t> totals;                     // by index, as `dense`
  std::unordered_map<std::int32_t, SparseName> sparse;  // indices at or past dense.size()
};

bool IsDense(const NameTable& table, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < table.dense.size();
}

// Whether `dense` may grow to hold `index`: up to four times the entries so far.
bool FitsDense(const NameTable& table, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < 4 * table.entries.size() + 4096;
}

// The entry for `index`, or nullptr.
NameElement* Lookup(const NameTable& table, std::int32_t index) {
  if (IsDense(table, index)) return table.dense[index];
  if (table.sparse.empty()) return nullptr;
  auto found = table.sparse.find(index);
  return found == table.sparse.end() ? nullptr : found->second.entry;
}

// Grows `dense` past `index` (at least doubling it) and moves into it the
// entries of `sparse` that now fit.
void GrowDense(NameTable& table, std::int32_t index) {
  const std::size_t size = std::max(static_cast<std::size_t>(index) + 1, 2 * table.dense.size());
  table.dense.resize(size, nullptr);
  table.known.resize(size, kNone);
  table.totals.resize(size, 0);
  for (auto it = table.sparse.begin(); it != table.sparse.end();) {
    if (it->first >= 0 && static_cast<std::size_t>(it->first) < size) {
      table.dense[it->first] = it->second.entry;
      table.known[it->first] = it->second.known;
      table.totals[it->first] = it->second.total;
      it = table.sparse.erase(it);
    } else {
      ++it;
    }
  }
}

// The slot that holds `index`, growing `dense` when it may hold it, and
// where its total goes. This is the one place that decides between the two
// stores: an index below dense.size() always lives in `dense`, whether or
// not it would fit there as a new index now, since Lookup looks nowhere else
// for it.
struct Slot {
  NameElement*& entry;
  std::int64_t& total;
  std::uint8_t& known;
};

Slot SlotOf(NameTable& table, std::int32_t index) {
  if (!IsDense(table, index) && FitsDense(table, index)) GrowDense(table, index);
  if (IsDense(table, index)) {
    const auto at = static_cast<std::size_t>(index);
    return Slot{table.dense[at], table.totals[at], table.known[at]};
  }
  SparseName& sparse = table.sparse[index];
  return Slot{sparse.entry, sparse.total, sparse.known};
}

NameTable& Table() {
  static NameTable table;
  return table;
}

// The table put aside by StashNameTable. Moving a deque keeps its entries
// where they are, so the pointers into them stay good.
NameTable& Stash() {
  static NameTable stash;
  return stash;
}

const std::string kNoName;

// Registers `index` with `name` and `total` unless it is registered
// already; its slot either way.
Slot Register(NameTable& table, std::string_view name, std::int32_t index, std::int64_t total) {
  if (Lookup(table, index)) return SlotOf(table, index);
  const AllocationSite site("\nError: Memory allocation error for NameElement structure\n");
  const Slot slot = SlotOf(table, index);
  table.entries.push_back(NameElement{index, std::string(name), nullptr});
  NameElement& entry = table.entries.back();
  if (table.entries.size() > 1) table.entries[table.entries.size() - 2].next = &entry;
  slot.entry = &entry;
  slot.total = total;
  slot.known = Known(TotalSource::kUnknown);
  return slot;
}

}  // namespace

NameElement* AddName(std::string_view name, std::int32_t index, std::int64_t total) {
  return Register(Table(), name, index, total).entry;
}

void LearnName(std::string_view name, std::int32_t index, std::int64_t total, TotalSource source) {
  NameTable& table = Table();
  if (IsDense(table, index)) {
    std::uint8_t& known = table.known[static_cast<std::size_t>(index)];
    // Registered and knowing as much: the common case, one byte read.
    if (known >= Known(source)) return;
    if (known != kNone) {
      table.totals[static_cast<std::size_t>(index)] = total;
      known = Known(source);
      return;
    }
  }
  const Slot slot = Register(table, name, index, source == TotalSource::kUnknown ? 0 : total);
  if (slot.known < Known(source)) {
    slot.total = total;
    slot.known = Known(source);
  }
}

NameElement* FindName(std::int32_t index) { return Lookup(Table(), index); }

const std::string& NameOf(std::int32_t index) {
  const NameElement* entry = FindName(index);
  return entry ? entry->name : kNoName;
}

std::int64_t TotalCallsOf(std::int32_t index) {
  const NameTable& table = Table();
  if (IsDense(table, index)) return table.totals[static_cast<std::size_t>(index)];
  if (table.sparse.empty()) return 0;
  const auto found = table.sparse.find(index);
  return found == table.sparse.end() ? 0 : found->second.total;
}

std::size_t NameCount() { return Table().entries.size(); }

const NameElement* FirstName() {
  const NameTable& table = Table();
  return table.entries.empty() ? nullptr : &table.entries.front();
}

void ClearNameTable() {
  NameTable& table = Table();
  table.dense.clear();
  table.known.clear();
  table.totals.clear();
  table.sparse.clear();
  table.entries.clear();
}

void StashNameTable() {
  Stash() = std::move(Table());
  ClearNameTable();
}

void RestoreStashedNameTable() {
  Table() = std::move(Stash());
  DropStashedNameTable();
}

void DropStashedNameTable() {
  // A new table, not a cleared one: the stash's memory goes back too.
  Stash() = NameTable{};
}
