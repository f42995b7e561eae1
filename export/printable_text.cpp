#include "printable_text.h"

#include <cstdint>
#include <cstring>

#include "byte_words.h"
#include "chunked_output.h"
#include "json_text.h"
#include "unicode_names.h"

char* PutPrintable(char* p, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    // Printable bytes, most names whole, in one copy.
    const std::size_t plain = i + PrintableAsciiLength(text.substr(i));
    std::memcpy(p, text.data() + i, plain - i);
    p += plain - i;
    i = plain;
    if (i == text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      *p++ = ' ';  // C0 or DEL
      ++i;
      continue;
    }
    const std::size_t length = Utf8SequenceLength(text.substr(i));
    if (length == 0) {
      // U+FFFD; a lone C1 byte (0x80 to 0x9f), which some terminals obey, is
      // no UTF-8 either.
      p = Put(p, "\xEF\xBF\xBD");
      ++i;
    } else if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      *p++ = ' ';  // U+0080 to U+009F: the C1 controls
      i += length;
    } else if ((c == 0xE2 || c == 0xD8) && Utf8DirectionMark(text.data() + i, length) != 0) {
      p = Put(p, "\xEF\xBF\xBD");  // kDirectionMarkShown
      i += length;
    } else {
      std::memcpy(p, text.data() + i, length);
      p += length;
      i += length;
    }
  }
  return p;
}

void AppendPrintable(std::string& out, std::string_view text) {
  if (PrintableAsciiLength(text) == text.size()) {
    out.append(text);
    return;
  }
  const std::size_t start = out.size();
  out.resize(start + PrintableMost(text.size()));
  char* const end = PutPrintable(out.data() + start, text);
  out.resize(static_cast<std::size_t>(end - out.data()));
}
