// An allocator for the large scratch arrays a piece of a read grows and
// drops (its name records and their lookup tables). On Linux an array of
// 64 KB and more is mapped from the system on its own and unmapped when it
// goes, so the buffers a doubling array outgrows, and the arrays a piece
// frees once it is read, are given back at once: from the thread's malloc
// heap they would stay in the process as holes, adding to its peak. Smaller
// arrays, and every array elsewhere, come from operator new.
#pragma once

#include <cstddef>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

template <typename T>
struct MappedAllocator {
  using value_type = T;

  MappedAllocator() = default;
  template <typename U>
  MappedAllocator(const MappedAllocator<U>&) {}  // NOLINT: converting, as allocators do

  static constexpr std::size_t kMappedBytes = std::size_t{64} << 10;
  // The bytes of one item; T may itself be a pointer, whose size is meant.
  static constexpr std::size_t kItemBytes = sizeof(T);  // NOLINT(bugprone-sizeof-expression)

  // Whether allocate(count) gives memory that reads as zero bytes.
  static bool GivesZeroes(std::size_t count) {
#if defined(__linux__)
    return count <= static_cast<std::size_t>(-1) / kItemBytes && count * kItemBytes >= kMappedBytes;
#else
    static_cast<void>(count);
    return false;
#endif
  }

  T* allocate(std::size_t count) {
    if (count > static_cast<std::size_t>(-1) / kItemBytes) throw std::bad_alloc();
    const std::size_t bytes = count * kItemBytes;
#if defined(__linux__)
    if (bytes >= kMappedBytes) {
      void* memory =
          mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (memory == MAP_FAILED) throw std::bad_alloc();
      return static_cast<T*>(memory);
    }
#endif
    return static_cast<T*>(::operator new(bytes));
  }

  void deallocate(T* items, std::size_t count) {
#if defined(__linux__)
    if (count * kItemBytes >= kMappedBytes) {
      munmap(items, count * kItemBytes);
      return;
    }
#else
    static_cast<void>(count);
#endif
    ::operator delete(items);
  }

  template <typename U>
  bool operator==(const MappedAllocator<U>&) const {
    return true;
  }
  template <typename U>
  bool operator!=(const MappedAllocator<U>&) const {
    return false;
  }
};
