// The outputs of calltree-print, built from a read report (call_graph.h): its
// function list, its name table and its other figures (sample period, flat
// profile).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "call_graph.h"
#include "chunked_output.h"

// The order of the text output's functions.
enum class TextSort : std::uint8_t {
  kReport,  // as the report lists them
  kTime,    // most self + children seconds first
  kSelf,    // most self seconds first
  kCalls,   // most calls (the total the name table holds) first
  kName,    // by name, byte by byte (by the short names printed with short_names)
};

struct TextOptions {
  TextSort sort = TextSort::kReport;  // order of the functions written
  std::int32_t top = -1;       // only the first N of that order (kReport: of kTime); -1 for all
  std::int32_t max_arcs = -1;  // the call tree's callers (and callees) per function; -1 for all
  bool short_names = false;    // names without template arguments and parameter lists
};

// The short form of a name as the text forms print it (ShortName in
// dot_writer.h): whole where nothing would be left of it, as of "<cycle 9 as
// a whole>".
std::string ShortTextName(std::string_view name);

// A readable call tree: every function that has a caller or a callee (the
// first entry of an index, see IsFirstEntry in call_graph.h), names made
// printable, with its time, percent and calls, then its callers and callees, each arc with its
// self and children seconds and its count as gprof printed it ("calls/total",
// or a lone "calls" where gprof printed no total). A "<spontaneous>" entry
// lists that as its caller.
std::string FormatCallTreeText(const CallGraph& graph, const TextOptions& options = {});

// One line per function of the call tree's (the same functions, order and
// --top): % time, self and children seconds, calls as in the call tree, then
// the name; each column as wide as its widest figure, under a heading.
std::string FormatCallTable(const CallGraph& graph, const TextOptions& options = {});

// One JSON object: every element of the list in list order (but a later
// entry of an index that an earlier one has, see IsFirstEntry in
// call_graph.h) with its figures and arcs, the name table in registration
// order, the sample period and the flat profile (null and [] when the report
// has none).
std::string FormatCallTreeJson(const CallGraph& graph);

// The same outputs handed to `sink` in pieces as they are made, so a large
// report is written without being held whole in memory.
void WriteCallTreeText(const CallGraph& graph, const OutputSink& sink,
                       const TextOptions& options = {});
void WriteCallTable(const CallGraph& graph, const OutputSink& sink,
                    const TextOptions& options = {});
void WriteCallTreeJson(const CallGraph& graph, const OutputSink& sink);

// The call graph in the callgrind format, for KCachegrind and
// callgrind_annotate: one "fn=" per function (those named only as a caller
// or callee included) with its self time in microseconds, and one
// "cfn="/"calls=" per arc with its calls and the time along it, shared out
// by gprof's rule (see callgrind_writer.cpp). Arcs inside a cycle and calls
// to the function itself carry their calls and no time.
// `creator` names the program on the "creator:" line.
void WriteCallgrind(const CallGraph& graph, const OutputSink& sink,
                    std::string_view creator = "calltree-print");
