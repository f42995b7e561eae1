// JSON string literals from arbitrary bytes (json_text.h).
#include "json_text.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace {

TEST(JsonText, StringsAreEscapedAndValidUtf8) {
  struct Case {
    std::string_view bytes;
    const char* json;
  };
  const Case cases[] = {
      {"plain", R"("plain")"},
      {"say \"hi\" \\ there", R"("say \"hi\" \\ there")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string_view("\0\x01\x1f\x7f", 4), R"("\u0000\u0001\u001f\u007f")"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
       "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      // The direction marks, kept but escaped; U+202F beside them is not one.
      {"\xe2\x80\xae\xd8\x9c\xe2\x81\xa9\xe2\x80\xaf", "\"\\u202e\\u061c\\u2069\xe2\x80\xaf\""},
      {"caf\xe9", R"("caf\ufffd")"},                          // Latin-1
      {"\x80\xbf", R"("\ufffd\ufffd")"},                      // lone continuation bytes
      {"\xc3", R"("\ufffd")"},                                // cut short at the end
      {"\xc3(", R"("\ufffd(")"},                              // cut short by another byte
      {"\xc0\xaf", R"("\ufffd\ufffd")"},                      // overlong "/"
      {"\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},            // a surrogate
      {"\xf4\x90\x80\x80", R"("\ufffd\ufffd\ufffd\ufffd")"},  // above U+10FFFF
  };
  // Plain bytes are found eight at a time: the same bytes after plain runs
  // of every length within a word, and before one.
  const std::string plain = "abcdefghijklmnop";
  for (const Case& c : cases) {
    for (std::size_t lead = 0; lead <= 9; ++lead) {
      const std::string bytes = plain.substr(0, lead) + std::string(c.bytes) + plain;
      const std::string_view inner(c.json + 1, std::char_traits<char>::length(c.json) - 2);
      const std::string json = "\"" + plain.substr(0, lead) + std::string(inner) + plain + "\"";
      std::string out;
      AppendJsonString(out, bytes);
      EXPECT_EQ(out, json) << "after " << lead << " plain bytes";
    }
  }
}

}  // namespace
