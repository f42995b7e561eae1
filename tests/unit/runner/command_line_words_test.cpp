#include "command_line_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SplitCase {
  const char* line;                // the command line
  std::vector<std::string> words;  // the words the Windows runtime would give
};

// The cases that decide which program runs and what it gets: quoted paths
// with blanks, the browser's own "gprof \"PATH\" " form, and the backslash
// rules that differ between the program word and the arguments.
const SplitCase kSplitCases[] = {
    {"", {}},
    {" \t ", {}},
    {"prog", {"prog"}},
    {"  prog  a\tb  ", {"prog", "a", "b"}},
    {"\"/tmp/dir with blanks/prog\"", {"/tmp/dir with blanks/prog"}},
    {"gprof \"/tmp/p q/prog\" ", {"gprof", "/tmp/p q/prog"}},
    {"gprof \"C:\\Program Files\\x.exe\" ", {"gprof", "C:\\Program Files\\x.exe"}},
    {"/tmp/dir with blanks/prog", {"/tmp/dir", "with", "blanks/prog"}},
    {"pro\"g a\"b c", {"prog ab", "c"}},
    {"\"C:\\dir\\\" x", {"C:\\dir\\", "x"}},
    {"p a\"b c\"d", {"p", "ab cd"}},
    {"p \"\" x", {"p", "", "x"}},
    {"p a\\\\b", {"p", "a\\\\b"}},
    {"p a\\\"b", {"p", "a\"b"}},
    {"p a\\\\\"b c\"", {"p", "a\\b c"}},
    {"p a\\\\\\\"b", {"p", "a\\\"b"}},
    {"p \"a\"\"b\"", {"p", "a\"b"}},
    {"p \"tail\\\\\"", {"p", "tail\\"}},
    {"p \"unclosed quote", {"p", "unclosed quote"}},
};

TEST(SplitCommandLine, FollowsTheWindowsRuntimeRules) {
  for (const SplitCase& c : kSplitCases) {
    EXPECT_EQ(SplitCommandLine(c.line), c.words) << "command line: [" << c.line << "]";
  }
}

// Every word, quoted, comes back whole as an argument; as the program word
// too when it holds no double quote and does not end in a backslash. The
// two decoys: a path that ends in a backslash (its quote would be escaped)
// and one that holds a double quote (it would end the quoted part early).
TEST(QuoteCommandWord, SplitsBackToTheSameWords) {
  const std::string words[] = {
      "",
      "plain",
      "/tmp/dir with blanks/prog",
      "C:\\Program Files\\x.exe",
      "C:\\dir\\",
      "/tmp/ends in a backslash\\",
      "/tmp/x\" \"decoy/prog",
      "a\\\"b",
      "\\\\server\\share\\\\",
      "\"",
      "tab\tinside",
  };
  for (const std::string& word : words) {
    const std::string quoted = QuoteCommandWord(word);
    EXPECT_EQ(SplitCommandLine("gprof " + quoted + " "), (std::vector<std::string>{"gprof", word}))
        << "quoted: [" << quoted << "]";
    const bool program_word =
        word.find('"') == std::string::npos && (word.empty() || word.back() != '\\');
    if (program_word) {
      EXPECT_EQ(SplitCommandLine(quoted + " x"), (std::vector<std::string>{word, "x"}))
          << "quoted: [" << quoted << "]";
    }
  }
  EXPECT_EQ(SplitCommandLine(CommandLineOf("C:\\gprof.exe", {"C:\\a b\\", "x\"y"})),
            (std::vector<std::string>{"C:\\gprof.exe", "C:\\a b\\", "x\"y"}));
  EXPECT_EQ(QuoteCommandWord("C:\\dir\\"), "\"C:\\dir\\\\\"");
  EXPECT_EQ(QuoteCommandWord("a\\\"b"), "\"a\\\\\\\"b\"");
}

}  // namespace
