#include "function_list.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "diagnostics.h"
#include "memory_reserve.h"

namespace {

static_assert(std::is_trivially_copyable_v<ArcFigures>, "figures are moved with memmove");

// Makes the memory of `array` hold at least `needed` entries, keeping its
// `length` first ones. The memory grows to twice what it held (at least
// `first_room`), so an element of thousands of arcs is copied a few times, not
// once per twenty; the old memory stays in the arena until the list goes.
template <typename T>
void Reserve(ListArena& arena, ArcArray<T>& array, std::uint32_t needed, std::uint32_t first_room) {
  if (needed <= array.capacity) return;
  const std::uint64_t wanted = std::max<std::uint64_t>({needed, 2ULL * array.capacity, first_room});
  if (wanted > 0xFFFFFFFFULL / sizeof(T)) throw std::bad_alloc();
  T* items = static_cast<T*>(arena.Allocate(static_cast<std::size_t>(wanted) * sizeof(T)));
  if (array.length != 0) std::memcpy(items, array.items, array.length * sizeof(T));
  array.items = items;
  array.capacity = static_cast<std::uint32_t>(wanted);
}

// Sets the room of an arc array to `room` entries, the new ones zero.
void SetRoom(ListArena& arena, ArcArray<std::int32_t>& array, std::uint32_t room) {
  Reserve(arena, array, room, kArcRoomStep);
  std::fill(array.items + array.length, array.items + room, 0);
  array.length = room;
}

// Appends (index, calls) at `count`. The arrays of a side are made, with
// room 20, when its first arc arrives, and enlarged to count + 20 when the
// new count is a multiple of 20. std::bad_alloc reaches the reader, which
// reports it with `grow_failure` (the side's message) for an enlargement.
void AddArc(FunctionElement& element, std::int32_t& count, ArcArray<std::int32_t>& indices,
            ArcArray<std::int32_t>& calls, std::int32_t index, std::int32_t call_count,
            const char* grow_failure) {
  if (indices.empty()) {
    const AllocationSite site("Error: Memeory Allocation Error for fun members\n");
    SetRoom(*element.arena, indices, kArcRoomStep);
    SetRoom(*element.arena, calls, kArcRoomStep);
  }
  indices[count] = index;
  calls[count] = call_count;
  ++count;
  if (count % kArcRoomStep != 0) return;
  const auto room = static_cast<std::uint32_t>(count) + kArcRoomStep;
  const AllocationSite site(grow_failure);
  SetRoom(*element.arena, indices, room);
  SetRoom(*element.arena, calls, room);
}

// Puts one arc's figures at `at`, from a room of 4 (most functions have few
// callers and callees), doubling. The reader reads every parent before the
// first child, so `at` is the end but for a caller that adds a parent after
// a child. std::bad_alloc reaches the reader, which reports it.
void AddFigures(FunctionElement& element, std::int32_t at, const ArcFigures& figures,
                const char* grow_failure) {
  constexpr std::uint32_t kFirstRoom = 4;
  ArcArray<ArcFigures>& all = element.arc_figures;
  const AllocationSite site(grow_failure);
  Reserve(*element.arena, all, all.length + 1, kFirstRoom);
  const auto position = static_cast<std::uint32_t>(at);
  if (position != all.length) {
    std::memmove(all.items + position + 1, all.items + position,
                 (all.length - position) * sizeof(ArcFigures));
  }
  all.items[position] = figures;
  ++all.length;
}

constexpr const char* kKidsGrowFailure = "Error: Memeory REAllocation Error for fun->kids\n";
constexpr const char* kParentsGrowFailure = "Error: Memeory REAllocation Error for fun->parents\n";

FunctionElement* NewElementIn(ListArena& arena) {
  void* memory = arena.Allocate(sizeof(FunctionElement));
  FunctionElement* element = new (memory) FunctionElement{};
  element->arena = &arena;
  ++arena.users;
  return element;
}

// Ends `element` and, with its arena's last user, the arena.
void ReleaseElement(FunctionElement* element) {
  ListArena* arena = element->arena;
  element->~FunctionElement();
  if (--arena->users == 0) delete arena;
}

}  // namespace

FunctionElement* NewFunctionElement() {
  const AllocationSite site("\nError: Memory allocation error for FunctionElement structure\n");
  auto* arena = new ListArena;
  try {
    return NewElementIn(*arena);
  } catch (const std::bad_alloc&) {
    delete arena;
    throw;
  }
}

FunctionElement* NewFunctionElementBeside(const FunctionElement& neighbour) {
  const AllocationSite site("\nError: Memory allocation error for FunctionElement structure\n");
  return NewElementIn(*neighbour.arena);
}

void AddKid(FunctionElement& element, std::int32_t index, std::int32_t calls,
            const ArcFigures& figures) {
  AddArc(element, element.num_kids, element.kids, element.kid_calls, index, calls,
         kKidsGrowFailure);
  AddFigures(element, element.num_parents + element.num_kids - 1, figures, kKidsGrowFailure);
}

void AddParent(FunctionElement& element, std::int32_t index, std::int32_t calls,
               const ArcFigures& figures) {
  AddArc(element, element.num_parents, element.parents, element.parent_calls, index, calls,
         kParentsGrowFailure);
  AddFigures(element, element.num_parents - 1, figures, kParentsGrowFailure);
}

void DropFunctionList(FunctionElement* first) {
  // One write per piece of lines instead of one per function.
  DiagnosticBatch batch;
  while (first) {
    FunctionElement* next = first->next;
    Diagnostic("Dropping %s\n", first->name.c_str());
    ReleaseElement(first);
    first = next;
  }
}

void ReleaseFunctionList(FunctionElement* first) {
  while (first) {
    FunctionElement* next = first->next;
    ReleaseElement(first);
    first = next;
  }
}
