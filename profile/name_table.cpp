#include "name_table.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <vector>

#include "memory_reserve.h"

namespace {

constexpr std::uint8_t kNone = 0;  // in `known`: no entry

std::uint8_t Known(TotalSource source) { return static_cast<std::uint8_t>(source) + 1; }

// The entries live in a deque so their addresses stay fixed while it grows;
// `next` keeps the chain of registration order. gprof numbers its entries
// 1, 2, 3, ... with few gaps, so indices are looked up in `dense`, one
// memory access each. An index far beyond the number of entries so far (a
// forward reference early in a report, or a malformed report) waits in
// `sparse`, so no single index can make `dense` huge; it moves to `dense`
// when `dense` grows past it. Every registered index below dense.size() is
// in `dense`. `known` holds, beside `dense`, what each index's entry knows
// (kNone or 1 + its total_source), so that LearnName answers most arcs
// from a small array without reaching the entry.
struct NameTable {
  std::deque<NameElement> entries;
  std::vector<NameElement*> dense;                        // by index, nullptr where none
  std::vector<std::uint8_t> known;                        // by index, as `dense`
  std::unordered_map<std::int32_t, NameElement*> sparse;  // indices at or past dense.size()
};

// Whether `dense` may grow to hold `index`: up to four times the entries so far.
bool FitsDense(const NameTable& table, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < 4 * table.entries.size() + 4096;
}

// The entry for `index`, or nullptr.
NameElement* Lookup(const NameTable& table, std::int32_t index) {
  if (index >= 0 && static_cast<std::size_t>(index) < table.dense.size()) {
    return table.dense[index];
  }
  if (table.sparse.empty()) return nullptr;
  auto found = table.sparse.find(index);
  return found == table.sparse.end() ? nullptr : found->second;
}

// Grows `dense` past `index` (at least doubling it) and moves into it the
// entries of `sparse` that now fit.
void GrowDense(NameTable& table, std::int32_t index) {
  const std::size_t size = std::max(static_cast<std::size_t>(index) + 1, 2 * table.dense.size());
  table.dense.resize(size, nullptr);
  table.known.resize(size, kNone);
  for (auto it = table.sparse.begin(); it != table.sparse.end();) {
    if (it->first >= 0 && static_cast<std::size_t>(it->first) < size) {
      table.dense[it->first] = it->second;
      table.known[it->first] = Known(it->second->total_source);
      it = table.sparse.erase(it);
    } else {
      ++it;
    }
  }
}

// The slot that holds `index`, growing `dense` when it may hold it. This is
// the one place that decides between the two stores: an index below
// dense.size() always lives in `dense`, whether or not it would fit there
// as a new index now, since Lookup looks nowhere else for it.
NameElement*& Slot(NameTable& table, std::int32_t index) {
  if (index >= 0 && static_cast<std::size_t>(index) < table.dense.size()) {
    return table.dense[index];
  }
  if (FitsDense(table, index)) {
    GrowDense(table, index);
    return table.dense[index];
  }
  return table.sparse[index];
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

}  // namespace

NameElement* AddName(std::string_view name, std::int32_t index, std::int32_t total) {
  NameTable& table = Table();
  if (NameElement* found = Lookup(table, index)) return found;
  const AllocationSite site("\nError: Memory allocation error for NameElement structure\n");
  NameElement*& slot = Slot(table, index);
  table.entries.push_back(
      NameElement{index, std::string(name), total, nullptr, TotalSource::kUnknown});
  NameElement& entry = table.entries.back();
  if (table.entries.size() > 1) table.entries[table.entries.size() - 2].next = &entry;
  slot = &entry;
  if (index >= 0 && static_cast<std::size_t>(index) < table.known.size()) {
    table.known[index] = Known(TotalSource::kUnknown);
  }
  return &entry;
}

void LearnName(std::string_view name, std::int32_t index, std::int32_t total, TotalSource source) {
  NameTable& table = Table();
  if (index >= 0 && static_cast<std::size_t>(index) < table.known.size()) {
    std::uint8_t& known = table.known[index];
    // Registered and knowing as much: the common case, one byte read.
    if (known >= Known(source)) return;
    if (known != kNone) {
      // The byte tells what the entry knows, so it is written without
      // being read first.
      NameElement* entry = table.dense[index];
      entry->total_calls = total;
      entry->total_source = source;
      known = Known(source);
      return;
    }
  }
  NameElement* entry = AddName(name, index, source == TotalSource::kUnknown ? 0 : total);
  if (entry->total_source < source) {
    entry->total_calls = total;
    entry->total_source = source;
  }
  if (index >= 0 && static_cast<std::size_t>(index) < table.known.size()) {
    table.known[index] = Known(entry->total_source);
  }
}

NameElement* FindName(std::int32_t index) { return Lookup(Table(), index); }

const std::string& NameOf(std::int32_t index) {
  const NameElement* entry = FindName(index);
  return entry ? entry->name : kNoName;
}

std::int32_t TotalCallsOf(std::int32_t index) {
  const NameElement* entry = FindName(index);
  return entry ? entry->total_calls : 0;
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
