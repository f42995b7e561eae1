/*
 * Keeps one owner for each raw function list: a move empties the source's pointer, so its
 * destructor has no list to free. Lookups by index go to the name table, never through the list.
 */
#include "call_graph.h"

#include <utility>

CallGraph::~CallGraph() { ReleaseFunctionList(first); }

CallGraph::CallGraph(CallGraph&& other) noexcept
    : first(std::exchange(other.first, nullptr)),
      names(std::move(other.names)),
      figures(std::move(other.figures)) {}

CallGraph& CallGraph::operator=(CallGraph&& other) noexcept {
  if (this != &other) {
    // Without the self-move test above, this would free the very list about to be taken.
    ReleaseFunctionList(first);
    first = std::exchange(other.first, nullptr);
    names = std::move(other.names);
    figures = std::move(other.figures);
  }
  return *this;
}

const std::string& NameOf(const CallGraph& graph, std::int32_t index) {
  return NameOf(graph.names, index);
}

std::int64_t TotalCallsOf(const CallGraph& graph, std::int32_t index) {
  return TotalCallsOf(graph.names, index);
}

const FunctionElement* EntryOf(const CallGraph& graph, std::int32_t index) {
  return EntryOf(graph.names, index);
}

void DropFunctionList(CallGraph& graph) {
  // The pointer is cleared first, so the assignment below cannot release the dropped list again.
  DropFunctionList(std::exchange(graph.first, nullptr));
  graph = CallGraph{};
}
