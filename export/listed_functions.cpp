/*
 * Lists a graph's function elements, either quickly from the name index or by following the linked
 * list, which decides the order. An index listing is checked only at its first element when it is
 * made; ListedInOrder tests the remaining links in parallel with LinksOn and falls back to the
 * walk if one fails. ArcWeights then sizes up each function of such a list by its arcs.
 */
#include "listed_functions.h"

#include <algorithm>
#include <utility>

#include "parallel_parts.h"

namespace {
// Elements per thread, at least, for a pass that reads each function: below
// it a thread costs more than it saves.
constexpr std::size_t kFunctionsPerPart = 16384;
}  // namespace

ListedFunctions ListFunctions(const CallGraph& graph) {
  ListedFunctions listed;
  const std::vector<const FunctionElement*>& by_index = graph.names.elements;
  std::size_t count = 0;
  for (const FunctionElement* e : by_index) count += e != nullptr;
  if (count != 0) {
    listed.elements.reserve(count);
    for (const FunctionElement* e : by_index) {
      if (e) listed.elements.push_back(e);
    }
    // A match here does not prove the rest of the order, so from_index tells the caller that
    // LinksOn still has to hold for each element.
    if (listed.elements.front() == graph.first) {
      listed.from_index = true;
      return listed;
    }
  }
  return WalkFunctions(graph);
}

ListedFunctions WalkFunctions(const CallGraph& graph) {
  ListedFunctions listed;
  for (const FunctionElement* e = graph.first; e; e = e->next) {
    if (IsFirstEntry(graph, *e)) listed.elements.push_back(e);
  }
  return listed;
}

bool LinksOn(const ListedFunctions& listed, std::size_t i, const CallGraph& graph) {
  const FunctionElement& e = *listed.elements[i];
  const std::size_t n = listed.elements.size();
  // The last element must link to null, so a list that goes on past the index fails as well.
  const FunctionElement* const next = i + 1 < n ? listed.elements[i + 1] : nullptr;
  return e.next == next && e.index >= 0 &&
         static_cast<std::size_t>(e.index) < graph.names.elements.size() &&
         graph.names.elements[static_cast<std::size_t>(e.index)] == &e;
}

std::size_t FunctionParts(std::size_t count) { return PartCount(count, kFunctionsPerPart); }

std::vector<const FunctionElement*> ListedInOrder(const CallGraph& graph) {
  ListedFunctions listed = ListFunctions(graph);
  if (!listed.from_index) return std::move(listed.elements);
  const std::size_t n = listed.elements.size();
  const std::size_t parts = FunctionParts(n);
  // Bytes rather than vector<bool>, whose packed bits would make threads write to the same memory.
  std::vector<unsigned char> linked(parts, 1);
  ForEachPart(n, parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
    constexpr std::size_t kAhead = 8;  // elements on their way from memory
    bool links = true;
    for (std::size_t i = begin; i < end && links; ++i) {
      if (i + kAhead < end) PrefetchFunction(listed.elements[i + kAhead]);
      links = LinksOn(listed, i, graph);
    }
    linked[part] = links;
  });
  for (const unsigned char links : linked) {
    if (!links) return WalkFunctions(graph).elements;
  }
  return std::move(listed.elements);
}

std::vector<std::uint16_t> ArcWeights(const std::vector<const FunctionElement*>& functions,
                                      std::size_t most) {
  const std::size_t n = functions.size();
  std::vector<std::uint16_t> weights(n);
  ForEachPart(n, FunctionParts(n), [&](std::size_t, std::size_t begin, std::size_t end) {
    constexpr std::size_t kAhead = 8;  // elements on their way from memory
    for (std::size_t f = begin; f < end; ++f) {
      if (f + kAhead < end) PrefetchFunction(functions[f + kAhead]);
      const auto arcs = static_cast<std::size_t>(std::int64_t{functions[f]->num_parents} +
                                                 functions[f]->num_kids);
      // The 1 gives a function without arcs some weight. With most at 100, 250 arcs weigh 101;
      // most may be 65534 at the highest for the sum to fit 16 bits.
      weights[f] = static_cast<std::uint16_t>(1 + std::min(arcs, most));
    }
  });
  return weights;
}
