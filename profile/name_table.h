// The name table: the map of one read report from a gprof call-graph index
// to the function's name and call total, kept in order of first registration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// How the call total of an index was learned. A later, better source may
// replace the total; the name always stays as first registered.
enum class TotalSource : std::uint8_t {
  kUnknown,    // registered from a parent line or a self/cycle arc: total 0
  kChildLine,  // the number after "/" on a child line naming the function
  kPrimary,    // the call count on the function's own primary line
};

struct FunctionElement;

// An entry of the table. Its call total is kept apart, by index (see
// TotalCallsOf): learning a better total then reaches a small array, not the
// entry, which lies wherever the table put it.
struct NameElement {
  std::int32_t index = 0;       // the gprof call-graph index, the key
  std::string name;             // the function's name, kept whole
  NameElement* next = nullptr;  // next entry in registration order, or nullptr
};

// In the table's arrays: no entry.
inline constexpr std::int32_t kNoPosition = -1;

// An index registered in `sparse`: its entry and what it knows of its total.
struct SparseName {
  std::int32_t position = kNoPosition;
  std::int64_t total = 0;
  std::uint8_t known = 0;
  const FunctionElement* element = nullptr;
};

// The names of one report, by gprof index: the one index lookup of a read
// report, used by the reader, the writers, the graph view and the browser.
// The entries live in a deque so their addresses stay fixed while it grows
// (and when the table is moved); `next` keeps the chain of registration
// order. gprof numbers its entries 1, 2, 3, ... with few gaps, so indices
// are looked up in `dense`, which holds each one's position in `entries`:
// one memory access gives the position, which is what the writers keep
// their per-name arrays by. An index far beyond the
// number of entries so far (a forward reference early in a report, or a
// malformed report) waits in `sparse`, so no single index can make `dense`
// huge; it moves to `dense` when `dense` grows past it. Every registered
// index below dense.size() is in `dense`. Beside `dense`, `known` holds what
// each index's entry knows of its total (none or 1 + the TotalSource) and
// `totals` the total itself: LearnName answers most arcs from the small
// `known` array, and a better total goes to the two arrays, never to the
// entry. `elements` holds each index's own entry in the function list (see
// NoteEntry), also by index, so the reader that notes it and the writers and
// the browser that ask for it reach no entry either. Change it only through
// the functions below.
struct NameTable {
  std::deque<NameElement> entries;
  std::vector<std::int32_t> dense;                      // by index, kNoPosition where none
  std::vector<std::uint8_t> known;                      // by index, as `dense`
  std::vector<std::int64_t> totals;                     // by index, as `dense`
  std::vector<const FunctionElement*> elements;         // by index, as `dense`
  std::unordered_map<std::int32_t, SparseName> sparse;  // indices at or past dense.size()
};

// Registers `index` with `name` and `total` unless it is registered already;
// returns the entry for `index` either way (the first registration wins).
// Memory failures throw std::bad_alloc, which the reader reports.
NameElement* AddName(NameTable& table, std::string_view name, std::int32_t index,
                     std::int64_t total);

// Registers `index` as AddName does and gives it `total`, learned from
// `source`, when what its entry knows comes from a lesser source (kUnknown,
// then kChildLine, then kPrimary); a total learned from kUnknown is 0. What
// each entry knows is also kept apart in one byte per index, so an arc to a
// function registered already reaches no entry. Throws as AddName does.
void LearnName(NameTable& table, std::string_view name, std::int32_t index, std::int64_t total,
               TotalSource source);

// LearnName for a name the caller gives up: moved into the table when it
// registers `index`, left alone otherwise. Joins the names of a report read
// in pieces (piece_names.h).
void JoinName(NameTable& table, std::int32_t index, std::string& name, std::int64_t total,
              TotalSource source);

// The entry for `index`, or nullptr. Constant time on average.
const NameElement* FindName(const NameTable& table, std::int32_t index);

// The name registered for `index`, or "" when none is.
const std::string& NameOf(const NameTable& table, std::int32_t index);

// The total registered for `index`, or 0 when none is.
std::int64_t TotalCallsOf(const NameTable& table, std::int32_t index);

// The number of entries.
std::size_t NameCount(const NameTable& table);

// The first entry in registration order, or nullptr; follow `next` for the rest.
const NameElement* FirstName(const NameTable& table);

// The indices from 0 up to this one are looked up in the dense array: a
// writer that keeps something per index keeps it in an array that long and
// asks the table for the rest.
std::size_t DenseIndexLimit(const NameTable& table);

// The position of the entry for `index` in registration order (from 0: the
// writers keep what they work out per name in an array by it), or
// kNoPosition; one load for the indices below DenseIndexLimit.
std::int32_t PositionOf(const NameTable& table, std::int32_t index);

// Notes `element` as the entry of `index`, registered already, unless an
// earlier element is: the reader calls it for each primary line, so each
// index is resolved to the first element with a primary line for it once.
void NoteEntry(NameTable& table, std::int32_t index, const FunctionElement& element);

// Forgets `element` as the entry of `index`, registered already, when it is
// the one noted: a second primary line in one entry gives it another index.
void ForgetEntry(NameTable& table, std::int32_t index, const FunctionElement& element);

// The element noted for `index`, or nullptr when none is.
const FunctionElement* EntryOf(const NameTable& table, std::int32_t index);
