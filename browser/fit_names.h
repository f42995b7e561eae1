// Shortening names so that a text shows whole in a control of the dialog: a
// panel's counts stay in view however long the names are, and the name is
// cut with "…" (the tooltip still has it whole).
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// `name` (UTF-8) when it has at most `keep` code points, else its first
// `keep` - 1 code points followed by "…". `keep` is at least 1.
std::string CutName(const std::string& name, std::size_t keep);

// `name` (UTF-8) when it has at most `keep` code points, else its first and
// last code points around "…", `keep` in all: the start says where a C++
// name lives (its namespace and class) and the end what it is (the method
// and its parameters), which tells apart names that share a long start.
// `keep` is at least 1.
std::string CutNameInMiddle(const std::string& name, std::size_t keep);

// The text that `build` makes of `names`, with every name cut (CutName) to
// the longest length for which `fits` accepts the whole text; a name shorter
// than that stays whole. When not even one code point per name fits, the
// names are cut to "…" alone.
std::string FitNames(const std::vector<std::string>& names,
                     const std::function<std::string(const std::vector<std::string>&)>& build,
                     const std::function<bool(const std::string&)>& fits);
