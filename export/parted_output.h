// An output made of many items, formatted in parts at once on several
// threads and handed to the sink in order, so that the text comes out as one
// thread would write it while the formatting of a large report takes a
// fraction of the time. The calling thread hands the parts over as they
// come (writing them is serial: a file takes its bytes in order), and at
// most a few parts per thread are held at once, so the memory it takes stays
// small beside the output.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "chunked_output.h"

// How an output is cut; 0 leaves the choice to CutIntoParts and
// WriteInParts: a thread per usable core, parts of kPartWeight.
struct PartPlan {
  std::size_t threads = 0;
  std::size_t part_weight = 0;  // the weight of a part, at least (but the last)
};

// The weight of a part: about 200 KB of JSON, where an arc weighs 1.
inline constexpr std::size_t kPartWeight = 2048;

// The threads `plan` asks for.
std::size_t PartThreads(const PartPlan& plan);

// Where the parts of items [0, count) start, the items weighing
// `weight(item)` (asked in order, once each): each part as heavy as
// plan.part_weight at least, the last but one; the first start 0, the last
// `count`. One part on one thread.
std::vector<std::size_t> CutIntoParts(std::size_t count, const PartPlan& plan,
                                      const std::function<std::size_t(std::size_t item)>& weight);

// Formats items [begin, end) of the output into `into`.
using PartFormat = std::function<void(std::size_t begin, std::size_t end, const OutputSink& into)>;

// Hands `sink` the output of the parts `starts` gives (see CutIntoParts):
// `format` is called for each, the text of each handed over whole and in
// order; with one part on the calling thread, straight into `sink`. An
// exception thrown by `format` or `sink` stops the others and is thrown
// again here once every thread has ended.
void WriteInParts(const OutputSink& sink, const std::vector<std::size_t>& starts,
                  const PartPlan& plan, const PartFormat& format);

// Makes the text of items [begin, end) at the end of `out`.
using PartText = std::function<void(std::size_t begin, std::size_t end, std::string& out)>;

// The same for a format that appends its text to a string: each formatter
// thread writes into the part's own buffer, whose room is kept from one part
// to the next. With one part or one thread, the parts are made here one at
// a time and each handed over as it is made.
void WriteTextInParts(const OutputSink& sink, const std::vector<std::size_t>& starts,
                      const PartPlan& plan, const PartText& format);
