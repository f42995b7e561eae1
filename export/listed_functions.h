// The functions a writer lists, the first entry of each index (see
// IsFirstEntry in call_graph.h), in list order, found without a walk down
// the list where that can be: a walk waits on memory for each element in
// turn, as each one's link to the next is loaded from the element itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "call_graph.h"

// gprof lists its entries in the order of their indices, so the name
// table's array of each index's entry holds them in that order: they are
// taken from there (`from_index`), and a pass that reads the elements anyway
// checks each one's link to the next (LinksOn), so that they are read many
// at once, on several threads. A list that is not exactly those (indices out
// of order, repeated, beyond the array, an entry without a primary line) is
// walked.
struct ListedFunctions {
  std::vector<const FunctionElement*> elements;
  bool from_index = false;  // taken from the name table, links still to check
};

// The elements from the name table when its first is the list's, else the
// list walked.
ListedFunctions ListFunctions(const CallGraph& graph);

// The list walked: every first entry in list order.
ListedFunctions WalkFunctions(const CallGraph& graph);

// Whether `listed.elements[i]` links to the one after it (the last to none)
// and is the entry of its index: where each does, the list is exactly
// `listed.elements`.
bool LinksOn(const ListedFunctions& listed, std::size_t i, const CallGraph& graph);

// Starts bringing the fields of `e` the passes over the functions read into
// the cache.
inline void PrefetchFunction(const FunctionElement* e) {
  __builtin_prefetch(&e->index);
  __builtin_prefetch(&e->next);
  __builtin_prefetch(&e->cycle_whole);
}

// The elements a writer lists, in list order: ListFunctions checked (on up
// to a thread per core for a large report), else the list walked.
std::vector<const FunctionElement*> ListedInOrder(const CallGraph& graph);

// How many parts a pass over `count` functions is cut into (see PartCount).
std::size_t FunctionParts(std::size_t count);

// Each function's weight for cutting a writer's output into parts: its arcs
// and one more, at most `most` + 1, in two bytes (`most` below 65535); taken
// on several threads for a large report, as the elements lie all over
// memory.
std::vector<std::uint16_t> ArcWeights(const std::vector<const FunctionElement*>& functions,
                                      std::size_t most);
