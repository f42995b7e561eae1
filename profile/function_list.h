// The function list: one FunctionElement per call-graph entry of a report,
// chained in report order. A list is identified by its first element and
// owned by whoever holds that element.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FunctionElement {
  std::int32_t index;                      // gprof index from the primary line; 0 until read
  std::string name;                        // the function's name, kept whole; "" until read
  std::int32_t num_kids;                   // children recorded
  std::vector<std::int32_t> kids;          // gprof index of each child, in report order
  std::vector<std::int32_t> kid_calls;     // calls this function made to each child
  std::int32_t num_parents;                // parents recorded
  std::vector<std::int32_t> parents;       // gprof index of each parent, in report order
  std::vector<std::int32_t> parent_calls;  // calls each parent made to this function
  FunctionElement* prev;                   // previous element, nullptr for the first
  FunctionElement* next;                   // next element, nullptr for the last
  bool primary_read;                       // whether a primary line named this element
};

// The arrays of a side are sized to their room, zero-filled: none until the
// side's first arc, then 20 entries, enlarged to count + 20 whenever the
// count reaches a multiple of 20, so the room always exceeds a count above 0.
// An element of one arc thus costs one side's arrays, not four.
inline constexpr std::int32_t kArcRoomStep = 20;

// A new unlinked element with no arrays yet. Memory failures throw
// std::bad_alloc, which the reader turns into its out-of-memory result.
FunctionElement* NewFunctionElement();

// Appends a child (or a parent) with its call count, growing both arrays of
// that side as described above.
void AddKid(FunctionElement& element, std::int32_t index, std::int32_t calls);
void AddParent(FunctionElement& element, std::int32_t index, std::int32_t calls);

// Writes "Dropping %s\n" for each element from `first` on, in list order,
// releasing each one. Does nothing for nullptr.
void DropFunctionList(FunctionElement* first);

// Releases the list from `first` on without writing anything.
void ReleaseFunctionList(FunctionElement* first);
