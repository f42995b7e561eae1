// Work over a range cut into parts, the parts at once on threads of their
// own: for the passes of the reader, the comparison and the writers that
// touch every function of a large report, where one thread would wait on
// memory for each in turn.
#pragma once

#include <cstddef>
#include <functional>

// The cores this process may run on: its affinity mask where the system
// gives one (a program started under taskset), else all of them.
int UsableCores();

// How many parts [0, count) is cut into: one per usable core, each of at
// least `least` items, and at least one.
std::size_t PartCount(std::size_t count, std::size_t least);

// Runs `work(part, begin, end)` for each of `parts` parts of [0, count), in
// order of part, each `end` the next `begin`; the first part on the calling
// thread, the others on threads of their own (on the calling thread as well
// when no thread can be had). Returns once all are done. An exception thrown
// by a part is thrown again here, once every part has ended.
void ForEachPart(
    std::size_t count, std::size_t parts,
    const std::function<void(std::size_t part, std::size_t begin, std::size_t end)>& work);

// Runs job(0) .. job(count - 1) at once, as ForEachPart runs its parts:
// job 0 on this thread, each other on a thread of its own, those no thread
// can be had for here after. The first exception a job throws is thrown
// here once all have ended.
void AtOnce(std::size_t count, const std::function<void(std::size_t job)>& job);
