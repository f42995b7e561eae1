/*
 * Hashes text byte by byte, xor before multiply.
 */
#include "mix.h"

/* The cast stops negative chars sign-extending into high bits. */
static unsigned mix(unsigned h, char c) { return (h ^ (unsigned char)c) * 16777619u; }

unsigned hash_words_b(const char *text) {
  unsigned h = 2166136261u;
  for (; *text; ++text) h = mix(h, *text);
  return h;
}
