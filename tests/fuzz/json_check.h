// A strict check of calltree-print's JSON output, for the fuzzer and the
// regression tests: the whole text must be one well-formed JSON value in
// well-formed UTF-8, optionally followed by one newline.
#pragma once

#include <string>
#include <string_view>

// Empty when `text` is valid; otherwise what is wrong and at which byte.
std::string CheckJsonDocument(std::string_view text);
