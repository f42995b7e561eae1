// File names and other texts cross into Windows as wide characters: the
// program holds them as UTF-8, so a name outside the ANSI code page (such as
// 报告.log) survives the open-file dialog, the command line and the opening
// of the file. Elsewhere the bytes are passed on as they are.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The program's arguments, argv[0] included, as UTF-8. On Windows they are
// taken from the wide command line, wildcards expanded when `wildcards`;
// elsewhere they are argv.
std::vector<std::string> Utf8Arguments(int argc, char** argv, bool wildcards);

// Whether code point `code` is one of the invisible marks that set the
// direction of the text around them: the embeddings, overrides and isolates
// (U+202A to U+202E, U+2066 to U+2069) and the marks U+200E, U+200F and
// U+061C. Drawn as they are, they make a name read as another (U+202E shows
// "_evil_" as "_live_") or turn the rest of a terminal's line around, so
// the window and the text-like outputs show each as kDirectionMarkShown.
constexpr bool IsDirectionMark(char32_t code) {
  return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) ||
         code == 0x200E || code == 0x200F || code == 0x061C;
}
// U+FFFD, as for bytes that cannot be shown: visible, and it acts on nothing.
inline constexpr char32_t kDirectionMarkShown = 0xFFFD;

// The code point of the well-formed UTF-8 sequence of `length` bytes (2 or
// 3) from `p` on, when it is a direction mark; 0 otherwise.
inline char32_t Utf8DirectionMark(const char* p, std::size_t length) {
  const auto byte = [p](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(p[i]));
  };
  char32_t code = 0;
  if (length == 2) code = ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
  if (length == 3) code = ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
  return IsDirectionMark(code) ? code : 0;
}

#ifdef _WIN32
// UTF-8 to UTF-16; text that is no UTF-8 is taken in the ANSI code page.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(const wchar_t* text);
// WideFromUtf8 for a text the window shows (a name, a caption): each
// direction mark as kDirectionMarkShown. Paths to open keep WideFromUtf8.
std::wstring ShownWide(std::string_view text);
#endif
