/* Two word hashes, each built on a static mix() of its own file. */
#ifndef MIX_H
#define MIX_H

unsigned hash_words_a(const char *text);
unsigned hash_words_b(const char *text);

#endif
