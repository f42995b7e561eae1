// Names as a terminal or a viewer shows them: a name from a report can hold
// any byte, and a control character (an escape sequence, say) written raw
// would act on the terminal instead of being shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "byte_words.h"

// The high bit of each byte of `word` that is no printable ASCII (below
// 0x20, 0x7f or above), and perhaps of bytes after the first such one.
inline std::uint64_t UnprintableBytes(std::uint64_t word) {
  return ((word - 0x20 * kEachByte) | word | (word + kEachByte)) & (0x80 * kEachByte);
}

// The length of the run at the start of `text` of bytes that `plain`
// accepts, found eight bytes at a time: `flagged(word)` flags (as
// UnprintableBytes does) at least the first byte of a word it refuses.
template <typename Flagged, typename Plain>
std::size_t PlainRunLength(std::string_view text, Flagged flagged, Plain plain) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    const std::uint64_t flags = flagged(WordAt(text.data() + i));
    if (flags != 0) return i + FirstFlagged(flags);
  }
  while (i < text.size() && plain(static_cast<unsigned char>(text[i]))) ++i;
  return i;
}

// The length of the run at the start of `text` that stands for itself:
// printable ASCII.
inline std::size_t PrintableAsciiLength(std::string_view text) {
  return PlainRunLength(text, UnprintableBytes,
                        [](unsigned char c) { return c >= 0x20 && c < 0x7F; });
}

// Appends `text` as it can be shown: every control character (C0, DEL and,
// well-formed or not, C1) as a blank, every byte that is not part of
// well-formed UTF-8 and every direction mark (IsDirectionMark, as the window
// decides it too) as U+FFFD, the rest (UTF-8 included) as it is.
void AppendPrintable(std::string& out, std::string_view text);

// The same written from `p` on; returns where it ends. It takes at most
// PrintableMost(text.size()) bytes (U+FFFD for one byte, or for the two of
// U+061C).
char* PutPrintable(char* p, std::string_view text);
inline constexpr std::size_t PrintableMost(std::size_t bytes) { return 3 * bytes; }
