// Command lines by the rules of the Windows C runtime: how it splits one into
// argv, and how words are quoted so that they split back unchanged. The Win32
// runner forms its command lines with CommandLineOf; the splitter is the
// model of the runtime that the quoting is checked against on any platform.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Words are separated by blanks and tabs outside double quotes.
// The first word names the program: double quotes only group, backslashes are
// kept as they are (so "C:\dir\prog" needs no doubled backslashes).
// In later words, as the runtime does:
//  - a double quote starts or ends a quoted part and is dropped;
//  - "" inside a quoted part gives one literal double quote;
//  - 2n backslashes before a double quote give n backslashes, and the quote
//    starts or ends a quoted part; 2n+1 backslashes before a double quote give
//    n backslashes and a literal double quote;
//  - backslashes not followed by a double quote are literal;
//  - "" alone is an empty word.
// An empty or blank command line gives no words.
std::vector<std::string> SplitCommandLine(std::string_view command_line);

// `word` as one word of a command line, always in double quotes: a double
// quote in it becomes \", the backslashes just before it are doubled, and so
// are backslashes at its end (which come before the closing quote). Any word
// comes back whole from SplitCommandLine as an argument. As the program word
// it comes back whole unless it holds a double quote or ends in a backslash,
// which no Windows file name does (and the runners start a program by its
// path, never by that word).
std::string QuoteCommandWord(std::string_view word);

// The command line that gives a program `program` as its own name and then
// `arguments`, each word quoted, separated by one blank.
std::string CommandLineOf(const std::string& program, const std::vector<std::string>& arguments);
