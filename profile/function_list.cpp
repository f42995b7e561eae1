#include "function_list.h"

#include "diagnostics.h"
#include "memory_reserve.h"

namespace {

// Appends (index, calls) at `count`. The arrays of a side are made, with
// room 20, when its first arc arrives, and enlarged to count + 20 when the
// new count is a multiple of 20. std::bad_alloc reaches the reader, which
// reports it with `grow_failure` (the side's message) for an enlargement.
void AddArc(std::int32_t& count, std::vector<std::int32_t>& indices,
            std::vector<std::int32_t>& calls, std::int32_t index, std::int32_t call_count,
            const char* grow_failure) {
  if (indices.empty()) {
    const AllocationSite site("Error: Memeory Allocation Error for fun members\n");
    indices.resize(kArcRoomStep, 0);
    calls.resize(kArcRoomStep, 0);
  }
  indices[count] = index;
  calls[count] = call_count;
  ++count;
  if (count % kArcRoomStep != 0) return;
  const std::size_t room = static_cast<std::size_t>(count) + kArcRoomStep;
  const AllocationSite site(grow_failure);
  indices.resize(room, 0);
  calls.resize(room, 0);
}

// Puts one arc's figures at `at`. They grow on their own, beside the arrays
// above, from a room of 8 (most functions have few callers and callees) by
// doubling. The reader reads every parent before the first child, so `at`
// is the end but for a caller that adds a parent after a child.
// std::bad_alloc reaches the reader, which reports it.
void AddFigures(std::vector<ArcFigures>& all, std::int32_t at, const ArcFigures& figures,
                const char* grow_failure) {
  constexpr std::size_t kFirstRoom = 8;
  const AllocationSite site(grow_failure);
  if (all.capacity() == 0) all.reserve(kFirstRoom);
  if (static_cast<std::size_t>(at) == all.size()) {
    all.push_back(figures);
  } else {
    all.insert(all.begin() + at, figures);
  }
}

constexpr const char* kKidsGrowFailure = "Error: Memeory REAllocation Error for fun->kids\n";
constexpr const char* kParentsGrowFailure = "Error: Memeory REAllocation Error for fun->parents\n";

}  // namespace

FunctionElement* NewFunctionElement() {
  const AllocationSite site("\nError: Memory allocation error for FunctionElement structure\n");
  return new FunctionElement{};
}

void AddKid(FunctionElement& element, std::int32_t index, std::int32_t calls,
            const ArcFigures& figures) {
  AddArc(element.num_kids, element.kids, element.kid_calls, index, calls, kKidsGrowFailure);
  AddFigures(element.arc_figures, element.num_parents + element.num_kids - 1, figures,
             kKidsGrowFailure);
}

void AddParent(FunctionElement& element, std::int32_t index, std::int32_t calls,
               const ArcFigures& figures) {
  AddArc(element.num_parents, element.parents, element.parent_calls, index, calls,
         kParentsGrowFailure);
  AddFigures(element.arc_figures, element.num_parents - 1, figures, kParentsGrowFailure);
}

void DropFunctionList(FunctionElement* first) {
  // One write per piece of lines instead of one per function.
  DiagnosticBatch batch;
  while (first) {
    FunctionElement* next = first->next;
    Diagnostic("Dropping %s\n", first->name.c_str());
    delete first;
    first = next;
  }
}

void ReleaseFunctionList(FunctionElement* first) {
  while (first) {
    FunctionElement* next = first->next;
    delete first;
    first = next;
  }
}
