// printf-style formatting into a std::string of whatever length the result
// needs: function names have no length limit, so no fixed buffer may hold them.
#pragma once

#include <string>

std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
