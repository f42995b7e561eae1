#include "name_table.h"

#include <algorithm>
#include <utility>

#include "memory_reserve.h"

namespace {

constexpr std::uint8_t kNone = 0;  // in `known`: no entry

std::uint8_t Known(TotalSource source) { return static_cast<std::uint8_t>(source) + 1; }

bool IsDense(const NameTable& table, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < table.dense.size();
}

// Whether `dense` may grow to hold `index`: up to four times the entries so far.
bool FitsDense(const NameTable& table, std::int32_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < 4 * table.entries.size() + 4096;
}

// The position of the entry for `index`, or kNoPosition.
std::int32_t PositionIn(const NameTable& table, std::int32_t index) {
  if (IsDense(table, index)) return table.dense[static_cast<std::size_t>(index)];
  if (table.sparse.empty()) return kNoPosition;
  auto found = table.sparse.find(index);
  return found == table.sparse.end() ? kNoPosition : found->second.position;
}

// The entry for `index`, or nullptr.
const NameElement* Lookup(const NameTable& table, std::int32_t index) {
  const std::int32_t position = PositionIn(table, index);
  return position == kNoPosition ? nullptr : &table.entries[static_cast<std::size_t>(position)];
}

// Grows `dense` past `index` (at least doubling it) and moves into it the
// entries of `sparse` that now fit.
void GrowDense(NameTable& table, std::int32_t index) {
  const std::size_t size = std::max(static_cast<std::size_t>(index) + 1, 2 * table.dense.size());
  table.dense.resize(size, kNoPosition);
  table.known.resize(size, kNone);
  table.totals.resize(size, 0);
  table.elements.resize(size, nullptr);
  for (auto it = table.sparse.begin(); it != table.sparse.end();) {
    if (it->first >= 0 && static_cast<std::size_t>(it->first) < size) {
      table.dense[it->first] = it->second.position;
      table.known[it->first] = it->second.known;
      table.totals[it->first] = it->second.total;
      table.elements[it->first] = it->second.element;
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
  std::int32_t& position;
  std::int64_t& total;
  std::uint8_t& known;
  const FunctionElement*& element;
};

Slot SlotOf(NameTable& table, std::int32_t index) {
  if (!IsDense(table, index) && FitsDense(table, index)) GrowDense(table, index);
  if (IsDense(table, index)) {
    const auto at = static_cast<std::size_t>(index);
    return Slot{table.dense[at], table.totals[at], table.known[at], table.elements[at]};
  }
  SparseName& sparse = table.sparse[index];
  return Slot{sparse.position, sparse.total, sparse.known, sparse.element};
}

const std::string kNoName;

// Registers `index` with `name` and `total` unless it is registered
// already; its slot either way.
// `Name` is a std::string_view to copy or a std::string to move in.
template <typename Name>
Slot Register(NameTable& table, Name&& name, std::int32_t index, std::int64_t total) {
  if (PositionIn(table, index) != kNoPosition) return SlotOf(table, index);
  const AllocationSite site("\nError: Memory allocation error for NameElement structure\n");
  const Slot slot = SlotOf(table, index);
  const auto position = static_cast<std::int32_t>(table.entries.size());
  table.entries.push_back(NameElement{index, std::string(std::forward<Name>(name)), nullptr});
  NameElement& entry = table.entries.back();
  if (table.entries.size() > 1) table.entries[table.entries.size() - 2].next = &entry;
  slot.position = position;
  slot.total = total;
  slot.known = Known(TotalSource::kUnknown);
  return slot;
}

}  // namespace

NameElement* AddName(NameTable& table, std::string_view name, std::int32_t index,
                     std::int64_t total) {
  return &table.entries[static_cast<std::size_t>(Register(table, name, index, total).position)];
}

namespace {

// LearnName with the name given as `Name` (see Register).
template <typename Name>
void Learn(NameTable& table, Name&& name, std::int32_t index, std::int64_t total,
           TotalSource source) {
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
  const Slot slot =
      Register(table, std::forward<Name>(name), index, source == TotalSource::kUnknown ? 0 : total);
  if (slot.known < Known(source)) {
    slot.total = total;
    slot.known = Known(source);
  }
}

}  // namespace

void LearnName(NameTable& table, std::string_view name, std::int32_t index, std::int64_t total,
               TotalSource source) {
  Learn(table, name, index, total, source);
}

void JoinName(NameTable& table, std::int32_t index, std::string& name, std::int64_t total,
              TotalSource source) {
  Learn(table, std::move(name), index, total, source);
}

const NameElement* FindName(const NameTable& table, std::int32_t index) {
  return Lookup(table, index);
}

const std::string& NameOf(const NameTable& table, std::int32_t index) {
  const NameElement* entry = Lookup(table, index);
  return entry ? entry->name : kNoName;
}

std::int64_t TotalCallsOf(const NameTable& table, std::int32_t index) {
  if (IsDense(table, index)) return table.totals[static_cast<std::size_t>(index)];
  if (table.sparse.empty()) return 0;
  const auto found = table.sparse.find(index);
  return found == table.sparse.end() ? 0 : found->second.total;
}

std::size_t NameCount(const NameTable& table) { return table.entries.size(); }

const NameElement* FirstName(const NameTable& table) {
  return table.entries.empty() ? nullptr : &table.entries.front();
}

std::size_t DenseIndexLimit(const NameTable& table) { return table.dense.size(); }

std::int32_t PositionOf(const NameTable& table, std::int32_t index) {
  return PositionIn(table, index);
}

void NoteEntry(NameTable& table, std::int32_t index, const FunctionElement& element) {
  const FunctionElement*& noted = SlotOf(table, index).element;
  if (!noted) noted = &element;
}

void ForgetEntry(NameTable& table, std::int32_t index, const FunctionElement& element) {
  const FunctionElement*& noted = SlotOf(table, index).element;
  if (noted == &element) noted = nullptr;
}

const FunctionElement* EntryOf(const NameTable& table, std::int32_t index) {
  if (IsDense(table, index)) return table.elements[static_cast<std::size_t>(index)];
  if (table.sparse.empty()) return nullptr;
  const auto found = table.sparse.find(index);
  return found == table.sparse.end() ? nullptr : found->second.element;
}
