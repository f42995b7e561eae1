// The output sink every writer of calltree-print hands its text to, and the
// buffer that feeds it in pieces.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "decimal_text.h"

// Receives an output piece by piece, in order.
using OutputSink = std::function<void(std::string_view chunk)>;

// The size of a piece handed to the sink, at least (but the last): large,
// so that the output goes out in few large writes, and small beside the
// report, which is never written without first being held whole.
inline constexpr std::size_t kOutputPiece = std::size_t{1} << 20;

// Gathers a writer's output and hands it to the sink in pieces of about
// kOutputPiece.
struct ChunkedOutput {
  const OutputSink& sink;
  std::string buffer;  // the text not yet handed over
};

// Hands the buffer over once it holds kOutputPiece or more.
void FlushIfFull(ChunkedOutput& out);

// Hands over whatever is left.
void Finish(ChunkedOutput& out);

// Appends a whole number in decimal.
void AppendNumber(std::string& out, long long value);

// The same for writers that put out many small records: each record is
// written through a pointer into one block, with room made once for the most
// it can take, so a piece of text costs a copy of known size rather than a
// call that checks a string's capacity.
//
//   char* p = block.Room(kMost + name.size());
//   p = Put(p, "{\"index\":");
//   p = PutNumber(p, index);
//   block.Commit(p);
class OutputBlock {
 public:
  // `piece`: the text handed over at once, at least (but the last).
  explicit OutputBlock(const OutputSink& sink, std::size_t piece = kOutputPiece);

  // Where the next `most` bytes may be written. Hands the text so far over
  // first when it holds a piece or more; grows the block for a record larger
  // than its rest.
  char* Room(std::size_t most);

  // Ends the record begun at the last Room at `end`.
  void Commit(char* end) { used_ = static_cast<std::size_t>(end - block_.get()); }

  // Hands over whatever is left.
  void Finish();

 private:
  const OutputSink& sink_;
  std::size_t piece_;
  std::unique_ptr<char[]> block_;
  std::size_t capacity_;
  std::size_t used_ = 0;
};

// The bytes of a literal, without its terminating zero.
template <std::size_t N>
char* Put(char* p, const char (&text)[N]) {
  std::memcpy(p, text, N - 1);
  return p + N - 1;
}

inline char* Put(char* p, std::string_view text) {
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

// A whole number in decimal: at most kNumberMost bytes.
inline constexpr std::size_t kNumberMost = 20;
inline char* PutNumber(char* p, long long value) {
  if (value < 0) return std::to_chars(p, p + kNumberMost, value).ptr;
  return PutUnsigned(p, static_cast<std::uint64_t>(value));
}
