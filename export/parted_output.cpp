#include "parted_output.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "parallel_parts.h"

namespace {

// Parts formatted or waiting to be handed over, at most. The formatters are
// fewer, so that one finishing a part finds a free slot without waiting.
constexpr std::size_t kMostHeld = 12;
constexpr std::size_t kSpareSlots = 2;
// Waking a thread costs the writer several microseconds, and the writer's
// time is the whole output's when it writes into a file: it wakes one
// waiting formatter once this many slots are free (or when it would wait
// itself), and each formatter woken wakes the next while slots are free.
constexpr std::size_t kWakeAfter = 4;

// The parts being formatted and handed over, shared by the threads.
struct Parts {
  explicit Parts(const PartText& f) : format(f) {}
  const PartText& format;
  const std::vector<std::size_t>* starts = nullptr;
  std::size_t parts = 0;
  std::size_t window = 0;  // parts held at once, at most

  struct Slot {
    std::string text;
    bool done = false;
  };
  std::vector<Slot> slots;  // part p in slots[p % window]

  std::mutex mutex;
  std::condition_variable to_formatters;  // a slot is free, or stop
  std::condition_variable to_writer;      // a part is done, or stop
  std::size_t next = 0;                   // the next part to format
  std::size_t handed = 0;                 // parts handed to the sink
  std::size_t awaited = 0;                // the part the writer waits for
  std::size_t formatters = 0;             // formatter threads running
  std::size_t idle = 0;                   // formatters waiting for a slot
  bool stop = false;
  std::exception_ptr failure;

  bool SlotFree() const { return next < handed + window; }

  void Fail() {
    const std::lock_guard<std::mutex> lock(mutex);
    if (!failure) failure = std::current_exception();
    stop = true;
    to_formatters.notify_all();
    to_writer.notify_all();
  }
};

void Format(Parts& parts) {
  for (;;) {
    std::size_t part = 0;
    {
      std::unique_lock<std::mutex> lock(parts.mutex);
      ++parts.idle;
      parts.to_formatters.wait(
          lock, [&parts] { return parts.stop || parts.next >= parts.parts || parts.SlotFree(); });
      --parts.idle;
      if (parts.stop || parts.next >= parts.parts) return;
      part = parts.next++;
      if (parts.idle != 0 && parts.next < parts.parts && parts.SlotFree()) {
        parts.to_formatters.notify_one();
      }
    }
    Parts::Slot& slot = parts.slots[part % parts.window];
    try {
      slot.text.clear();
      const std::size_t begin = (*parts.starts)[part];
      const std::size_t end = (*parts.starts)[part + 1];
      parts.format(begin, end, slot.text);
    } catch (...) {
      parts.Fail();
      return;
    }
    const std::lock_guard<std::mutex> lock(parts.mutex);
    slot.done = true;
    if (part == parts.awaited) parts.to_writer.notify_one();
  }
}

}  // namespace

std::size_t PartThreads(const PartPlan& plan) {
  return plan.threads != 0 ? plan.threads : static_cast<std::size_t>(UsableCores());
}

std::vector<std::size_t> CutIntoParts(std::size_t count, const PartPlan& plan,
                                      const std::function<std::size_t(std::size_t item)>& weight) {
  std::vector<std::size_t> starts{0};
  if (PartThreads(plan) > 1) {
    const std::size_t least = plan.part_weight != 0 ? plan.part_weight : kPartWeight;
    std::size_t held = 0;
    for (std::size_t item = 0; item < count; ++item) {
      held += weight(item);
      if (held >= least && item + 1 < count) {
        starts.push_back(item + 1);
        held = 0;
      }
    }
  }
  starts.push_back(count);
  return starts;
}

namespace {

// Hands the parts over as WriteInParts does, each part's text made by
// `format` on a formatter thread; false, with nothing done, when there is
// one part or one thread, or no formatter thread can be had.
bool HandOverInParts(const OutputSink& sink, const std::vector<std::size_t>& starts,
                     const PartPlan& plan, const PartText& format) {
  const std::size_t threads = PartThreads(plan);
  const std::size_t part_count = starts.size() - 1;
  if (threads <= 1 || part_count <= 1) return false;
  Parts parts(format);
  parts.starts = &starts;
  parts.parts = part_count;
  const std::size_t wanted = std::min({threads, part_count, kMostHeld - kSpareSlots});
  parts.window = std::min(part_count, wanted + kSpareSlots);
  parts.slots.resize(parts.window);
  std::vector<std::thread> formatters;
  try {
    formatters.reserve(wanted);
    for (std::size_t i = 0; i < wanted; ++i) {
      {
        const std::lock_guard<std::mutex> lock(parts.mutex);
        ++parts.formatters;
      }
      try {
        formatters.emplace_back(Format, std::ref(parts));
      } catch (...) {
        const std::lock_guard<std::mutex> lock(parts.mutex);
        --parts.formatters;
        throw;
      }
    }
  } catch (const std::exception&) {
    // Fewer threads than asked for; with none, the parts are formatted here.
  }
  if (formatters.empty()) return false;
  std::size_t freed = 0;  // slots freed since a formatter was last woken
  for (std::size_t part = 0; part < part_count; ++part) {
    Parts::Slot& slot = parts.slots[part % parts.window];
    {
      std::unique_lock<std::mutex> lock(parts.mutex);
      parts.awaited = part;
      if (!slot.done && parts.idle == parts.formatters && parts.idle != 0) {
        // Every formatter waits for a slot and the writer for a part.
        freed = 0;
        parts.to_formatters.notify_one();
      }
      parts.to_writer.wait(lock, [&] { return parts.stop || slot.done; });
      if (parts.stop) break;
    }
    try {
      sink(slot.text);
    } catch (...) {
      parts.Fail();
      break;
    }
    const std::lock_guard<std::mutex> lock(parts.mutex);
    slot.done = false;
    parts.handed = part + 1;
    if (++freed >= kWakeAfter && parts.idle != 0) {
      freed = 0;
      parts.to_formatters.notify_one();
    }
  }
  {
    // Every part is handed over (or the run failed): the formatters still
    // waiting for a slot end.
    const std::lock_guard<std::mutex> lock(parts.mutex);
    parts.stop = true;
    parts.to_formatters.notify_all();
  }
  for (std::thread& formatter : formatters) formatter.join();
  if (parts.failure) std::rethrow_exception(parts.failure);
  return true;
}

}  // namespace

void WriteInParts(const OutputSink& sink, const std::vector<std::size_t>& starts,
                  const PartPlan& plan, const PartFormat& format) {
  const PartText text_of = [&format](std::size_t begin, std::size_t end, std::string& out) {
    format(begin, end, [&out](std::string_view chunk) { out.append(chunk); });
  };
  if (!HandOverInParts(sink, starts, plan, text_of)) format(0, starts.back(), sink);
}

void WriteTextInParts(const OutputSink& sink, const std::vector<std::size_t>& starts,
                      const PartPlan& plan, const PartText& format) {
  if (HandOverInParts(sink, starts, plan, format)) return;
  // Here, a part at a time, so that no more than a part's text is held.
  std::string text;
  for (std::size_t part = 0; part + 1 < starts.size(); ++part) {
    text.clear();
    format(starts[part], starts[part + 1], text);
    sink(text);
  }
}
