#include "command_line_words.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads the program word starting at `pos`; returns the position after it.
std::size_t ReadProgramWord(std::string_view line, std::size_t pos, std::string& word) {
  bool quoted = false;
  for (; pos < line.size(); ++pos) {
    const char c = line[pos];
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && IsBlank(c)) {
      break;
    } else {
      word += c;
    }
  }
  return pos;
}

// Reads one argument word starting at `pos` (not a blank); returns the
// position after it.
std::size_t ReadArgumentWord(std::string_view line, std::size_t pos, std::string& word) {
  bool quoted = false;
  while (pos < line.size()) {
    std::size_t slashes = 0;
    while (pos < line.size() && line[pos] == '\\') {
      ++slashes;
      ++pos;
    }
    if (pos < line.size() && line[pos] == '"') {
      word.append(slashes / 2, '\\');
      if (slashes % 2 == 1) {
        word += '"';
      } else if (quoted && pos + 1 < line.size() && line[pos + 1] == '"') {
        word += '"';
        ++pos;
      } else {
        quoted = !quoted;
      }
      ++pos;
      continue;
    }
    word.append(slashes, '\\');
    if (pos == line.size() || (!quoted && IsBlank(line[pos]))) break;
    word += line[pos];
    ++pos;
  }
  return pos;
}

std::size_t SkipBlanks(std::string_view line, std::size_t pos) {
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  return pos;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view command_line) {
  std::vector<std::string> words;
  std::size_t pos = SkipBlanks(command_line, 0);
  if (pos == command_line.size()) return words;
  words.emplace_back();
  pos = ReadProgramWord(command_line, pos, words.back());
  for (pos = SkipBlanks(command_line, pos); pos < command_line.size();
       pos = SkipBlanks(command_line, pos)) {
    words.emplace_back();
    pos = ReadArgumentWord(command_line, pos, words.back());
  }
  return words;
}

std::string QuoteCommandWord(std::string_view word) {
  std::string quoted = "\"";
  std::size_t slashes = 0;
  for (const char c : word) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    // Backslashes before a quote are doubled, plus one for the quote itself.
    quoted.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
    quoted += c;
    slashes = 0;
  }
  // Before the closing quote they would escape it: doubled as well.
  quoted.append(slashes * 2, '\\');
  quoted += '"';
  return quoted;
}

std::string CommandLineOf(const std::string& program, const std::vector<std::string>& arguments) {
  std::string line = QuoteCommandWord(program);
  for (const std::string& argument : arguments) line += " " + QuoteCommandWord(argument);
  return line;
}
