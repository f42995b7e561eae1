/*
 * Tells a report's encoding from its first bytes and converts UTF-16 to UTF-8 in pieces of any
 * size. DecodeUtf16 joins bytes into units, and DecodeUnit joins units into code points for
 * AppendUtf8. The decoder carries whatever a piece leaves incomplete, so one decoder must see the
 * pieces in order, with big_endian set beforehand and FinishUtf16 called last.
 */
#include "report_encoding.h"

namespace {

constexpr std::uint32_t kReplacement = 0xFFFD;

void AppendUtf8(std::uint32_t code, std::string& out) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    // U+20AC, for example, becomes E2 82 AC.
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

bool IsHighSurrogate(std::uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(std::uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void DecodeUnit(Utf16Decoder& decoder, std::uint16_t unit, std::string& out) {
  if (decoder.high_surrogate != 0) {
    if (IsLowSurrogate(unit)) {
      // Each half gives ten bits: D83D and DE00 make 0x10000 + 0xF400 + 0x200 = U+1F600.
      const std::uint32_t code =
          0x10000 + ((static_cast<std::uint32_t>(decoder.high_surrogate) - 0xD800) << 10) +
          (unit - 0xDC00);
      decoder.high_surrogate = 0;
      AppendUtf8(code, out);
      return;
    }
    // The waiting surrogate is lone, but the current unit must still be handled below: D83D 0041
    // gives U+FFFD, then "A".
    decoder.high_surrogate = 0;
    AppendUtf8(kReplacement, out);
  }
  if (IsHighSurrogate(unit)) {
    decoder.high_surrogate = unit;
  } else {
    AppendUtf8(IsLowSurrogate(unit) ? kReplacement : unit, out);
  }
}

// The code unit of two bytes in the decoder's byte order.
std::uint16_t Unit(const Utf16Decoder& decoder, std::uint8_t first, std::uint8_t second) {
  return static_cast<std::uint16_t>(decoder.big_endian ? (first << 8) | second
                                                       : (second << 8) | first);
}

}  // namespace

ReportEncoding DetectEncoding(std::string_view start, std::size_t& mark_size) {
  mark_size = 0;
  // substr clamps, so a start shorter than a mark just compares unequal.
  if (start.substr(0, 2) == "\xFF\xFE") {
    mark_size = 2;
    return ReportEncoding::kUtf16Le;
  }
  if (start.substr(0, 2) == "\xFE\xFF") {
    mark_size = 2;
    return ReportEncoding::kUtf16Be;
  }
  if (start.substr(0, 3) == "\xEF\xBB\xBF") mark_size = 3;
  return ReportEncoding::kBytes;
}

void DecodeUtf16(Utf16Decoder& decoder, std::string_view bytes, std::string& out) {
  std::size_t i = 0;
  // An empty piece leaves the pending byte waiting.
  if (decoder.pending_byte >= 0 && !bytes.empty()) {
    const auto first = static_cast<std::uint8_t>(decoder.pending_byte);
    const auto second = static_cast<std::uint8_t>(bytes[0]);
    decoder.pending_byte = -1;
    DecodeUnit(decoder, Unit(decoder, first, second), out);
    i = 1;
  }
  for (; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<std::uint8_t>(bytes[i]);
    const auto second = static_cast<std::uint8_t>(bytes[i + 1]);
    DecodeUnit(decoder, Unit(decoder, first, second), out);
  }
  // The unsigned cast keeps a 0xFF byte from becoming -1, which means none pending.
  if (i < bytes.size()) decoder.pending_byte = static_cast<std::uint8_t>(bytes[i]);
}

void FinishUtf16(Utf16Decoder& decoder, std::string& out) {
  // A surrogate and a byte both left over yield a single U+FFFD.
  if (decoder.high_surrogate != 0 || decoder.pending_byte >= 0) AppendUtf8(kReplacement, out);
  decoder.high_surrogate = 0;
  decoder.pending_byte = -1;
}
