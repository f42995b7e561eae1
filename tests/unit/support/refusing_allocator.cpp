#include "refusing_allocator.h"

#include <cstdlib>
#include <new>

namespace {

// Allocations of this many bytes or more fail; 0 lets every one through.
std::size_t refuse_from = 0;

// As the standard operator new does: on failure, call the new handler and
// try again, or throw when there is none.
void* Allocate(std::size_t size) {
  for (;;) {
    if (refuse_from == 0 || size < refuse_from) {
      if (void* p = std::malloc(size ? size : 1)) return p;
    }
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

void RefuseAllocationsFrom(std::size_t bytes) { refuse_from = bytes; }
