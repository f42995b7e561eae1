// What a read running on another thread shares with the thread that waits for
// it: how far it has come, and a request to stop. The reader updates the
// figures once per block of the file (a megabyte), never per line, and looks
// at the request as often, so watching or stopping a read costs it nothing.
#pragma once

#include <atomic>
#include <cstdint>

struct ReadProgress {
  // Bytes of the file read so far; only grows, and ends at total_bytes when
  // the whole of a regular file was read.
  std::atomic<std::uint64_t> bytes_read{0};
  // The file's size as its read began; 0 when it has none to tell (a pipe,
  // or before the file is open).
  std::atomic<std::uint64_t> total_bytes{0};
  // Set from any thread to end the read early: it then ends with
  // ReadStatus::kCancelled and keeps nothing of the report.
  std::atomic<bool> cancel{false};
};

// Whether the read given `progress` (or none) is asked to stop.
inline bool CancelAsked(const ReadProgress* progress) {
  return progress && progress->cancel.load(std::memory_order_relaxed);
}
