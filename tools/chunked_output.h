// The output sink every writer of calltree-print hands its text to, and the
// buffer that feeds it in pieces.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Receives an output piece by piece, in order.
using OutputSink = std::function<void(std::string_view chunk)>;

// Gathers a writer's output and hands it to the sink in pieces of about
// 64 KiB, so a report of gigabytes is written without first being held whole.
struct ChunkedOutput {
  const OutputSink& sink;
  std::string buffer;  // the text not yet handed over
};

// Hands the buffer over once it holds 64 KiB or more.
void FlushIfFull(ChunkedOutput& out);

// Hands over whatever is left.
void Finish(ChunkedOutput& out);

// Appends a whole number in decimal.
void AppendNumber(std::string& out, long long value);
