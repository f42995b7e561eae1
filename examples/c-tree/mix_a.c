#include "mix.h"

/* Same name as the mix() of mix_b.c: gprof lists both, under two indices. */
static unsigned mix(unsigned h, char c) { return h * 31u + (unsigned char)c; }

unsigned hash_words_a(const char *text) {
  unsigned h = 7;
  for (; *text; ++text) h = mix(h, *text);
  return h;
}
