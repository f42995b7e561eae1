#include "stream_pieces.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "memory_reserve.h"
#include "report_encoding.h"
#include "report_lines.h"

namespace {

// Bytes of one block handed to a piece; the block is freed with the last of
// the pieces it feeds (a cut can fall inside it).
struct Chunk {
  std::shared_ptr<char[]> block;
  std::string_view bytes;
};

struct Slot {
  StreamPieceSink sink;
  std::deque<Chunk> chunks;        // read and not yet taken by the worker
  bool closed = false;             // all of its bytes have come
  std::condition_variable filled;  // bytes came, or the end: wakes its worker alone
};

// What the reading thread and the workers share, under `lock`.
struct Pipeline {
  std::mutex lock;
  // Blocks parsed and given back, for the reads to come: a fresh block's
  // pages would each be faulted in by the reading thread, the slowest part of
  // a read from a pipe.
  std::vector<std::unique_ptr<char[]>> spare_blocks;
  std::condition_variable work;  // a piece or the end came
  std::condition_variable room;  // bytes in flight were parsed
  std::deque<std::unique_ptr<Slot>> slots;
  std::size_t next_slot = 0;  // the first piece no worker has taken
  bool reading_done = false;
  bool stop = false;  // the read ends early: workers drop what they hold
  bool out_of_memory = false;
  std::uint64_t in_flight = 0;
};

// The room a block keeps before its read for the bytes held over from the
// block before (the start of a line that may be a separator: FindStreamCut
// holds at most 257 bytes, the start of a byte-order mark 3).
constexpr std::size_t kCarryRoom = 512;

// A block of `block_bytes` after kCarryRoom, a spare one where there is one;
// it goes back to the spares when the last piece it feeds has parsed it.
std::shared_ptr<char[]> TakeBlock(Pipeline& line, std::size_t block_bytes) {
  std::unique_ptr<char[]> block;
  {
    const std::lock_guard<std::mutex> held(line.lock);
    if (!line.spare_blocks.empty()) {
      block = std::move(line.spare_blocks.back());
      line.spare_blocks.pop_back();
    }
  }
  if (!block) block.reset(new char[kCarryRoom + block_bytes]);
  char* const bytes = block.get();
  std::shared_ptr<char[]> shared(bytes, [&line](char* given) {
    std::unique_ptr<char[]> back(given);
    const std::lock_guard<std::mutex> held(line.lock);
    try {
      line.spare_blocks.push_back(std::move(back));
    } catch (const std::bad_alloc&) {
      // No room to keep it: it is freed.
    }
  });
  block.release();
  // The deleter refers to `line`, the caller's pipeline, which outlives
  // every block it hands out; nothing local is kept.
  // cppcheck-suppress returnDanglingLifetime
  return shared;
}

// Ends the read early: every worker and the reading thread wake to see it.
void Stop(Pipeline& line) {
  line.stop = true;
  line.work.notify_all();
  line.room.notify_all();
  for (const auto& slot : line.slots) slot->filled.notify_all();
}

// A worker: takes the pieces in report order, one at a time, and feeds each
// its bytes as they come.
void Work(Pipeline& line) {
  std::unique_lock<std::mutex> held(line.lock);
  for (;;) {
    line.work.wait(
        held, [&] { return line.stop || line.next_slot < line.slots.size() || line.reading_done; });
    if (line.stop || line.next_slot == line.slots.size()) return;
    Slot& slot = *line.slots[line.next_slot++];
    for (;;) {
      slot.filled.wait(held, [&] { return line.stop || !slot.chunks.empty() || slot.closed; });
      if (line.stop) return;
      if (slot.chunks.empty()) break;
      Chunk chunk = std::move(slot.chunks.front());
      slot.chunks.pop_front();
      held.unlock();
      const bool fed = slot.sink.feed(chunk.bytes);
      const std::size_t size = chunk.bytes.size();
      chunk = Chunk{};
      held.lock();
      line.in_flight -= size;
      line.room.notify_one();
      if (!fed) {
        line.out_of_memory = true;
        Stop(line);
        return;
      }
    }
    held.unlock();
    slot.sink.finish();
    held.lock();
  }
}

}  // namespace

std::size_t FindStreamCut(std::string_view data, std::size_t from, bool at_end, std::size_t& keep) {
  // A separator line is 47 dashes; anything this long without a line end
  // is no separator (the rule SeparatorAfter follows for files).
  constexpr std::size_t kLongestSeparator = 256;
  keep = data.size();
  for (std::size_t i = data.find('\n', from); i != std::string_view::npos;
       i = data.find('\n', i + 1)) {
    const std::size_t start = i + 1;
    if (start == data.size()) {
      if (!at_end) keep = i;
      return std::string_view::npos;
    }
    if (data[start] != '-') continue;
    const std::string_view line = data.substr(start, kLongestSeparator);
    const std::size_t line_end = line.find('\n');
    if (line_end == std::string_view::npos) {
      if (line.size() < kLongestSeparator && !at_end) {
        keep = i;
        return std::string_view::npos;
      }
      continue;
    }
    if (IsSeparatorLine(TrimLineEnd(line.substr(0, line_end)))) return start;
  }
  return std::string_view::npos;
}

