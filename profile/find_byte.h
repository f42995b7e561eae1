// Finding one byte in a run of text: the scan for line ends under every
// read. msvcrt's memchr, which the Windows programs link, looks at one byte
// at a time (Wine's does, and under Wine it took a fifth of a 1 GB read), so
// on Windows the scan is done here, sixteen bytes at a time; elsewhere the C
// library's memchr is as fast as that or faster.
#pragma once

#include <cstddef>
#include <cstring>

// The first `byte` among the `size` bytes from `begin` on, or nullptr, as
// std::memchr finds it. Elsewhere than on Windows it is memchr itself, inline,
// as the reader calls it for every line.
#if defined(_WIN32)
const char* FindByte(const char* begin, std::size_t size, char byte);
#else
inline const char* FindByte(const char* begin, std::size_t size, char byte) {
  return static_cast<const char*>(std::memchr(begin, byte, size));
}
#endif

#if defined(__i386__) || defined(__x86_64__)
#define CALLTREE_FIND_BYTE_SSE2 1
// The same with SSE2, on a processor that has it (every x86-64 one does):
// what FindByte uses on Windows. Given apart so that the tests run it on
// every x86 build.
const char* FindByteSse2(const char* begin, std::size_t size, char byte);
#endif
