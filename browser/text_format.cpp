/*
 * Formats figures through a measured two-pass vsnprintf, and counts digits where only the length
 * of a calls text is wanted. CallsTextLength must take the same kNoCount cases as CallsText, or
 * the lengths no longer match the texts.
 */
#include "text_format.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "report_lines.h"

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The measuring pass uses up its va_list, so it gets a copy and `args` stays fresh for the
  // writing pass.
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string text;
  // A negative length (a formatting error) gives "", as an empty result does.
  if (length > 0) {
    // vsnprintf writes the terminator too; std::string keeps room for it.
    text.resize(static_cast<std::size_t>(length));
    std::vsnprintf(text.data(), text.size() + 1, format, args);
  }
  va_end(args);
  return text;
}

namespace {

std::size_t DigitsOf(std::int64_t count) {
  // The minus sign counts as one: -120 starts at 2 and ends at 4.
  std::size_t digits = count < 0 ? 2 : 1;
  // Negating as unsigned keeps the lowest int64 value from overflowing.
  for (std::uint64_t rest = count < 0 ? 0 - static_cast<std::uint64_t>(count)
                                      : static_cast<std::uint64_t>(count);
       rest >= 10; rest /= 10) {
    ++digits;
  }
  return digits;
}

}  // namespace

std::string SecondsText(double seconds) {
  return IsAbsent(seconds) ? std::string() : FormatText("%.2f", seconds);
}

std::size_t CallsTextLength(std::int64_t calls, std::int64_t recursive_calls) {
  if (calls == kNoCount) return 0;
  if (recursive_calls == kNoCount) return DigitsOf(calls);
  return DigitsOf(calls) + 1 + DigitsOf(recursive_calls);
}

std::size_t ArcCallsTextLength(std::int64_t calls, std::int64_t total,
                               std::int64_t recursive_calls) {
  if (total == kNoCount) return CallsTextLength(calls, recursive_calls);
  // 3 of 40 is "3/40": 1 + 1 + 2 = 4.
  return DigitsOf(calls) + 1 + DigitsOf(total);
}

std::string CallsText(std::int64_t calls, std::int64_t recursive_calls) {
  if (calls == kNoCount) return "";
  if (recursive_calls == kNoCount) return FormatText("%" PRId64, calls);
  return FormatText("%" PRId64 "+%" PRId64, calls, recursive_calls);
}
