// The text encodings a report can come in. gprof writes bytes (UTF-8 names
// or whatever the program's symbols hold); Windows PowerShell 5 redirects it
// as UTF-16LE with a byte-order mark. A UTF-16 report (LE or BE, told by its
// mark) is read as the UTF-8 text it holds; any other one as its bytes,
// without a UTF-8 mark if it has one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class ReportEncoding : std::uint8_t { kBytes, kUtf16Le, kUtf16Be };

// The encoding told by the start of a report, and the length of its
// byte-order mark (0 when it has none).
ReportEncoding DetectEncoding(std::string_view start, std::size_t& mark_size);

// Turns UTF-16 into UTF-8 piece by piece: a code unit or a surrogate pair cut
// between two pieces is carried to the next. A lone surrogate becomes U+FFFD.
struct Utf16Decoder {
  bool big_endian = false;
  int pending_byte = -1;             // the first byte of a cut code unit, or -1
  std::uint16_t high_surrogate = 0;  // a high surrogate awaiting its pair, or 0
};

// Appends the UTF-8 of `bytes` to `out`.
void DecodeUtf16(Utf16Decoder& decoder, std::string_view bytes, std::string& out);

// Appends what is left at the end of the text (a cut unit or surrogate, as U+FFFD).
void FinishUtf16(Utf16Decoder& decoder, std::string& out);
