// File names and other texts cross into Windows as wide characters: the
// program holds them as UTF-8, so a name outside the ANSI code page (such as
// 报告.log) survives the open-file dialog, the command line and the opening
// of the file. Elsewhere the bytes are passed on as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The program's arguments, argv[0] included, as UTF-8. On Windows they are
// taken from the wide command line, wildcards expanded when `wildcards`;
// elsewhere they are argv.
std::vector<std::string> Utf8Arguments(int argc, char** argv, bool wildcards);

#ifdef _WIN32
// UTF-8 to UTF-16; text that is no UTF-8 is taken in the ANSI code page.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(const wchar_t* text);
#endif
