// Names as a terminal or a viewer shows them: a name from a report can hold
// any byte, and a control character (an escape sequence, say) written raw
// would act on the terminal instead of being shown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The length of the run at the start of `text` that stands for itself:
// printable ASCII, found eight bytes at a time.
std::size_t PrintableAsciiLength(std::string_view text);

// Appends `text` as it can be shown: every control character (C0, DEL and,
// well-formed or not, C1) as a blank, every byte that is not part of
// well-formed UTF-8 as U+FFFD, the rest (UTF-8 included) as it is.
void AppendPrintable(std::string& out, std::string_view text);

// The same written from `p` on; returns where it ends. It takes at most
// PrintableMost(text.size()) bytes.
char* PutPrintable(char* p, std::string_view text);
inline constexpr std::size_t PrintableMost(std::size_t bytes) { return 3 * bytes; }
