#include "short_names.h"

#include <string>
#include <string_view>

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool EndsWith(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// The end of the bracketed group that opens at `start` (one past its
// closing bracket), counting nested "<>" and "()"; the text's end when it
// does not close.
std::size_t GroupEnd(std::string_view name, std::size_t start) {
  int depth = 0;
  for (std::size_t i = start; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '<' || c == '(') ++depth;
    if (c == '>' || c == ')') --depth;
    if (depth == 0) return i + 1;
  }
  return name.size();
}

constexpr std::string_view kAnonymous = "(anonymous namespace)";

}  // namespace

std::string ShortName(std::string_view name) {
  // A trailing " <cycle N>" is gprof's, not the function's: kept as it is.
  std::string_view suffix;
  const std::size_t cycle = name.rfind(" <cycle ");
  if (cycle != std::string_view::npos && EndsWith(name, ">")) {
    suffix = name.substr(cycle);
    name = name.substr(0, cycle);
  }
  std::string out;
  std::size_t i = 0;
  while (i < name.size()) {
    const char c = name[i];
    const bool after_operator = EndsWith(out, "operator");
    if (c == '(' && StartsWith(name.substr(i), kAnonymous)) {
      out.append(kAnonymous);
      i += kAnonymous.size();
    } else if (after_operator && (c == '<' || c == '(')) {
      // operator<, operator<<, operator<=, operator(): the brackets are the name.
      const std::size_t end = c == '(' ? i + 2 : name.find_first_not_of("<=", i);
      out.append(name.substr(i, end == std::string_view::npos ? end : end - i));
      i = end == std::string_view::npos ? name.size() : end;
    } else if (c == '<' || c == '(') {
      i = GroupEnd(name, i);
      if (c == '(') {
        for (const std::string_view qualifier : {" const", " volatile", " &&", " &"}) {
          if (StartsWith(name.substr(i), qualifier)) i += qualifier.size();
        }
      }
    } else {
      out.push_back(c);
      ++i;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out.append(suffix);
  return out;
}

std::string ShortTextName(std::string_view name) {
  std::string short_name = ShortName(name);
  return short_name.empty() ? std::string(name) : short_name;
}
