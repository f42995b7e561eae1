#include "function_list.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>

#include "diagnostics.h"
#include "memory_reserve.h"

namespace {

constexpr const char* kFirstArcFailure = "Error: Memeory Allocation Error for fun members\n";

static_assert(std::is_trivially_copyable_v<ArcFigures>, "figures are moved with memmove");

// Makes the memory of `array` hold at least `needed` entries, keeping its
// `length` first ones and zeroing the rest. The memory grows to twice what
// it held (at least `first_room`), so an element of thousands of arcs is
// copied a few times, not once per arc; the old memory stays in the arena
// until the list goes.
template <typename T>
void Reserve(ListArena& arena, ArcArray<T>& array, std::uint32_t kept, std::uint32_t needed,
             std::uint32_t first_room) {
  if (needed <= array.capacity) return;
  const std::uint64_t wanted = std::max<std::uint64_t>({needed, 2ULL * array.capacity, first_room});
  if (wanted > 0xFFFFFFFFULL / sizeof(T)) throw std::bad_alloc();
  T* items = static_cast<T*>(arena.Allocate(static_cast<std::size_t>(wanted) * sizeof(T)));
  if (kept != 0) std::memcpy(items, array.items, kept * sizeof(T));
  std::fill(items + kept, items + wanted, T{});
  array.items = items;
  array.capacity = static_cast<std::uint32_t>(wanted);
}

// The room of a side of `count` arcs: none, then 20, then count + 20 from
// each multiple of 20 on.
std::uint32_t RoomFor(std::int32_t count) {
  return count == 0 ? 0 : (static_cast<std::uint32_t>(count) / kArcRoomStep + 1) * kArcRoomStep;
}

// Most functions have a few callers and callees: memory for four arcs first.
constexpr std::uint32_t kFirstRoom = 4;

// Appends (index, calls) at `count`. The room of a side becomes 20 with its
// first arc and count + 20 when the new count is a multiple of 20; the
// memory behind it holds the arcs recorded, growing by doubling (the room
// past it reads as zero). std::bad_alloc reaches the reader, which reports
// it with the side's first message or, for a later growth, `grow_failure`.
void AddArc(FunctionElement& element, std::int32_t& count, ArcArray<std::int32_t>& indices,
            ArcArray<std::int64_t>& calls, std::int32_t index, std::int64_t call_count,
            const char* grow_failure) {
  const auto at = static_cast<std::uint32_t>(count);
  if (at == indices.capacity) {
    const AllocationSite site(indices.empty() ? kFirstArcFailure : grow_failure);
    Reserve(*element.arena, indices, at, at + 1, kFirstRoom);
    Reserve(*element.arena, calls, at, at + 1, kFirstRoom);
  }
  indices.items[at] = index;
  calls.items[at] = call_count;
  ++count;
  indices.length = RoomFor(count);
  calls.length = indices.length;
}

// `array` made to hold exactly the `count` entries at `items`.
template <typename T>
void CopyExactly(ListArena& arena, ArcArray<T>& array, const T* items, std::size_t count) {
  if (count == 0) return;
  if (count > 0x7FFFFFFFU / sizeof(T)) throw std::bad_alloc();
  array.items = static_cast<T*>(arena.Allocate(count * sizeof(T)));
  std::memcpy(array.items, items, count * sizeof(T));
  array.capacity = static_cast<std::uint32_t>(count);
  array.length = static_cast<std::uint32_t>(count);
}

void SetSide(ListArena& arena, const ArcSide& side, std::int32_t& count,
             ArcArray<std::int32_t>& indices, ArcArray<std::int64_t>& calls) {
  CopyExactly(arena, indices, side.indices.data(), side.indices.size());
  CopyExactly(arena, calls, side.calls.data(), side.calls.size());
  count = static_cast<std::int32_t>(side.indices.size());
  indices.length = RoomFor(count);
  calls.length = indices.length;
}

// Puts one arc's figures at `at`, in memory for four first, doubling. The reader reads every parent
// before the first child, so `at` is the end but for a caller that adds a parent after a child.
// std::bad_alloc reaches the reader, which reports it.
void AddFigures(FunctionElement& element, std::int32_t at, const ArcFigures& figures,
                const char* grow_failure) {
  ArcArray<ArcFigures>& all = element.arc_figures;
  const AllocationSite site(grow_failure);
  Reserve(*element.arena, all, all.length, all.length + 1, kFirstRoom);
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

void GatherArc(ArcSide& side, std::int32_t index, std::int64_t calls, const ArcFigures& figures,
               const char* grow_failure) {
  const AllocationSite site(side.indices.empty() ? kFirstArcFailure : grow_failure);
  side.indices.push_back(index);
  side.calls.push_back(calls);
  side.figures.push_back(figures);
}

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

void AddKid(FunctionElement& element, std::int32_t index, std::int64_t calls,
            const ArcFigures& figures) {
  AddArc(element, element.num_kids, element.kids, element.kid_calls, index, calls,
         kKidsGrowFailure);
  AddFigures(element, element.num_parents + element.num_kids - 1, figures, kKidsGrowFailure);
}

void AddParent(FunctionElement& element, std::int32_t index, std::int64_t calls,
               const ArcFigures& figures) {
  AddArc(element, element.num_parents, element.parents, element.parent_calls, index, calls,
         kParentsGrowFailure);
  AddFigures(element, element.num_parents - 1, figures, kParentsGrowFailure);
}

void GatherKid(ArcSide& kids, std::int32_t index, std::int64_t calls, const ArcFigures& figures) {
  GatherArc(kids, index, calls, figures, kKidsGrowFailure);
}

void GatherParent(ArcSide& parents, std::int32_t index, std::int64_t calls,
                  const ArcFigures& figures) {
  GatherArc(parents, index, calls, figures, kParentsGrowFailure);
}

void SetArcs(FunctionElement& element, const ArcSide& parents, const ArcSide& kids) {
  const AllocationSite site(kFirstArcFailure);
  ListArena& arena = *element.arena;
  SetSide(arena, parents, element.num_parents, element.parents, element.parent_calls);
  SetSide(arena, kids, element.num_kids, element.kids, element.kid_calls);
  const std::size_t arcs = parents.figures.size() + kids.figures.size();
  if (arcs == 0) return;
  if (arcs > 0x7FFFFFFFU / sizeof(ArcFigures)) throw std::bad_alloc();
  ArcArray<ArcFigures>& figures = element.arc_figures;
  figures.items = static_cast<ArcFigures*>(arena.Allocate(arcs * sizeof(ArcFigures)));
  std::copy(parents.figures.begin(), parents.figures.end(), figures.items);
  std::copy(kids.figures.begin(), kids.figures.end(), figures.items + parents.figures.size());
  figures.capacity = static_cast<std::uint32_t>(arcs);
  figures.length = figures.capacity;
}

void DropFunctionList(FunctionElement* first) {
  // One write per piece of lines instead of one per function.
  DiagnosticBatch batch;
  while (first) {
    FunctionElement* next = first->next;
    DiagnosticNote("Dropping %s\n", first->name.c_str());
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
