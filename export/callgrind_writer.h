// The callgrind output of calltree-print, for KCachegrind and
// callgrind_annotate.
#pragma once

#include <string_view>

#include "call_graph.h"
#include "chunked_output.h"

// The call graph in the callgrind format: one "fn=" per function (those
// named only as a caller or callee included) with its self time in
// microseconds, and one "cfn="/"calls=" per arc with its calls and the time
// along it, shared out by gprof's rule (see callgrind_writer.cpp). Arcs
// inside a cycle and calls to the function itself carry their calls and no
// time. `creator` names the program on the "creator:" line.
void WriteCallgrind(const CallGraph& graph, const OutputSink& sink,
                    std::string_view creator = "calltree-print");
