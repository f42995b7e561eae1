/*
 * Walks the element list and then the chain of names, and returns at the first broken rule. The
 * first walk checks links and arcs, using CheckSide once for children and once for parents, and
 * records the first primary element of each index. The second walk compares EntryOf with that
 * record, so it has to come after the first is complete.
 */
#include "model_check.h"

#include <unordered_map>
#include <unordered_set>

#include "name_table.h"

namespace {

std::string CheckSide(const NameTable& names, const char* side, std::int32_t count,
                      const ArcArray<std::int32_t>& indices, const ArcArray<std::int64_t>& calls) {
  if (count < 0) return std::string(side) + ": negative count";
  // Equal sizes let the loop below index both arrays with the one count.
  if (indices.size() != calls.size()) return std::string(side) + ": arrays of different size";
  // A count of 20 needs at least 21 places; a count of 0 passes even with empty arrays.
  if (count > 0 && static_cast<std::size_t>(count) >= indices.size()) {
    return std::string(side) + ": room does not exceed the count";
  }
  for (std::int32_t i = 0; i < count; ++i) {
    const NameElement* entry = FindName(names, indices[i]);
    if (!entry || entry->index != indices[i]) {
      return std::string(side) + ": index " + std::to_string(indices[i]) + " not found";
    }
    // A count too long for 64 bits is held at the largest, never wrapped.
    if (calls[i] < 0) return std::string(side) + ": negative calls";
  }
  return {};
}

}  // namespace

std::string CheckModel(const CallGraph& graph) {
  const FunctionElement* const first = graph.first;
  const NameTable& names = graph.names;
  std::unordered_map<std::int32_t, const FunctionElement*> entries;  // the first of each index
  if (first && first->prev) return "first element has a previous one";
  for (const FunctionElement* element = first; element; element = element->next) {
    // This also ends the walk on a list that loops: an element reached a second time still points
    // back to its first predecessor, or to none if it is the head.
    if (element->next && element->next->prev != element) return "broken back link";
    std::string problem =
        CheckSide(names, "children", element->num_kids, element->kids, element->kid_calls);
    if (problem.empty()) {
      problem = CheckSide(names, "parents", element->num_parents, element->parents,
                          element->parent_calls);
    }
    const std::size_t arcs = static_cast<std::size_t>(element->num_parents) +
                             static_cast<std::size_t>(element->num_kids);
    if (problem.empty() && element->arc_figures.size() != arcs) problem = "figures not one per arc";
    if (!problem.empty()) return "element " + std::to_string(element->index) + " " + problem;
    if (element->primary_read && !FindName(names, element->index)) {
      return "element " + std::to_string(element->index) + " not registered";
    }
    // emplace keeps what is already there, so with two primary elements of index 5 the earlier one
    // stays.
    if (element->primary_read) entries.emplace(element->index, element);
  }
  std::unordered_set<std::int32_t> seen;
  for (const NameElement* entry = FirstName(names); entry; entry = entry->next) {
    // A chain that loops comes back to an index already seen, so it stops here too.
    if (!seen.insert(entry->index).second) {
      return "index " + std::to_string(entry->index) + " registered twice";
    }
    if (FindName(names, entry->index) != entry) {
      return "FindName(" + std::to_string(entry->index) + ") misses its entry";
    }
    const auto own = entries.find(entry->index);
    if (EntryOf(graph, entry->index) != (own == entries.end() ? nullptr : own->second)) {
      return "index " + std::to_string(entry->index) + " not resolved to its first entry";
    }
  }
  return {};
}
