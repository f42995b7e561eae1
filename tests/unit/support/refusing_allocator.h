// For tests that run out of memory on purpose. Linking refusing_allocator.cpp
// replaces the test program's global operator new with one that refuses
// allocations from a given size on, so a test (or a death test's child) can
// make memory run out where it wants; until then it allocates as usual.
#pragma once

#include <cstddef>

// Allocations of `bytes` or more fail from now on, as the standard operator
// new fails (the new handler, then std::bad_alloc); 0 lets every one through.
void RefuseAllocationsFrom(std::size_t bytes);
