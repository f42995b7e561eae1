#include "diagnostics.h"

#include <cstdarg>
#include <cstdlib>

namespace {
std::FILE* sink = nullptr;  // nullptr means stdout, which is not a constant
}  // namespace

void SetDiagnosticStream(std::FILE* stream) { sink = stream; }

void Diagnostic(const char* format, ...) {
  std::FILE* out = sink ? sink : stdout;
  va_list args;
  va_start(args, format);
  std::vfprintf(out, format, args);
  va_end(args);
  std::fflush(out);
}

void QuitOutOfMemory(const char* message) {
  Diagnostic("%s", message);
  Diagnostic("Quitting...\n");
  std::exit(1);
}
