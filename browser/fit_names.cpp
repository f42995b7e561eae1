#include "fit_names.h"

#include <algorithm>

namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";  // "…" in UTF-8

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t CodePoints(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return !IsContinuationByte(c); }));
}

std::vector<std::string> CutNames(const std::vector<std::string>& names, std::size_t keep) {
  std::vector<std::string> cut;
  cut.reserve(names.size());
  for (const std::string& name : names) cut.push_back(CutName(name, keep));
  return cut;
}

}  // namespace

std::string CutName(const std::string& name, std::size_t keep) {
  if (keep < 1) keep = 1;
  if (CodePoints(name) <= keep) return name;
  // The byte where code point keep - 1 starts: everything before it stays.
  std::size_t kept = 0;
  std::size_t end = 0;
  for (; end < name.size(); ++end) {
    if (IsContinuationByte(name[end])) continue;
    if (kept == keep - 1) break;
    ++kept;
  }
  return name.substr(0, end) + kEllipsis;
}

std::string CutNameInMiddle(const std::string& name, std::size_t keep) {
  if (keep < 1) keep = 1;
  const std::size_t count = CodePoints(name);
  if (count <= keep) return name;
  // The ellipsis takes one of the `keep`; the start keeps the larger half.
  const std::size_t tail = (keep - 1) / 2;
  const std::size_t head = keep - 1 - tail;
  // The head's cut falls inside the name (head < count), so the loop sets
  // it; the tail's does not when the tail keeps nothing, and then it is the
  // name's end.
  std::size_t seen = 0;
  std::size_t head_end = 0;
  std::size_t tail_start = name.size();
  for (std::size_t at = 0; at < name.size(); ++at) {
    if (IsContinuationByte(name[at])) continue;
    if (seen == head) head_end = at;
    if (seen == count - tail) tail_start = at;
    ++seen;
  }
  return name.substr(0, head_end) + kEllipsis + name.substr(tail_start);
}

std::string FitNames(const std::vector<std::string>& names,
                     const std::function<std::string(const std::vector<std::string>&)>& build,
                     const std::function<bool(const std::string&)>& fits) {
  std::string whole = build(names);
  if (fits(whole)) return whole;
  std::size_t longest = 0;
  for (const std::string& name : names) longest = std::max(longest, CodePoints(name));
  // The longest cut that fits, searched between one code point (taken when
  // nothing fits) and the longest name less one (the whole names do not fit).
  std::size_t low = 1;
  std::size_t high = longest > 1 ? longest - 1 : 1;
  while (low < high) {
    const std::size_t middle = low + (high - low + 1) / 2;
    if (fits(build(CutNames(names, middle)))) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return build(CutNames(names, low));
}
