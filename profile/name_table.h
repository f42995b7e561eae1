// The name table: one process-wide map from a gprof call-graph index to the
// function's name and call total, kept in order of first registration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How the call total of an index was learned. A later, better source may
// replace the total; the name always stays as first registered.
enum class TotalSource : std::uint8_t {
  kUnknown,    // registered from a parent line or a self/cycle arc: total 0
  kChildLine,  // the number after "/" on a child line naming the function
  kPrimary,    // the call count on the function's own primary line
};

// An entry of the table. Its call total is kept apart, by index (see
// TotalCallsOf): learning a better total then reaches a small array, not the
// entry, which lies wherever the table put it.
struct NameElement {
  std::int32_t index;  // the gprof call-graph index, the key
  std::string name;    // the function's name, kept whole
  NameElement* next;   // next entry in registration order, or nullptr
};

// Registers `index` with `name` and `total` unless it is registered already;
// returns the entry for `index` either way (the first registration wins).
// Memory failures throw std::bad_alloc, which the reader reports.
NameElement* AddName(std::string_view name, std::int32_t index, std::int64_t total);

// Registers `index` as AddName does and gives it `total`, learned from
// `source`, when what its entry knows comes from a lesser source (kUnknown,
// then kChildLine, then kPrimary); a total learned from kUnknown is 0. What
// each entry knows is also kept apart in one byte per index, so an arc to a
// function registered already reaches no entry. Throws as AddName does.
void LearnName(std::string_view name, std::int32_t index, std::int64_t total, TotalSource source);

// The entry for `index`, or nullptr. Constant time on average.
NameElement* FindName(std::int32_t index);

// The name registered for `index`, or "" when none is.
const std::string& NameOf(std::int32_t index);

// The total registered for `index`, or 0 when none is.
std::int64_t TotalCallsOf(std::int32_t index);

// The number of entries.
std::size_t NameCount();

// The first entry in registration order, or nullptr; follow `next` for the rest.
const NameElement* FirstName();

// Forgets every entry. The reader calls it at the start of each read so the
// table always describes the report on show.
void ClearNameTable();

// A read that may fail keeps the table of the report on show: StashNameTable
// puts the table aside and leaves an empty one; RestoreStashedNameTable puts
// it back in place of whatever the read registered, DropStashedNameTable
// forgets it.
void StashNameTable();
void RestoreStashedNameTable();
void DropStashedNameTable();
