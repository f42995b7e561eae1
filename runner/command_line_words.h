// Splits a command line into words the way the Windows C runtime builds argv
// from its command line, so one command line runs the same program with the
// same arguments on Windows and on POSIX.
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
