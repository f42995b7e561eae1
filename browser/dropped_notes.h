// The "Dropping NAME" lines of a report let go (Close File, Run), put
// together on several threads. At a million functions writing them on one
// thread took most of Close File under Wine (0.34-0.40 s): the walk of the
// report's list and the reads of its names wait for memory at every element.
#pragma once

#include <cstddef>
#include <vector>

#include "function_list.h"

// Elements of a report's list this far apart are noted as it is walked, so
// the lines of the pieces between them can be put together apart.
inline constexpr std::size_t kWaypointStep = 8192;

// Every kWaypointStep-th element of the list from `first` on, `first` among them.
struct ReportWaypoints {
  std::vector<const FunctionElement*> elements;
};

// Writes the notes NoteDroppedFunctions(first) writes, byte for byte and in
// order. `waypoints` are those of the list from `first`, or none (the lines
// are then put together on this thread).
void NoteDroppedReport(const FunctionElement* first, const ReportWaypoints& waypoints);
