// A reserve of memory held while a report is read, so that running out of
// memory is a result the reader checks, not an exception thrown on a heap
// too exhausted to throw it (a 32-bit process has 2 GB; the runtime itself
// needs memory to raise std::bad_alloc).
//
// While armed, the first allocation that fails frees the reserve, notes the
// failure and is retried, so it succeeds from the reserve's memory; the
// reader sees MemoryRanOut() after the line and stops. A later failure, or
// one larger than the reserve, throws std::bad_alloc as usual, which the
// reader also catches: there is memory enough left to throw it.
#pragma once

// Takes the reserve and installs the handler; false when even the reserve
// cannot be had. Reads that overlap share one reserve: only the first arm
// takes it, and a failure on any of them is seen by all.
bool ArmMemoryReserve();

// Whether an allocation failed since ArmMemoryReserve.
bool MemoryRanOut();

// Gives the reserve back, if still held, and removes the handler, once the
// last read that armed it disarms.
void DisarmMemoryReserve();

// Names what the allocations in its scope are for, by the message that
// reports their failure ("Error: Memeory Allocation Error for fun members\n",
// ...); the site named before comes back when it goes out of scope.
struct AllocationSite {
  explicit AllocationSite(const char* failure_message);
  ~AllocationSite();
  AllocationSite(const AllocationSite&) = delete;
  AllocationSite& operator=(const AllocationSite&) = delete;
  const char* outer;  // the site this one stands inside, or nullptr
};

// The message of the site where memory first ran out since
// ArmMemoryReserve, or nullptr when it ran out outside every named site.
const char* FailedAllocationMessage();
