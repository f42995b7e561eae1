#include "json_text.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "byte_words.h"
#include "chunked_output.h"
#include "decimal_text.h"
#include "printable_text.h"
#include "unicode_names.h"

std::size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  if (text.empty()) return 0;
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  if (byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

namespace {

// Whether the byte `c` stands for itself inside a JSON string.
bool IsPlain(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

// The length of the run of plain bytes at the start of `text`: a word is
// plain unless a byte is below 0x20, at or above 0x7f, a quote or a
// backslash.
std::size_t PlainLength(std::string_view text) {
  return PlainRunLength(
      text,
      [](std::uint64_t word) {
        return UnprintableBytes(word) | ZeroBytes(word ^ ('"' * kEachByte)) |
               ZeroBytes(word ^ ('\\' * kEachByte));
      },
      IsPlain);
}

constexpr char kHex[] = "0123456789abcdef";

// "\u00XX" for the character `code` below U+0100, in lower case.
char* PutControlEscape(char* p, unsigned char code) {
  p = Put(p, "\\u00");
  *p++ = kHex[code >> 4];
  *p++ = kHex[code & 0xF];
  return p;
}

// "\uXXXX" for the character `code` of the Basic Multilingual Plane.
char* PutUnicodeEscape(char* p, char32_t code) {
  p = Put(p, "\\u");
  for (int shift = 12; shift >= 0; shift -= 4) *p++ = kHex[(code >> shift) & 0xF];
  return p;
}

}  // namespace

char* PutJsonString(char* p, std::string_view text) {
  *p++ = '"';
  std::size_t i = 0;
  while (i < text.size()) {
    // Plain bytes, most names whole, in one copy.
    const std::size_t plain = i + PlainLength(text.substr(i));
    std::memcpy(p, text.data() + i, plain - i);
    p += plain - i;
    i = plain;
    if (i == text.size()) break;
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t length = Utf8SequenceLength(text.substr(i));
      if (length == 0) {
        p = Put(p, "\\ufffd");
        ++i;
      } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
        // U+0080 to U+009F, the C1 controls, escaped as C0 ones are: some
        // terminals obey them.
        p = PutControlEscape(p, static_cast<unsigned char>(text[i + 1]));
        i += length;
      } else if (const char32_t mark =
                     (c == 0xE2 || c == 0xD8) ? Utf8DirectionMark(text.data() + i, length) : 0) {
        // Kept, but escaped: a reader that prints the file raw on a
        // terminal or in a viewer does not have its line turned around.
        p = PutUnicodeEscape(p, mark);
        i += length;
      } else {
        std::memcpy(p, text.data() + i, length);
        p += length;
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"': p = Put(p, "\\\""); break;
      case '\\': p = Put(p, "\\\\"); break;
      case '\b': p = Put(p, "\\b"); break;
      case '\f': p = Put(p, "\\f"); break;
      case '\n': p = Put(p, "\\n"); break;
      case '\r': p = Put(p, "\\r"); break;
      case '\t': p = Put(p, "\\t"); break;
      default: p = PutControlEscape(p, c);  // a control character or DEL
    }
    ++i;
  }
  *p++ = '"';
  return p;
}

void AppendJsonString(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out.resize(start + JsonStringMost(text.size()));
  char* const end = PutJsonString(out.data() + start, text);
  out.resize(static_cast<std::size_t>(end - out.data()));
}

static_assert(kJsonNumberMost >= kShortestMost, "a number takes at most kShortestMost bytes");

char* PutJsonNumber(char* p, double value) {
  if (!std::isfinite(value)) return Put(p, "null");
  return PutShortest(p, value);
}

void AppendJsonNumber(std::string& out, double value) {
  char text[kJsonNumberMost];
  out.append(text, static_cast<std::size_t>(PutJsonNumber(text, value) - text));
}
