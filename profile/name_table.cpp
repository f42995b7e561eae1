#include "name_table.h"

#include <deque>
#include <new>
#include <unordered_map>

#include "diagnostics.h"

namespace {

// The entries live in a deque so their addresses stay fixed while it grows;
// `by_index` finds them, `next` keeps the chain of registration order.
struct NameTable {
  std::deque<NameElement> entries;
  std::unordered_map<std::int32_t, NameElement*> by_index;
};

NameTable& Table() {
  static NameTable table;
  return table;
}

const std::string kNoName;

}  // namespace

NameElement* AddName(std::string_view name, std::int32_t index, std::int32_t total) {
  NameTable& table = Table();
  try {
    auto [slot, inserted] = table.by_index.try_emplace(index, nullptr);
    if (!inserted) return slot->second;
    NameElement& entry = table.entries.emplace_back(
        NameElement{index, std::string(name), total, nullptr, TotalSource::kUnknown});
    if (table.entries.size() > 1) table.entries[table.entries.size() - 2].next = &entry;
    slot->second = &entry;
    return &entry;
  } catch (const std::bad_alloc&) {
    QuitOutOfMemory("\nError: Memory allocation error for NameElement structure\n");
  }
}

NameElement* FindName(std::int32_t index) {
  const NameTable& table = Table();
  auto found = table.by_index.find(index);
  return found == table.by_index.end() ? nullptr : found->second;
}

const std::string& NameOf(std::int32_t index) {
  const NameElement* entry = FindName(index);
  return entry ? entry->name : kNoName;
}

std::int32_t TotalCallsOf(std::int32_t index) {
  const NameElement* entry = FindName(index);
  return entry ? entry->total_calls : 0;
}

const NameElement* FirstName() {
  const NameTable& table = Table();
  return table.entries.empty() ? nullptr : &table.entries.front();
}

void ClearNameTable() {
  NameTable& table = Table();
  table.by_index.clear();
  table.entries.clear();
}
