#include "memory_reserve.h"

#include <cstdlib>
#include <new>

namespace {

// Enough for the rest of the line being read, for throwing std::bad_alloc
// and for the message box that reports the failure.
constexpr std::size_t kReserveBytes = std::size_t{4} << 20;

struct Reserve {
  void* block = nullptr;              // the reserve, from malloc; nullptr when given back
  bool ran_out = false;               // whether an allocation failed while armed
  const char* site = nullptr;         // the innermost AllocationSite's message
  const char* failed_site = nullptr;  // the site of the first failure while armed
};

Reserve& State() {
  static Reserve reserve;
  return reserve;
}

// operator new calls this when it cannot allocate, then tries again.
void ReleaseReserveOnFailure() {
  Reserve& reserve = State();
  reserve.ran_out = true;
  reserve.failed_site = reserve.site;
  std::set_new_handler(nullptr);  // a second failure throws
  std::free(reserve.block);
  reserve.block = nullptr;
}

}  // namespace

bool ArmMemoryReserve() {
  Reserve& reserve = State();
  reserve.ran_out = false;
  reserve.failed_site = nullptr;
  if (!reserve.block) reserve.block = std::malloc(kReserveBytes);
  if (!reserve.block) return false;
  std::set_new_handler(ReleaseReserveOnFailure);
  return true;
}

bool MemoryRanOut() { return State().ran_out; }

void DisarmMemoryReserve() {
  Reserve& reserve = State();
  std::set_new_handler(nullptr);
  std::free(reserve.block);
  reserve.block = nullptr;
}

AllocationSite::AllocationSite(const char* failure_message) : outer(State().site) {
  State().site = failure_message;
}

AllocationSite::~AllocationSite() { State().site = outer; }

const char* FailedAllocationMessage() { return State().failed_site; }
