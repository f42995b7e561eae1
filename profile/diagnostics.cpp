#include "diagnostics.h"

#include <cstdarg>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::FILE* sink = nullptr;  // nullptr means stdout, which is not a constant

// The lines of the open batches, not yet written.
struct Batch {
  int open = 0;         // DiagnosticBatch objects alive
  std::string pending;  // their lines so far
};

Batch& OpenBatch() {
  static Batch batch;
  return batch;
}

// Pending lines are written once they reach this size.
constexpr std::size_t kBatchPiece = std::size_t{64} * 1024;

std::FILE* Out() { return sink ? sink : stdout; }

void WritePending() {
  std::string& pending = OpenBatch().pending;
  if (pending.empty()) return;
  std::fwrite(pending.data(), 1, pending.size(), Out());
  std::fflush(Out());
  pending.clear();
}

// Appends the formatted line to the batch; false when memory for it is short.
bool AddToBatch(const char* format, va_list args) {
  va_list measure;
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) return true;
  std::string& pending = OpenBatch().pending;
  const std::size_t start = pending.size();
  try {
    pending.resize(start + static_cast<std::size_t>(length) + 1);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::vsnprintf(&pending[start], static_cast<std::size_t>(length) + 1, format, args);
  pending.resize(start + static_cast<std::size_t>(length));
  if (pending.size() >= kBatchPiece) WritePending();
  return true;
}

}  // namespace

void SetDiagnosticStream(std::FILE* stream) {
  WritePending();
  sink = stream;
}

void Diagnostic(const char* format, ...) {
  va_list args;
  va_start(args, format);
  bool kept = OpenBatch().open > 0 && AddToBatch(format, args);
  va_end(args);
  if (kept) return;
  // No batch, or no memory to keep the line in it: write it at once, after
  // what the batch holds.
  WritePending();
  va_start(args, format);
  std::vfprintf(Out(), format, args);
  va_end(args);
  std::fflush(Out());
}

DiagnosticBatch::DiagnosticBatch() { ++OpenBatch().open; }

DiagnosticBatch::~DiagnosticBatch() {
  if (--OpenBatch().open == 0) WritePending();
}

void QuitOutOfMemory(const char* message) {
  Diagnostic("%s", message);
  Diagnostic("Quitting...\n");
  WritePending();
  std::exit(1);
}
