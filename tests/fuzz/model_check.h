// Consistency checks over what the reader leaves behind, for the fuzzer and
// the regression tests: they hold for every input, however malformed.
#pragma once

#include <string>

#include "call_graph.h"

// Empty when the list and the name table of `graph` agree; otherwise the
// first broken rule:
//  - the list is linked both ways and its first element has no prev;
//  - each side's two arrays have equal size, and the room exceeds the count
//    when there are arcs (a side with none may have no arrays);
//  - each side has exactly one ArcFigures per arc recorded;
//  - every recorded arc and every element named by a primary line points at
//    an index that FindName finds, whichever store of the table holds it;
//  - the name table's chain holds each index once, each found by FindName;
//  - each index's own entry (EntryOf) is the first element with a primary
//    line for it, and none has one when no element does.
std::string CheckModel(const CallGraph& graph);
