// Names without their template arguments and parameter lists, as the text,
// dot and diff writers print them with --short-names.
#pragma once

#include <string>
#include <string_view>

// The name without template arguments and parameter lists (and the " const"
// after them): "std::vector<int>::push_back(int const&)" is
// "std::vector::push_back". "(anonymous namespace)", operator names and a
// trailing " <cycle N>" are kept.
std::string ShortName(std::string_view name);

// The short form of a name as the text forms print it: whole where nothing
// would be left of it, as of "<cycle 9 as a whole>".
std::string ShortTextName(std::string_view name);
