/*
 * Drains a writer's buffer into its sink, clearing it after each handover.
 */
#include "chunked_output.h"

#include <charconv>

void FlushIfFull(ChunkedOutput& out) {
  if (out.buffer.size() < (1u << 16)) return;
  out.sink(out.buffer);
  out.buffer.clear();
}

void Finish(ChunkedOutput& out) {
  if (!out.buffer.empty()) out.sink(out.buffer);
  out.buffer.clear();
}

void AppendNumber(std::string& out, long long value) {
  // Fits the longest value, a sign and 19 digits, so to_chars cannot fail.
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}
