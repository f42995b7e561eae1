// The one sink for the diagnostic lines of the profile model and the browser
// ("Dropping %s\n", open and memory failure messages). It is the process's
// standard output unless a tool redirects it, so calltree-print can keep its
// standard output for the result alone.
#pragma once

#include <cstdio>

// Sends later diagnostics to `stream` (stdout when never called).
void SetDiagnosticStream(std::FILE* stream);

// Writes one printf-style diagnostic and flushes it, so the line survives
// a process that is ended from outside.
void Diagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes `message`, then "Quitting...\n", and ends the process with status 1.
// Used when memory runs out.
[[noreturn]] void QuitOutOfMemory(const char* message);
