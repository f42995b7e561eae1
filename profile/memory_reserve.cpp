#include "memory_reserve.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Enough for the rest of the line being read, for throwing std::bad_alloc
// and for the message box that reports the failure.
constexpr std::size_t kReserveBytes = std::size_t{4} << 20;

// The browser reads on a worker thread while its window thread allocates
// too, and the new handler is the process's: an allocation that fails on
// either thread may run it, so what it touches is atomic. A read may run on
// several threads at once (one per piece of the report), so each thread has
// its own innermost site, and a failure names the site of the thread that
// failed.
// Reads made at once (calltree-print --diff reads its two reports so) share
// the one reserve: the first to arm takes it, the last to disarm gives it
// back, and a failure in either is seen by both.
struct Reserve {
  std::mutex arming;                  // held while a read arms or disarms
  int armed = 0;                      // reads between ArmMemoryReserve and DisarmMemoryReserve
  std::atomic<void*> block{nullptr};  // the reserve, from malloc; nullptr when given back
  std::atomic<bool> ran_out{false};   // whether an allocation failed while armed
  std::atomic<const char*> failed_site{nullptr};  // the site of the first failure while armed
};

// The message of this thread's innermost AllocationSite. On Windows it is
// kept in one of the system's thread slots: mingw's thread_local is
// emulated, a lookup under a lock for each access, which took 5% of a read
// under Wine (a site is named for every element and every new name); a
// system slot is a load from the thread's own block.
#ifdef _WIN32
DWORD SiteSlot() {
  static const DWORD slot = TlsAlloc();
  return slot;
}

// Without a slot (TLS_OUT_OF_INDEXES) no site is kept: a failure is then
// reported with the general message.
const char* CurrentSite() { return static_cast<const char*>(TlsGetValue(SiteSlot())); }

void SetCurrentSite(const char* site) { TlsSetValue(SiteSlot(), const_cast<char*>(site)); }
#else
thread_local const char* current_site = nullptr;

const char* CurrentSite() { return current_site; }

void SetCurrentSite(const char* site) { current_site = site; }
#endif

Reserve& State() {
  static Reserve reserve;
  return reserve;
}

// operator new calls this when it cannot allocate, then tries again. Of two
// threads that fail at once, one frees the reserve; the other finds it gone
// and the handler removed, and throws on its next failure.
void ReleaseReserveOnFailure() {
  Reserve& reserve = State();
  const char* none = nullptr;
  reserve.failed_site.compare_exchange_strong(none, CurrentSite());
  reserve.ran_out = true;
  std::set_new_handler(nullptr);  // a second failure throws
  std::free(reserve.block.exchange(nullptr));
}

}  // namespace

bool ArmMemoryReserve() {
  Reserve& reserve = State();
  const std::lock_guard<std::mutex> lock(reserve.arming);
  if (reserve.armed > 0) {
    ++reserve.armed;
    return true;
  }
  reserve.ran_out = false;
  reserve.failed_site = nullptr;
  if (!reserve.block) reserve.block = std::malloc(kReserveBytes);
  if (!reserve.block) return false;
  std::set_new_handler(ReleaseReserveOnFailure);
  reserve.armed = 1;
  return true;
}

bool MemoryRanOut() { return State().ran_out.load(std::memory_order_relaxed); }

void DisarmMemoryReserve() {
  Reserve& reserve = State();
  const std::lock_guard<std::mutex> lock(reserve.arming);
  if (reserve.armed > 0 && --reserve.armed > 0) return;
  std::set_new_handler(nullptr);
  std::free(reserve.block.exchange(nullptr));
}

// Set for every arc line: plain stores to the thread's own variable.
AllocationSite::AllocationSite(const char* failure_message) : outer(CurrentSite()) {
  SetCurrentSite(failure_message);
}

AllocationSite::~AllocationSite() { SetCurrentSite(outer); }

const char* FailedAllocationMessage() { return State().failed_site; }
