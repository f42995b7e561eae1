// printf-style formatting into a std::string of whatever length the result
// needs: function names have no length limit, so no fixed buffer may hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Seconds as the lists show them, "12.34"; "" for an absent (blank) time.
std::string SecondsText(double seconds);

// Calls as gprof's called column gives them: "a", or "a+b" with recursive
// calls (`recursive_calls` not kNoCount); "" when none were counted (`calls`
// kNoCount).
std::string CallsText(std::int64_t calls, std::int64_t recursive_calls);
// The length of CallsText(calls, recursive_calls), worked out without
// writing it, for sizing a column over every function of a report.
std::size_t CallsTextLength(std::int64_t calls, std::int64_t recursive_calls);
// The length of an arc's calls text as Parents and Children show it:
// "a/b" with the callee's total `total`, or CallsText's where gprof printed
// no total (`total` kNoCount); worked out without writing it.
std::size_t ArcCallsTextLength(std::int64_t calls, std::int64_t total,
                               std::int64_t recursive_calls);
