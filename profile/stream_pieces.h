// A stream with no size (standard input, a pipe, a FIFO) read in pieces:
// one thread reads it ahead in large blocks and cuts the bytes at entry
// separator lines into pieces, each handed to a worker thread as it fills,
// so the pieces are parsed at once while the rest of the stream still comes.
//
// A cut falls at the start of a separator line that follows a "\n", once
// the piece holds at least `piece_bytes`; that is where a read of the report
// from its start stands between two entries with nothing carried over, so
// each piece reads on its own and the pieces join as a file's do. A stream
// that starts as UTF-16 (by its byte-order mark, in the first block) is one
// piece: its lines are not its bytes.
//
// The bytes read and not yet parsed are capped (`bytes_in_flight`): the
// reading thread waits when the cap is reached, and each block is freed as
// soon as its piece's worker has parsed it, so a read holds little more than
// a one-piece read of the same stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string_view>

#include "read_progress.h"

struct StreamPiecesPlan {
  int workers = 2;                          // threads that parse the pieces
  std::uint64_t piece_bytes = 8 << 20;      // a piece is cut after this many bytes at least
  std::size_t block_bytes = 1 << 20;        // the size of each read
  std::uint64_t bytes_in_flight = 2 << 20;  // at most this many read and not yet parsed
};

// What is done with one piece, on the thread that parses it: `feed` gets its
// bytes in order (false when it cannot go on: memory ran out), `finish` is
// called once they have all come and been fed.
struct StreamPieceSink {
  std::function<bool(std::string_view bytes)> feed;
  std::function<void()> finish;
};

enum class StreamPiecesEnd {
  kWhole,        // the stream was read to its end and every piece finished
  kReadError,    // reading failed (`read_error` says why)
  kCancelled,    // ReadProgress::cancel asked to stop
  kOutOfMemory,  // a feed could not go on, or a block could not be had
  kNoWorkers,    // not one worker thread could be started; nothing was read
};

// Reads `stream` from where it stands to its end. `open_piece` is called on
// the calling thread, in report order, as each piece begins (its index from
// 0), and gives the sink of that piece; it may throw std::bad_alloc, which
// ends the read as kOutOfMemory. All the workers have ended on return.
// Given `progress`, counts the bytes read as each block comes and stops when
// its cancel is set.
StreamPiecesEnd ReadStreamInPieces(std::FILE* stream, const StreamPiecesPlan& plan,
                                   const std::function<StreamPieceSink(std::size_t)>& open_piece,
                                   ReadProgress* progress, int& read_error);

// Where the first cut at or after `from` falls in `data`: the start of a
// separator line right after a "\n" at `from` or later. Returns npos when
// there is none; then `keep` is where the bytes that may still hold one once
// more come begin (a "\n" whose line runs past the end of `data`), or the
// size of `data` when there are none or `at_end` says no more will come.
std::size_t FindStreamCut(std::string_view data, std::size_t from, bool at_end, std::size_t& keep);
