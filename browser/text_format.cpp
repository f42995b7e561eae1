#include "text_format.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>

#include "report_lines.h"

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  std::string text;
  if (length > 0) {
    // vsnprintf writes the terminator too; std::string keeps room for it.
    text.resize(static_cast<std::size_t>(length));
    std::vsnprintf(text.data(), text.size() + 1, format, args);
  }
  va_end(args);
  return text;
}

std::string CallsText(std::int64_t calls, std::int64_t recursive_calls) {
  if (calls == kNoCount) return "";
  if (recursive_calls == kNoCount) return FormatText("%" PRId64, calls);
  return FormatText("%" PRId64 "+%" PRId64, calls, recursive_calls);
}
