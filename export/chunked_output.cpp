/*
 * Collects text in a string or a raw block and passes it to the sink in large pieces; without the
 * closing Finish the tail is lost.
 */
#include "chunked_output.h"

namespace {
constexpr std::size_t kPiece = kOutputPiece;
}  // namespace

void FlushIfFull(ChunkedOutput& out) {
  if (out.buffer.size() < kPiece) return;
  out.sink(out.buffer);
  out.buffer.clear();
}

void Finish(ChunkedOutput& out) {
  if (!out.buffer.empty()) out.sink(out.buffer);
  out.buffer.clear();
}

void AppendNumber(std::string& out, long long value) {
  char text[kNumberMost];
  out.append(text, PutNumber(text, value));
}

OutputBlock::OutputBlock(const OutputSink& sink, std::size_t piece)
    : sink_(sink), piece_(piece), block_(new char[2 * piece]), capacity_(2 * piece) {}

char* OutputBlock::Room(std::size_t most) {
  if (used_ >= piece_) {
    sink_(std::string_view(block_.get(), used_));
    used_ = 0;
  }
  // With less than one piece used, over half of the initial two pieces is free, so only a record
  // larger than a piece can reallocate, which invalidates pointers from earlier Room calls.
  if (capacity_ - used_ < most) {
    const std::size_t capacity = used_ + most;
    std::unique_ptr<char[]> block(new char[capacity]);
    std::memcpy(block.get(), block_.get(), used_);
    block_ = std::move(block);
    capacity_ = capacity;
  }
  return block_.get() + used_;
}

void OutputBlock::Finish() {
  // With nothing pending, the sink gets no empty chunk.
  if (used_ != 0) sink_(std::string_view(block_.get(), used_));
  used_ = 0;
}