StreamPiecesEnd ReadStreamInPieces(std::FILE* stream, const StreamPiecesPlan& plan,
                                   const std::function<StreamPieceSink(std::size_t)>& open_piece,
                                   ReadProgress* progress, int& read_error) {
  Pipeline line;
  std::vector<std::thread> workers;
  try {
    for (int i = 0; i < plan.workers; ++i) workers.emplace_back(Work, std::ref(line));
  } catch (const std::system_error&) {
    // Fewer threads: the pieces wait longer for one.
  } catch (const std::bad_alloc&) {
  }
  if (workers.empty()) return StreamPiecesEnd::kNoWorkers;
  const std::size_t block_bytes = std::max<std::size_t>(plan.block_bytes, 1);
  const std::uint64_t piece_bytes = std::max<std::uint64_t>(plan.piece_bytes, 1);
  StreamPiecesEnd end = StreamPiecesEnd::kWhole;
  Slot* current = nullptr;
  const auto open = [&] {
    auto slot = std::make_unique<Slot>();
    slot->sink = open_piece(line.slots.size());
    const std::lock_guard<std::mutex> held(line.lock);
    current = slot.get();
    line.slots.push_back(std::move(slot));
    line.work.notify_all();
  };
  const auto hand = [&](const std::shared_ptr<char[]>& block, std::string_view bytes) {
    if (bytes.empty()) return;
    const std::lock_guard<std::mutex> held(line.lock);
    current->chunks.push_back(Chunk{block, bytes});
    line.in_flight += bytes.size();
    current->filled.notify_one();
  };
  const auto close = [&] {
    const std::lock_guard<std::mutex> held(line.lock);
    current->closed = true;
    current->filled.notify_one();
  };
  try {
    open();
    bool detected = false;
    bool cutting = true;
    std::uint64_t piece_length = 0;  // the bytes handed to the current piece
    std::string carry;               // read, and held until more come
    for (;;) {
      if (CancelAsked(progress)) {
        end = StreamPiecesEnd::kCancelled;
        break;
      }
      {
        std::unique_lock<std::mutex> held(line.lock);
        line.room.wait(held, [&] {
          return line.stop || line.in_flight == 0 ||
                 line.in_flight + block_bytes <= plan.bytes_in_flight;
        });
        if (line.stop) break;
      }
      if (MemoryRanOut()) {
        end = StreamPiecesEnd::kOutOfMemory;
        break;
      }
      const std::shared_ptr<char[]> block = TakeBlock(line, block_bytes);
      char* const start = block.get() + kCarryRoom - carry.size();
      std::copy(carry.begin(), carry.end(), start);
      const std::size_t got = std::fread(block.get() + kCarryRoom, 1, block_bytes, stream);
      // Only the stream's end or a failure ends the read: a short block
      // without either (msvcrt's fread of a pipe under Wine gives them) is
      // followed by more.
      const bool at_end = got < block_bytes && (std::feof(stream) || std::ferror(stream));
      if (at_end && std::ferror(stream)) read_error = errno != 0 ? errno : EIO;
      if (progress && got > 0) progress->bytes_read.fetch_add(got, std::memory_order_relaxed);
      const std::string_view data(start, carry.size() + got);
      carry.clear();
      if (!detected) {
        // A byte-order mark takes up to four bytes.
        if (data.size() < 4 && !at_end) {
          carry.assign(data);
          continue;
        }
        detected = true;
        std::size_t mark_size = 0;
        cutting = DetectEncoding(data.substr(0, 4), mark_size) == ReportEncoding::kBytes;
      }
      std::size_t at = 0;
      while (cutting) {
        // The cut comes after a "\n" that is at least the piece's
        // (piece_bytes)th byte.
        const std::uint64_t before = piece_bytes > piece_length ? piece_bytes - piece_length : 1;
        if (before - 1 >= data.size() - at) break;
        std::size_t keep = 0;
        const std::size_t cut =
            FindStreamCut(data, at + static_cast<std::size_t>(before - 1), at_end, keep);
        if (cut == std::string_view::npos) {
          carry.assign(data.substr(keep));
          hand(block, data.substr(at, keep - at));
          piece_length += keep - at;
          at = data.size();
          break;
        }
        hand(block, data.substr(at, cut - at));
        close();
        open();
        piece_length = 0;
        at = cut;
      }
      if (at < data.size()) {
        hand(block, data.substr(at));
        piece_length += data.size() - at;
      }
      if (at_end) break;
    }
    if (end == StreamPiecesEnd::kWhole && !line.stop) {
      if (CancelAsked(progress)) {
        end = StreamPiecesEnd::kCancelled;
      } else if (std::ferror(stream)) {
        // A device that fails: nothing trustworthy was read.
        if (read_error == 0) read_error = EIO;
        end = StreamPiecesEnd::kReadError;
      }
    }
  } catch (const std::bad_alloc&) {
    end = StreamPiecesEnd::kOutOfMemory;
  }
  {
    const std::lock_guard<std::mutex> held(line.lock);
    if (current) {
      current->closed = true;
      current->filled.notify_one();
    }
    line.reading_done = true;
    line.work.notify_all();
    if (end != StreamPiecesEnd::kWhole) Stop(line);
  }
  for (std::thread& worker : workers) worker.join();
  if (line.out_of_memory || MemoryRanOut()) return StreamPiecesEnd::kOutOfMemory;
  return end;
}
