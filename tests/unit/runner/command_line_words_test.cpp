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

}  // namespace
