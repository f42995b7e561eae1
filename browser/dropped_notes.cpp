#include "dropped_notes.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#include "diagnostics.h"

namespace {

// The lines of the elements from `from` up to `to` (nullptr: the list's
// end) into `text`; false when memory for them runs short.
bool GatherLines(const FunctionElement* from, const FunctionElement* to, std::string& text) {
  text.clear();
  try {
    for (const FunctionElement* element = from; element != to; element = element->next) {
      // As "%s" prints it: up to a byte 0 inside the name.
      const char* name = element->name.c_str();
      text.append("Dropping ").append(name, std::strlen(name)).push_back('\n');
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

}  // namespace

void NoteDroppedReport(const FunctionElement* first, const ReportWaypoints& waypoints) {
  if (!DiagnosticNotesShown()) return;
  const std::vector<const FunctionElement*>& starts = waypoints.elements;
  const unsigned threads = std::min(8U, std::thread::hardware_concurrency());
  if (threads < 2 || starts.size() < 2 || starts.front() != first) {
    NoteDroppedFunctions(first);
    return;
  }
  DiagnosticBatch batch;
  // A round of pieces at a time, one a thread, so that only a few pieces'
  // lines are held at once; the threads put the next round together while
  // this one writes the last (under Wine writing takes twice as long as
  // putting together).
  struct Round {
    std::vector<std::string> texts;
    std::vector<char> gathered;
    std::vector<std::thread> workers;
    void Join() {
      for (std::thread& worker : workers) worker.join();
      workers.clear();
    }
    Round() = default;
    Round(const Round&) = delete;
    Round& operator=(const Round&) = delete;
    ~Round() { Join(); }
  };
  Round sides[2];
  for (Round& side : sides) {
    side.texts.resize(threads);
    side.gathered.resize(threads);
  }
  const std::size_t rounds = (starts.size() + threads - 1) / threads;
  const auto start_round = [&](std::size_t round) {
    Round& side = sides[round % 2];
    const std::size_t begin = round * threads;
    const std::size_t count = std::min<std::size_t>(threads, starts.size() - begin);
    for (std::size_t k = 0; k < count; ++k) {
      const auto work = [&starts, &side, begin, k] {
        const std::size_t piece = begin + k;
        const FunctionElement* to = piece + 1 < starts.size() ? starts[piece + 1] : nullptr;
        side.gathered[k] = GatherLines(starts[piece], to, side.texts[k]) ? 1 : 0;
      };
      try {
        side.workers.emplace_back(work);
      } catch (const std::system_error&) {
        work();
      }
    }
  };
  start_round(0);
  for (std::size_t round = 0; round < rounds; ++round) {
    Round& side = sides[round % 2];
    side.Join();
    if (round + 1 < rounds) start_round(round + 1);
    const std::size_t begin = round * threads;
    const std::size_t count = std::min<std::size_t>(threads, starts.size() - begin);
    for (std::size_t k = 0; k < count; ++k) {
      if (!side.gathered[k]) {
        // Short of memory: the rest goes line by line, as before, in order.
        sides[(round + 1) % 2].Join();
        NoteDroppedFunctions(starts[begin + k]);
        return;
      }
      DiagnosticNoteText(side.texts[k]);
    }
  }
}
