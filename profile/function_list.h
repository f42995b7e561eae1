// The function list: one FunctionElement per call-graph entry of a report,
// chained in report order. A list is identified by its first element and
// owned by whoever holds that element.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "list_arena.h"
#include "report_lines.h"

// What gprof propagates along one arc, as its parent or child line printed it.
// Times are absent (IsAbsent) where gprof left them blank: on a call to the
// function itself and on a call between members of one cycle.
struct ArcFigures {
  double self_seconds = kAbsent;            // the callee's self time due to this arc
  double children_seconds = kAbsent;        // the callee's children's time due to this arc
  std::int64_t total = kNoCount;            // the "b" of "a/b"; kNoCount for a lone "a"
  std::int64_t recursive_calls = kNoCount;  // the "b" of a member line's "a+b"; else kNoCount
};

// The fields of 4 bytes and less stand in pairs and groups, so that no
// padding comes between them and the 8-byte ones: a report has an element
// for each of up to millions of functions.
struct FunctionElement {
  std::int32_t index = 0;               // gprof index from the primary line; 0 until read
  std::string name;                     // the function's name, kept whole; "" until read
  std::int32_t num_kids = 0;            // children recorded
  std::int32_t num_parents = 0;         // parents recorded
  ArcArray<std::int32_t> kids;          // gprof index of each child, in report order
  ArcArray<std::int64_t> kid_calls;     // calls this function made to each child
  ArcArray<std::int32_t> parents;       // gprof index of each parent, in report order
  ArcArray<std::int64_t> parent_calls;  // calls each parent made to this function
  FunctionElement* prev = nullptr;      // previous element, nullptr for the first
  FunctionElement* next = nullptr;      // next element, nullptr for the last
  // The figures of the primary line (absent until one is read) and of each arc.
  double percent = kAbsent;                 // % time, (self + children) / total; absent for "nan"
  double self_seconds = kAbsent;            // time spent in the function itself
  double children_seconds = kAbsent;        // time propagated to it from its children
  std::int64_t calls = kNoCount;            // "a" of the called column; kNoCount when blank
  std::int64_t recursive_calls = kNoCount;  // "b" of "a+b"; kNoCount without "+"
  std::int32_t cycle = 0;            // N of " <cycle N>" or "<cycle N as a whole>"; 0 if none
  bool primary_read = false;         // whether a primary line named this element
  bool cycle_whole = false;          // whether this is the "<cycle N as a whole>" entry
  bool spontaneous = false;          // whether "<spontaneous>" stands above the entry
  ArcArray<ArcFigures> arc_figures;  // one per arc: the parents' in order, then the children's
  ListArena* arena = nullptr;        // where the element and its arrays live
};

// The arrays of a side are sized to their room, zero past the count: none
// until the side's first arc, then 20 entries, enlarged to count + 20
// whenever the count reaches a multiple of 20, so the room always exceeds a
// count above 0. Only the arcs recorded take memory (see ArcArray), so an
// element of one arc costs two entries of one side, not four arrays of 20.
inline constexpr std::int32_t kArcRoomStep = 20;

// A new unlinked element with no arrays yet, in an arena of its own. Memory
// failures throw std::bad_alloc, which the reader turns into its
// out-of-memory result.
// Given `largest_block`, the arena's blocks grow up to that size (see
// ListArena): a reader sizes them from the report's length.
FunctionElement* NewFunctionElement(std::size_t largest_block = 0);

// The same in the arena of `neighbour`, so the elements of one list and
// their arrays lie together; the reader makes each element beside the last.
FunctionElement* NewFunctionElementBeside(const FunctionElement& neighbour);

// The figures of parent `i` and of child `i` of `element`. One array holds
// both sides, so an element costs one allocation for them, not two.
inline const ArcFigures& ParentFigures(const FunctionElement& element, std::int32_t i) {
  return element.arc_figures[static_cast<std::size_t>(i)];
}
inline const ArcFigures& KidFigures(const FunctionElement& element, std::int32_t i) {
  return element
      .arc_figures[static_cast<std::size_t>(element.num_parents) + static_cast<std::size_t>(i)];
}

// The arcs of one side of an entry, gathered in report order before they go
// into its element (see SetArcs).
struct ArcSide {
  std::vector<std::int32_t> indices;
  std::vector<std::int64_t> calls;
  std::vector<ArcFigures> figures;
};

// Appends an arc with its call count and figures to a gathered side.
// std::bad_alloc reaches the reader, which reports it with the side's first
// message or, for a later growth, that of the side's array.
void GatherKid(ArcSide& kids, std::int32_t index, std::int64_t calls, const ArcFigures& figures);
void GatherParent(ArcSide& parents, std::int32_t index, std::int64_t calls,
                  const ArcFigures& figures);

// Gives `element`, which has no arcs yet, the arcs of both sides at once,
// with the rooms described above, and their figures to arc_figures, which
// holds exactly one entry per arc (see ParentFigures and KidFigures); each
// array's memory holds exactly its arcs. The reader gathers an entry's arcs and
// sets them when the entry ends, so no memory is spent on room to grow.
void SetArcs(FunctionElement& element, const ArcSide& parents, const ArcSide& kids);

// Writes "Dropping %s\n" for each element from `first` on, in list order,
// releasing each one. Does nothing for nullptr.
void DropFunctionList(FunctionElement* first);

// Writes the lines of DropFunctionList and releases nothing.
void NoteDroppedFunctions(const FunctionElement* first);

// Releases the list from `first` on without writing anything.
void ReleaseFunctionList(FunctionElement* first);
