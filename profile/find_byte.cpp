#include "find_byte.h"

#include <cstring>

#if defined(CALLTREE_FIND_BYTE_SSE2)
#include <emmintrin.h>

// Whole 16-byte blocks, then the last 16 bytes once more (overlapping what
// was seen) rather than byte by byte; no load reaches past the end, so a
// run that ends at the end of a page is read safely.
__attribute__((target("sse2"))) const char* FindByteSse2(const char* begin, std::size_t size,
                                                         char byte) {
  constexpr std::size_t kBlock = 16;
  if (size < kBlock) {
    for (std::size_t i = 0; i < size; ++i) {
      if (begin[i] == byte) return begin + i;
    }
    return nullptr;
  }
  const __m128i wanted = _mm_set1_epi8(byte);
  const char* p = begin;
  const char* const last_block = begin + size - kBlock;
  for (; p < last_block; p += kBlock) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted));
    if (found != 0) return p + __builtin_ctz(static_cast<unsigned>(found));
  }
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last_block));
  const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted));
  if (found == 0) return nullptr;
  return last_block + __builtin_ctz(static_cast<unsigned>(found));
}
#endif

#if defined(_WIN32)
const char* FindByte(const char* begin, std::size_t size, char byte) {
#if defined(CALLTREE_FIND_BYTE_SSE2)
#if defined(__SSE2__)
  return FindByteSse2(begin, size, byte);
#else
  // A 32-bit build makes no assumption of SSE2; the processor is asked once.
  static const bool has_sse2 = __builtin_cpu_supports("sse2");
  if (has_sse2) return FindByteSse2(begin, size, byte);
#endif
#endif
  return static_cast<const char*>(std::memchr(begin, byte, size));
}
#endif
