#include "function_list.h"

#include <new>

#include "diagnostics.h"

namespace {

// Appends (index, calls) at `count`, enlarging both arrays to count + 20 when
// the new count is a multiple of 20; `grow_failure` is the message for that side.
void AddArc(std::int32_t& count, std::vector<std::int32_t>& indices,
            std::vector<std::int32_t>& calls, std::int32_t index, std::int32_t call_count,
            const char* grow_failure) {
  indices[count] = index;
  calls[count] = call_count;
  ++count;
  if (count % kArcRoomStep != 0) return;
  const std::size_t room = static_cast<std::size_t>(count) + kArcRoomStep;
  try {
    indices.resize(room, 0);
  } catch (const std::bad_alloc&) {
    QuitOutOfMemory(grow_failure);
  }
  try {
    calls.resize(room, 0);
  } catch (const std::bad_alloc&) {
    QuitOutOfMemory(grow_failure);
  }
}

// Puts one arc's figures at `at`. They grow on their own, beside the arrays
// above, from a room of 8 (most functions have few callers and callees) by
// doubling. The reader reads every parent before the first child, so `at`
// is the end but for a caller that adds a parent after a child.
void AddFigures(std::vector<ArcFigures>& all, std::int32_t at, const ArcFigures& figures,
                const char* grow_failure) {
  constexpr std::size_t kFirstRoom = 8;
  try {
    if (all.capacity() == 0) all.reserve(kFirstRoom);
    if (static_cast<std::size_t>(at) == all.size()) {
      all.push_back(figures);
    } else {
      all.insert(all.begin() + at, figures);
    }
  } catch (const std::bad_alloc&) {
    QuitOutOfMemory(grow_failure);
  }
}

}  // namespace

FunctionElement* NewFunctionElement() {
  FunctionElement* element = new (std::nothrow) FunctionElement{};
  if (!element) {
    QuitOutOfMemory("\nError: Memory allocation error for FunctionElement structure\n");
  }
  try {
    element->kids.resize(kArcRoomStep, 0);
    element->kid_calls.resize(kArcRoomStep, 0);
    element->parents.resize(kArcRoomStep, 0);
    element->parent_calls.resize(kArcRoomStep, 0);
  } catch (const std::bad_alloc&) {
    QuitOutOfMemory("Error: Memeory Allocation Error for fun members\n");
  }
  return element;
}

void AddKid(FunctionElement& element, std::int32_t index, std::int32_t calls,
            const ArcFigures& figures) {
  AddArc(element.num_kids, element.kids, element.kid_calls, index, calls,
         "Error: Memeory REAllocation Error for fun->kids\n");
  AddFigures(element.arc_figures, element.num_parents + element.num_kids - 1, figures,
             "Error: Memeory REAllocation Error for fun->kids\n");
}

void AddParent(FunctionElement& element, std::int32_t index, std::int32_t calls,
               const ArcFigures& figures) {
  AddArc(element.num_parents, element.parents, element.parent_calls, index, calls,
         "Error: Memeory REAllocation Error for fun->parents\n");
  AddFigures(element.arc_figures, element.num_parents - 1, figures,
             "Error: Memeory REAllocation Error for fun->parents\n");
}

void DropFunctionList(FunctionElement* first) {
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
