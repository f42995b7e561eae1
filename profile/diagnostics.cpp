#include "diagnostics.h"

#include <cstdarg>
#include <cstdlib>
#include <new>
#include <string>

namespace {

std::FILE* sink = nullptr;  // nullptr means stdout, which is not a constant
bool notes_shown = true;    // whether DiagnosticNote writes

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

// Keeps the line with the open batch, or writes it at once.
void WriteDiagnostic(const char* format, va_list args) {
  va_list batched;
  va_copy(batched, args);
  const bool kept = OpenBatch().open > 0 && AddToBatch(format, batched);
  va_end(batched);
  if (kept) return;
  // No batch, or no memory to keep the line in it: write it at once, after
  // what the batch holds.
  WritePending();
  std::vfprintf(Out(), format, args);
  std::fflush(Out());
}

}  // namespace

void Diagnostic(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteDiagnostic(format, args);
  va_end(args);
}

void DiagnosticNote(const char* format, ...) {
  va_list args;
  va_start(args, format);
  DiagnosticNoteV(format, args);
  va_end(args);
}

void DiagnosticNoteV(const char* format, va_list args) {
  if (notes_shown) WriteDiagnostic(format, args);
}

void DiagnosticNoteText(std::string_view text) {
  if (!notes_shown || text.empty()) return;
  Batch& batch = OpenBatch();
  if (batch.open > 0) {
    try {
      batch.pending.append(text);
      if (batch.pending.size() >= kBatchPiece) WritePending();
      return;
    } catch (const std::bad_alloc&) {
      // Written at once below, after what the batch holds.
    }
  }
  WritePending();
  std::fwrite(text.data(), 1, text.size(), Out());
  std::fflush(Out());
}

void SetDiagnosticNotes(bool shown) { notes_shown = shown; }

bool DiagnosticNotesShown() { return notes_shown; }

void SetDiagnosticStream(std::FILE* stream) {
  WritePending();
  sink = stream;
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
