#include "function_list.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "diagnostics.h"
#include "memory_reserve.h"

namespace {

// Verbatim: the text is kept exactly as the original tool printed it,
// misspelling included; do not fix it.
constexpr const char* kFirstArcFailure = "Error: Memeory Allocation Error for fun members\n";

// The room of a side of `count` arcs: none, then 20, then count + 20 from
// each multiple of 20 on.
std::uint32_t RoomFor(std::int32_t count) {
  // The division rounds down before the step is added: 19 arcs give 20, 20 give 40 and 41 give 60.
  return count == 0 ? 0 : (static_cast<std::uint32_t>(count) / kArcRoomStep + 1) * kArcRoomStep;
}

// `array` made to hold exactly the `count` entries at `items`.
template <typename T>
void CopyExactly(ListArena& arena, ArcArray<T>& array, const T* items, std::size_t count) {
  if (count == 0) return;
  // Keeps the byte size below 2 GiB, which also means the casts of the count to 32 bits here and
  // in SetSide lose nothing.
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
  // The length is raised to the room while the capacity stays at the arcs copied: 20 arcs leave
  // capacity 20 and length 40. This must follow CopyExactly, which sets both to the count.
  indices.length = RoomFor(count);
  calls.length = indices.length;
}

// Verbatim, as the original tool printed them; do not fix them.
constexpr const char* kKidsGrowFailure = "Error: Memeory REAllocation Error for fun->kids\n";
constexpr const char* kParentsGrowFailure = "Error: Memeory REAllocation Error for fun->parents\n";

void GatherArc(ArcSide& side, std::int32_t index, std::int64_t calls, const ArcFigures& figures,
               const char* grow_failure) {
  // Most arcs fit the room the side's arrays kept from the entries before:
  // nothing is allocated, so no site is named. Naming one costs a
  // thread-local variable's store and load, which on Windows (emulated
  // thread-locals, a lock per access) took 7% of a read under Wine.
  if (side.indices.size() < side.indices.capacity() && side.calls.size() < side.calls.capacity() &&
      side.figures.size() < side.figures.capacity()) {
    side.indices.push_back(index);
    side.calls.push_back(calls);
    side.figures.push_back(figures);
    return;
  }
  const AllocationSite site(side.indices.empty() ? kFirstArcFailure : grow_failure);
  side.indices.push_back(index);
  side.calls.push_back(calls);
  side.figures.push_back(figures);
}

FunctionElement* NewElementIn(ListArena& arena) {
  void* memory = arena.Allocate(sizeof(FunctionElement));
  auto* const element = new (memory) FunctionElement();
  element->arena = &arena;
  ++arena.users;
  return element;
}

// Ends `element` and, with its arena's last user, the arena.
void ReleaseElement(FunctionElement* element) {
  ListArena* arena = element->arena;
  // The element was built by placement new in arena memory, so its destructor is called by hand to
  // free what the name holds. The arena pointer is read beforehand because the element is gone
  // afterwards.
  element->~FunctionElement();
  if (--arena->users == 0) delete arena;
}

}  // namespace

FunctionElement* NewFunctionElement(std::size_t largest_block) {
  const AllocationSite site("\nError: Memory allocation error for FunctionElement structure\n");
  auto* arena = new ListArena(largest_block);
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
  // Children follow the parents: with 2 parents and 3 children, child 0 is at index 2, where
  // KidFigures looks using num_parents.
  std::copy(kids.figures.begin(), kids.figures.end(), figures.items + parents.figures.size());
  figures.capacity = static_cast<std::uint32_t>(arcs);
  figures.length = figures.capacity;
}

void NoteDroppedFunctions(const FunctionElement* first) {
  if (!DiagnosticNotesShown()) return;
  // The lines are put together here and handed over a piece at a time:
  // formatting each one with printf took most of a second for a million
  // under Wine, and so did printf's "%s" of the pieces.
  constexpr std::size_t kPiece = std::size_t{64} * 1024;
  DiagnosticBatch batch;
  std::string piece;
  for (; first; first = first->next) {
    // As "%s" prints it: up to a byte 0 inside the name.
    const char* name = first->name.c_str();
    try {
      piece.append("Dropping ").append(name, std::strlen(name)).push_back('\n');
    } catch (const std::bad_alloc&) {
      // No room to gather a long name: its line goes as it is, in order.
      DiagnosticNoteText(piece);
      piece.clear();
      DiagnosticNote("Dropping %s\n", name);
      continue;
    }
    if (piece.size() >= kPiece) {
      DiagnosticNoteText(piece);
      piece.clear();
    }
  }
  DiagnosticNoteText(piece);
}

void DropFunctionList(FunctionElement* first) {
  NoteDroppedFunctions(first);
  ReleaseFunctionList(first);
}

void ReleaseFunctionList(FunctionElement* first) {
  while (first) {
    FunctionElement* next = first->next;
    ReleaseElement(first);
    first = next;
  }
}
