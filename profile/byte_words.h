// Text scanned eight bytes at a time, as one 64-bit word each: the few
// operations the reader and the writers share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// One in every byte.
inline constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;

// The eight bytes from `p` on, as the machine orders them.
inline std::uint64_t WordAt(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The high bit of each zero byte of `word`, and perhaps of bytes after the
// first zero one; the first flagged byte is always the first zero byte.
inline std::uint64_t ZeroBytes(std::uint64_t word) {
  return (word - kEachByte) & ~word & (0x80 * kEachByte);
}

// The place in its word of the first byte of `flags` (not 0) with a bit set.
inline std::size_t FirstFlagged(std::uint64_t flags) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return static_cast<std::size_t>(__builtin_clzll(flags)) / 8;
#elif UINTPTR_MAX == 0xFFFFFFFFU
  // A 32-bit machine counts a 64-bit word's zeros in a library call: one
  // half at a time is an instruction.
  const auto low = static_cast<std::uint32_t>(flags);
  if (low != 0) return static_cast<std::size_t>(__builtin_ctz(low)) / 8;
  return 4 + static_cast<std::size_t>(__builtin_ctz(static_cast<std::uint32_t>(flags >> 32))) / 8;
#else
  return static_cast<std::size_t>(__builtin_ctzll(flags)) / 8;
#endif
}
