// The one sink for the diagnostic lines of the profile model and the browser
// ("Dropping %s\n", open and memory failure messages). It is the process's
// standard output unless a tool redirects it, so calltree-print can keep its
// standard output for the result alone.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <string_view>

// Sends later diagnostics to `stream` (stdout when never called).
void SetDiagnosticStream(std::FILE* stream);

// Writes one printf-style diagnostic and flushes it, so the line survives
// a process that is ended from outside. While a DiagnosticBatch is open the
// line is kept with the batch instead.
void Diagnostic(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same for a note: a line that tells what was done rather than what went
// wrong ("Dropping %s\n" for each function a list lets go). Notes are written
// unless SetDiagnosticNotes(false) turned them off.
void DiagnosticNote(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The same with the arguments given as a va_list.
void DiagnosticNoteV(const char* format, va_list args);

// DiagnosticNote of `text` as it is, any number of lines, with no format.
void DiagnosticNoteText(std::string_view text);

// Turns the notes on (as they start) or off; other diagnostics are always
// written.
void SetDiagnosticNotes(bool shown);
// Whether notes are written now.
bool DiagnosticNotesShown();

// While one of these lives, diagnostics gather in memory and are written in
// pieces of about 64 KiB, the rest when the outermost batch ends and before
// QuitOutOfMemory ends the process; nothing is lost and the order is kept.
// For many lines at once ("Dropping" for each function of a list): an
// unbuffered output otherwise costs a write per line, which under Wine, with
// the output going to a file, makes dropping 200,000 functions take 25 s.
class DiagnosticBatch {
 public:
  DiagnosticBatch();
  ~DiagnosticBatch();
  DiagnosticBatch(const DiagnosticBatch&) = delete;
  DiagnosticBatch& operator=(const DiagnosticBatch&) = delete;
};

// Writes `message`, then "Quitting...\n", and ends the process with status 1.
// Used when memory runs out.
[[noreturn]] void QuitOutOfMemory(const char* message);
