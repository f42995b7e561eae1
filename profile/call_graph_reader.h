// ReadCallGraph: turns the call graph of a gprof text report into a function
// list and fills the name table.
//
// The report is read as whole lines; each entry runs from one separator line
// to the next. A counting line (see report_lines.h) is taken as:
//  - a separator: it opens a new element (a run of separators with no line
//    taking effect between them opens just one);
//  - a primary line when it starts with "[": it names the element and
//    registers the function with its own call count;
//  - a child line after the primary line, a parent line before it.
// The first counting line of a report opens the first element and, unless it
// is a separator, is then read for its own kind (a primary line, or else a
// parent line). A line that fits neither shape changes nothing.
// A child or parent line records an arc to the function it names, with the
// count "a" of its called column ("a/b", "a" or "a+b").
// Totals in the name table: the call count on a function's own primary line;
// failing that, the "b" of the first child line "a/b" naming it; 0 otherwise.
// At the end the last element is dropped (with its "Dropping" line) when no
// primary line was read into it: it is the one the final separator opened.
// Carriage returns before the newline are ignored, so CRLF reports read alike.
//
// Each element also gets the figures of its lines (times, percent, cycle,
// "<spontaneous>"; see function_list.h). Given a ReportFigures, the same pass
// also fills it with the sample period and the flat profile, emptied first.
#pragma once

#include <cstdio>
#include <string_view>

#include "function_list.h"
#include "report_figures.h"

// Opens `path` with fopen in `mode`. When that fails, writes
// "Sorry.., I have to quit becasue I can not open %s\n" and ends the process
// with status 1.
std::FILE* OpenOrQuit(const char* path, const char* mode);

// Reads the report at `path` and returns the first element of a new list, or
// nullptr when the report has no entries. The name table is emptied first.
// Ends the process when the file cannot be read or memory runs out.
FunctionElement* ReadCallGraph(const char* path, ReportFigures* figures = nullptr);

// The same over an open stream (left open) or over text in memory.
// ReadCallGraphStream ends the process, with the open message naming
// `display_name`, when the stream cannot be read.
FunctionElement* ReadCallGraphStream(std::FILE* stream, const char* display_name,
                                     ReportFigures* figures = nullptr);
FunctionElement* ReadCallGraphText(std::string_view text, ReportFigures* figures = nullptr);
