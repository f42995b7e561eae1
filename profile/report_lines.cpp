#include "report_lines.h"

#include <limits>

namespace {

constexpr std::int64_t kMaxField = std::numeric_limits<std::int32_t>::max();

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view SkipBlanks(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return text.substr(i);
}

// Takes the next blank-separated token off the front of `text`.
std::string_view NextToken(std::string_view& text) {
  text = SkipBlanks(text);
  std::size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  std::string_view token = text.substr(0, end);
  text = text.substr(end);
  return token;
}

// Parses a run of decimal digits, holding the value at kMaxField.
// `overflowed` tells whether it had to.
bool ParseDigits(std::string_view digits, std::int32_t& value, bool& overflowed) {
  if (digits.empty()) return false;
  std::int64_t result = 0;
  overflowed = false;
  for (char c : digits) {
    if (!IsDigit(c)) return false;
    result = result * 10 + (c - '0');
    if (result > kMaxField) {
      result = kMaxField;
      overflowed = true;
    }
  }
  value = static_cast<std::int32_t>(result);
  return true;
}

bool ParseCount(std::string_view digits, std::int32_t& value) {
  bool overflowed = false;
  return ParseDigits(digits, value, overflowed);
}

// A time or percentage column: digits with one decimal point.
bool IsDecimal(std::string_view token) {
  bool point = false;
  bool digit = false;
  for (char c : token) {
    if (c == '.') {
      if (point) return false;
      point = true;
    } else if (IsDigit(c)) {
      digit = true;
    } else {
      return false;
    }
  }
  return point && digit;
}

// Splits off the final " [N]" of a trimmed line: `head` is what stands before
// the blank, `index` is N.
bool SplitTrailingIndex(std::string_view line, std::string_view& head, std::int32_t& index) {
  if (line.empty() || line.back() != ']') return false;
  const std::size_t open = line.rfind('[');
  if (open == std::string_view::npos || open == 0 || !IsBlank(line[open - 1])) return false;
  bool overflowed = false;
  if (!ParseDigits(line.substr(open + 1, line.size() - open - 2), index, overflowed) ||
      overflowed) {
    return false;
  }
  head = line.substr(0, open - 1);
  return true;
}

// A called column "a", "a+b" or "a/b" (the last only when `allow_slash`).
struct CalledColumn {
  std::int32_t calls = 0;
  bool has_total = false;
  std::int32_t total = 0;
};

bool ParseCalledColumn(std::string_view token, bool allow_slash, CalledColumn& out) {
  const std::size_t split = token.find_first_of("/+");
  if (split == std::string_view::npos) {
    out = CalledColumn{};
    return ParseCount(token, out.calls);
  }
  std::int32_t second = 0;
  if (!ParseCount(token.substr(0, split), out.calls) ||
      !ParseCount(token.substr(split + 1), second)) {
    return false;
  }
  out.has_total = token[split] == '/';
  if (out.has_total && !allow_slash) return false;
  out.total = out.has_total ? second : 0;
  return true;
}

}  // namespace

std::string_view TrimLineEnd(std::string_view line) {
  std::size_t end = line.size();
  while (end > 0) {
    const char c = line[end - 1];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\f' && c != '\v') break;
    --end;
  }
  return line.substr(0, end);
}

bool IsSeparatorLine(std::string_view trimmed) {
  return !trimmed.empty() && trimmed.find_first_not_of('-') == std::string_view::npos;
}

bool IsCountingLine(std::string_view trimmed) {
  return IsSeparatorLine(trimmed) || (!trimmed.empty() && trimmed.back() == ']');
}

bool ParsePrimaryLine(std::string_view trimmed, PrimaryLine& out) {
  std::string_view head;
  if (trimmed.empty() || trimmed.front() != '[' || !SplitTrailingIndex(trimmed, head, out.index)) {
    return false;
  }
  // "[N]" or, from 10000 on, "[N" running into the blanks before % time.
  std::string_view lead = NextToken(head).substr(1);
  if (!lead.empty() && lead.back() == ']') lead.remove_suffix(1);
  std::int32_t leading_index = 0;
  if (!ParseCount(lead, leading_index)) return false;
  for (int column = 0; column < 3; ++column) {  // % time, self, children
    if (!IsDecimal(NextToken(head))) return false;
  }
  std::string_view rest = SkipBlanks(head);
  std::string_view after_called = rest;
  CalledColumn called;
  out.has_calls = ParseCalledColumn(NextToken(after_called), false, called);
  if (out.has_calls) rest = SkipBlanks(after_called);
  out.calls = called.calls;
  out.name = rest;
  return !out.name.empty();
}

bool ParseArcLine(std::string_view trimmed, ArcLine& out) {
  std::string_view head;
  if (!SplitTrailingIndex(trimmed, head, out.index)) return false;
  std::string_view token = NextToken(head);
  if (IsDecimal(token)) {  // self and children stand together or not at all
    if (!IsDecimal(NextToken(head))) return false;
    token = NextToken(head);
  }
  CalledColumn called;
  if (!ParseCalledColumn(token, true, called)) return false;
  out.calls = called.calls;
  out.has_total = called.has_total;
  out.total = called.total;
  out.name = SkipBlanks(head);
  return !out.name.empty();
}
