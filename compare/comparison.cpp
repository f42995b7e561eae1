#include "comparison.h"

#include "parallel_parts.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <functional>
#include <map>
#include <queue>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace {

// A function's figure for the sums and deltas: a blank one is 0.
double Seconds(double value) { return IsAbsent(value) ? 0.0 : value; }
std::int64_t Calls(std::int64_t value) { return value == kNoCount ? 0 : value; }

// A time worked out of the printed ones (a sum, a difference, a scaled one)
// rounded to the nanosecond: the reports print hundredths, and 0.69 - 0.28
// is 0.41000000000000003 in binary, 0.54 + 0.40 + 0.37 + 0.35 is
// 1.6600000000000001. Larger values are left alone, where it would lose
// digits, and so is an absent one.
double Rounded(double seconds) {
  if (!(std::fabs(seconds) < 1e6)) return seconds;
  return std::round(seconds * 1e9) / 1e9;
}

// `name` as it is matched, and whether it is a "<cycle N as a whole>".
std::string_view MatchView(std::string_view name, bool& whole) {
  whole = false;
  if (CycleOfName(name, whole) == 0 || whole) return name;
  return name.substr(0, name.rfind(" <cycle "));
}

std::string_view MatchView(std::string_view name) {
  bool whole = false;
  return MatchView(name, whole);
}

// Runs task(0) .. task(count - 1), each once, on up to `threads` threads
// (this one among them), each thread taking the next task not yet taken;
// all here when threads is below 2 or no thread is to be had. The first
// std::bad_alloc (or other exception) of any task is thrown here once every
// thread has stopped.
template <typename Task>
void RunTasks(std::size_t count, std::size_t threads, const Task& task) {
  threads = std::min(threads, count);
  if (threads < 2) {
    for (std::size_t i = 0; i < count; ++i) task(i);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::vector<std::exception_ptr> failures(threads);
  const auto work = [&](std::size_t t) {
    try {
      for (std::size_t i = next++; i < count; i = next++) task(i);
    } catch (...) {
      failures[t] = std::current_exception();
      next = count;  // the others take no more
    }
  };
  std::vector<std::thread> workers;
  workers.reserve(threads - 1);
  try {
    for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(work, t);
  } catch (const std::system_error&) {
    // Fewer threads: the tasks are shared by those there are.
  }
  work(0);
  for (std::thread& worker : workers) worker.join();
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

// How the steps before the records are shared by threads: the threads, the
// least names of a range and of a numbering in shards. Asked for a number
// of threads (CompareOptions::threads), a step uses them whatever its size,
// so a small comparison takes the paths a large one takes.
struct Steps {
  std::size_t threads = 1;
  std::size_t least_range = 1;
  std::size_t least_for_shards = 0;
};

Steps StepsFor(int asked);

// A range of one report's name table or entries, `count` of them from `begin`.
struct Range {
  std::size_t begin;
  std::size_t count;
};

// [0, size) in ranges of `least` or more: one per thread and at most that
// many, none when size is 0.
std::vector<Range> RangesOf(std::size_t size, std::size_t threads, std::size_t least) {
  std::vector<Range> ranges;
  const std::size_t pieces =
      std::clamp<std::size_t>(size / least, 1, std::max<std::size_t>(threads, 1));
  const std::size_t share = (size + pieces - 1) / pieces;
  for (std::size_t begin = 0; begin < size; begin += share) {
    ranges.push_back({begin, std::min(share, size - begin)});
  }
  return ranges;
}

// Every name of both reports as it is matched, numbered once: the same text
// has the same number whichever report it comes from, so the matching and
// the arcs compare numbers, not strings. The names are found in an open,
// flat table at most half full: a hash map of nodes would allocate one per
// name and spend more time reaching it than hashing it.
struct NameNumbers {
  struct Slot {
    std::size_t hash = 0;
    std::int32_t number = -1;  // -1 for an empty slot
  };
  std::vector<Slot> slots;              // a power of two of them; empty until a name is looked up
  std::vector<std::string_view> names;  // by number
  std::vector<std::size_t> hashes;      // by number
};

std::size_t FreeOrSame(const NameNumbers& numbers, std::string_view name, std::size_t hash) {
  const std::size_t mask = numbers.slots.size() - 1;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const NameNumbers::Slot& slot = numbers.slots[at];
    if (slot.number < 0) return at;
    if (slot.hash == hash && numbers.names[static_cast<std::size_t>(slot.number)] == name) {
      return at;
    }
  }
}

// Room for `count` names in all without growing, every name numbered so far
// in its slot.
void Reserve(NameNumbers& numbers, std::size_t count) {
  std::size_t size = 16;
  while (size < 2 * count) size *= 2;
  if (size <= numbers.slots.size()) return;
  numbers.slots.assign(size, {});
  // Each name once: its slot is the first free one from its hash on.
  const std::size_t mask = size - 1;
  for (std::size_t number = 0; number < numbers.names.size(); ++number) {
    std::size_t at = numbers.hashes[number] & mask;
    while (numbers.slots[at].number >= 0) at = (at + 1) & mask;
    numbers.slots[at] = {numbers.hashes[number], static_cast<std::int32_t>(number)};
  }
  numbers.names.reserve(count);
  numbers.hashes.reserve(count);
}

// The number of `name`, whose hash is `hash`, given one when it has none yet.
std::int32_t Number(NameNumbers& numbers, std::string_view name, std::size_t hash) {
  if (2 * (numbers.names.size() + 1) > numbers.slots.size()) {
    Reserve(numbers, 2 * (numbers.names.size() + 1));
  }
  NameNumbers::Slot& slot = numbers.slots[FreeOrSame(numbers, name, hash)];
  if (slot.number < 0) {
    slot.hash = hash;
    slot.number = static_cast<std::int32_t>(numbers.names.size());
    numbers.names.push_back(name);
    numbers.hashes.push_back(hash);
  }
  return slot.number;
}

std::int32_t Number(NameNumbers& numbers, std::string_view name) {
  return Number(numbers, name, std::hash<std::string_view>{}(name));
}

// The number of each name of a report's name table, by position (see
// PositionOf); -1 for a "<cycle N as a whole>", which is never matched.
struct ReportNames {
  const CallGraph& graph;
  std::vector<std::int32_t> number;
};

// A name of a report's name table as it is matched, with its hash; no
// name for a "<cycle N as a whole>".
struct MatchedName {
  std::string_view name;
  std::size_t hash = 0;
  bool whole = false;
};

// What of a report the numbering needs and can be worked out apart from
// the other report: its names as matched, by position, and its entries.
struct ReportParts {
  std::vector<MatchedName> names;
  std::vector<const FunctionElement*> entries;
};

// The names of both tables, base's then new's, as one sequence.
struct BothNames {
  const std::vector<MatchedName>& base;
  const std::vector<MatchedName>& now;
  std::size_t size() const { return base.size() + now.size(); }
  const MatchedName& operator[](std::size_t p) const {
    return p < base.size() ? base[p] : now[p - base.size()];
  }
};

// Which of `shards` a hash falls in: its high bits, mixed, so that they do
// not follow the low bits a table's slot is found by.
std::size_t ShardOf(std::size_t hash, std::size_t shards) {
  const std::uint64_t mixed = static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ULL;
  return static_cast<std::size_t>((mixed >> 32) % shards);
}

// For each name of `names` (by its place in the sequence), the place of the
// first name of the sequence with that text; -1 for a whole cycle. The
// names are cut by their hash into one shard per thread, each thread going
// through the whole sequence in order with a table of its shard's names
// alone: every text is in one shard, so each finds the first of its texts
// as one pass would.
std::vector<std::int32_t> FirstPlaces(const BothNames& names, std::size_t shards) {
  std::vector<std::int32_t> first(names.size(), -1);
  struct Slot {
    std::size_t hash = 0;
    std::int32_t place = -1;  // -1 for an empty slot
  };
  RunTasks(shards, shards, [&](std::size_t shard) {
    std::size_t size = 16;
    while (size < 4 * names.size() / shards) size *= 2;
    std::vector<Slot> slots(size);
    std::size_t held = 0;
    const auto grow = [&slots] {
      std::vector<Slot> old(2 * slots.size());
      old.swap(slots);
      const std::size_t mask = slots.size() - 1;
      for (const Slot& slot : old) {
        if (slot.place < 0) continue;
        std::size_t at = slot.hash & mask;
        while (slots[at].place >= 0) at = (at + 1) & mask;
        slots[at] = slot;
      }
    };
    for (std::size_t p = 0; p < names.size(); ++p) {
      const MatchedName& name = names[p];
      if (name.whole || ShardOf(name.hash, shards) != shard) continue;
      if (2 * (held + 1) > slots.size()) grow();
      const std::size_t mask = slots.size() - 1;
      std::size_t at = name.hash & mask;
      for (;; at = (at + 1) & mask) {
        const Slot& slot = slots[at];
        if (slot.place < 0) break;
        if (slot.hash == name.hash &&
            names[static_cast<std::size_t>(slot.place)].name == name.name) {
          break;
        }
      }
      if (slots[at].place < 0) {
        slots[at] = {name.hash, static_cast<std::int32_t>(p)};
        ++held;
      }
      first[p] = slots[at].place;
    }
  });
  return first;
}

// The number of each name of both tables, by position in each (-1 for a
// whole cycle): each text numbered where it first comes, base's names
// before new's, as Number would number them one after the other.
void NumberNames(const BothNames& names, const Steps& steps, NameNumbers& numbers,
                 std::vector<std::int32_t>& base_number, std::vector<std::int32_t>& new_number) {
  base_number.resize(names.base.size());
  new_number.resize(names.now.size());
  const auto number_at = [&](std::size_t p) -> std::int32_t& {
    return p < names.base.size() ? base_number[p] : new_number[p - names.base.size()];
  };
  if (steps.threads < 2 || names.size() < steps.least_for_shards) {
    Reserve(numbers, names.size());
    for (std::size_t p = 0; p < names.size(); ++p) {
      const MatchedName& name = names[p];
      number_at(p) = name.whole ? -1 : Number(numbers, name.name, name.hash);
    }
    return;
  }
  const std::vector<std::int32_t> first = FirstPlaces(names, steps.threads);
  for (std::size_t p = 0; p < names.size(); ++p) {
    const std::int32_t place = first[p];
    if (place < 0) {
      number_at(p) = -1;
    } else if (static_cast<std::size_t>(place) == p) {
      number_at(p) = static_cast<std::int32_t>(numbers.names.size());
      numbers.names.push_back(names[p].name);
      numbers.hashes.push_back(names[p].hash);
    } else {
      number_at(p) = number_at(static_cast<std::size_t>(place));
    }
  }
}

// The number of the name of `index`, or -1 for a whole cycle (or an index
// with no name, which a read report does not have).
std::int32_t ArcNumber(const ReportNames& names, std::int32_t index) {
  const std::int32_t position = PositionOf(names.graph.names, index);
  return position == kNoPosition ? -1 : names.number[static_cast<std::size_t>(position)];
}

double TotalSelfSeconds(const std::vector<const FunctionElement*>& entries) {
  double total = 0;
  for (const FunctionElement* e : entries) total += Seconds(e->self_seconds);
  return Rounded(total);
}

// The functions of one report by the number of their name: each number's
// first and last position in the entries and how many have it, and for each
// position the next one of the same name.
struct NameGroups {
  std::vector<std::int32_t> number;  // by position
  std::vector<std::int32_t> next;    // by position; -1 after the last of a name
  std::vector<std::int32_t> first;   // by number; -1 where no entry has it
  std::vector<std::int32_t> last;    // by number
  std::vector<std::int32_t> count;   // by number
};

NameGroups GroupByName(const std::vector<std::int32_t>& numbers, std::size_t number_count) {
  NameGroups groups;
  groups.number = numbers;
  groups.next.assign(numbers.size(), -1);
  groups.first.assign(number_count, -1);
  groups.last.assign(number_count, -1);
  groups.count.assign(number_count, 0);
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const auto position = static_cast<std::int32_t>(i);
    const auto n = static_cast<std::size_t>(numbers[i]);
    if (groups.count[n] == 0) {
      groups.first[n] = position;
    } else {
      groups.next[static_cast<std::size_t>(groups.last[n])] = position;
    }
    groups.last[n] = position;
    ++groups.count[n];
  }
  return groups;
}

std::vector<std::int32_t> Members(const NameGroups& groups, std::int32_t number) {
  std::vector<std::int32_t> members;
  for (std::int32_t p = groups.first[static_cast<std::size_t>(number)]; p != -1;
       p = groups.next[static_cast<std::size_t>(p)]) {
    members.push_back(p);
  }
  return members;
}

// What each function of a report became: the position of its partner in the
// other report, or one of these.
constexpr std::int32_t kUnmatched = -1;  // new or gone
constexpr std::int32_t kAmbiguousMark = -2;
constexpr std::int32_t kUndecided = -3;

// The functions of one side of the matching, and what is decided of them.
struct Side {
  const ReportNames& names;
  const std::vector<const FunctionElement*>& entries;
  // By name-table position: the position in `entries` of the function
  // there, or -1 (a whole cycle, a later entry of its index).
  const std::vector<std::int32_t>& entry_at;
  std::vector<std::int32_t>& partner;
  bool is_base;
};

// What tells an entry's callers (or callees) apart: each one's name, or,
// with `by_pairs` and once it is matched, the pair it is in, so the
// functions of one name that callers of one name call (a static called by
// statics of one name in each file) are told apart once those are.
std::int64_t NeighbourKey(const Side& side, std::int32_t index, bool by_pairs) {
  const std::int32_t number = ArcNumber(side.names, index);
  if (number < 0) return -1;
  if (by_pairs) {
    const std::int32_t position = PositionOf(side.names.graph.names, index);
    const std::int32_t at = side.entry_at[static_cast<std::size_t>(position)];
    const std::int32_t partner = at < 0 ? -1 : side.partner[static_cast<std::size_t>(at)];
    if (partner >= 0) return 2 * static_cast<std::int64_t>(side.is_base ? at : partner);
  }
  return 2 * static_cast<std::int64_t>(number) + 1;
}

// The set of the keys of an entry's callers (or callees), sorted.
std::vector<std::int64_t> NeighbourKeys(const Side& side, const FunctionElement& e, bool callers,
                                        bool by_pairs) {
  const std::int32_t count = callers ? e.num_parents : e.num_kids;
  std::vector<std::int64_t> keys;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const std::int64_t key = NeighbourKey(side, callers ? e.parents[at] : e.kids[at], by_pairs);
    if (key >= 0) keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return keys;
}

// Pairs the functions of one name that `base` and `now` both hold more than
// once (or one of them does): by their callers, then by their callees (their
// names, or with `by_pairs` the pairs they are in), then the last one left
// on each side; the rest are ambiguous, or new or gone when the other side
// has none left. Returns how many pairs it made.
std::size_t MatchGroup(const Side& base, std::vector<std::int32_t> base_members, const Side& now,
                       std::vector<std::int32_t> new_members, bool by_pairs) {
  std::size_t made = 0;
  for (const bool callers : {true, false}) {
    if (base_members.empty() || new_members.empty()) break;
    // For each key, the members of each side that have it.
    std::map<std::vector<std::int64_t>,
             std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>>
        keys;
    for (std::int32_t p : base_members) {
      keys[NeighbourKeys(base, *base.entries[static_cast<std::size_t>(p)], callers, by_pairs)]
          .first.push_back(p);
    }
    for (std::int32_t p : new_members) {
      keys[NeighbourKeys(now, *now.entries[static_cast<std::size_t>(p)], callers, by_pairs)]
          .second.push_back(p);
    }
    for (const auto& [key, sides] : keys) {
      if (sides.first.size() != 1 || sides.second.size() != 1) continue;
      base.partner[static_cast<std::size_t>(sides.first[0])] = sides.second[0];
      now.partner[static_cast<std::size_t>(sides.second[0])] = sides.first[0];
      ++made;
    }
    const auto matched = [](const std::vector<std::int32_t>& partner) {
      return [&partner](std::int32_t p) { return partner[static_cast<std::size_t>(p)] >= 0; };
    };
    base_members.erase(
        std::remove_if(base_members.begin(), base_members.end(), matched(base.partner)),
        base_members.end());
    new_members.erase(std::remove_if(new_members.begin(), new_members.end(), matched(now.partner)),
                      new_members.end());
  }
  if (base_members.size() == 1 && new_members.size() == 1) {
    base.partner[static_cast<std::size_t>(base_members[0])] = new_members[0];
    now.partner[static_cast<std::size_t>(new_members[0])] = base_members[0];
    return made + 1;
  }
  const std::int32_t rest =
      base_members.empty() || new_members.empty() ? kUnmatched : kAmbiguousMark;
  for (std::int32_t p : base_members) base.partner[static_cast<std::size_t>(p)] = rest;
  for (std::int32_t p : new_members) now.partner[static_cast<std::size_t>(p)] = rest;
  return made;
}

// The positions in `entries` by name-table position (see Side::entry_at),
// in ranges on the threads of `steps`: each entry is the first of its
// index, so no two write one place.
std::vector<std::int32_t> EntryPositions(const CallGraph& graph,
                                         const std::vector<const FunctionElement*>& entries,
                                         const Steps& steps) {
  std::vector<std::int32_t> at(NameCount(graph.names), -1);
  const std::vector<Range> ranges = RangesOf(entries.size(), steps.threads, steps.least_range);
  RunTasks(ranges.size(), steps.threads, [&](std::size_t r) {
    for (std::size_t i = ranges[r].begin; i < ranges[r].begin + ranges[r].count; ++i) {
      const std::int32_t position = PositionOf(graph.names, entries[i]->index);
      if (position != kNoPosition)
        at[static_cast<std::size_t>(position)] = static_cast<std::int32_t>(i);
    }
  });
  return at;
}

// Who looks at each function of one side when telling functions apart:
// for each position in `entries`, the ambiguous entries that name it among
// their callers or callees, whose keys change once it is matched.
struct Watchers {
  std::vector<std::int32_t> start;  // by position, into `watcher`; one more than the entries
  std::vector<std::int32_t> watcher;
};

// The position in `entries` of the function of `index`, or -1.
std::int32_t EntryOf(const Side& side, std::int32_t index) {
  const std::int32_t position = PositionOf(side.names.graph.names, index);
  if (position == kNoPosition) return -1;
  return side.entry_at[static_cast<std::size_t>(position)];
}

Watchers WatchersOf(const Side& side) {
  Watchers watchers;
  const std::size_t count = side.entries.size();
  watchers.start.assign(count + 1, 0);
  // Each arc of an ambiguous entry, once counted and once placed.
  const auto each_neighbour = [&side, count](auto&& visit) {
    for (std::size_t p = 0; p < count; ++p) {
      if (side.partner[p] != kAmbiguousMark) continue;
      const FunctionElement& e = *side.entries[p];
      for (std::int32_t i = 0; i < e.num_parents; ++i) {
        visit(EntryOf(side, e.parents[static_cast<std::size_t>(i)]), p);
      }
      for (std::int32_t i = 0; i < e.num_kids; ++i) {
        visit(EntryOf(side, e.kids[static_cast<std::size_t>(i)]), p);
      }
    }
  };
  each_neighbour([&watchers](std::int32_t at, std::size_t) {
    if (at >= 0) ++watchers.start[static_cast<std::size_t>(at) + 1];
  });
  for (std::size_t p = 0; p < count; ++p) watchers.start[p + 1] += watchers.start[p];
  watchers.watcher.resize(static_cast<std::size_t>(watchers.start[count]));
  std::vector<std::int32_t> filled(watchers.start.begin(), watchers.start.end() - 1);
  each_neighbour([&watchers, &filled](std::int32_t at, std::size_t p) {
    if (at < 0) return;
    watchers.watcher[static_cast<std::size_t>(filled[static_cast<std::size_t>(at)]++)] =
        static_cast<std::int32_t>(p);
  });
  return watchers;
}

// Whether `cancel` asks the comparison to stop; looked at every so many
// steps of the matching and the records.
bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// The ambiguous functions of each name told apart by the pairs their
// callers and callees are in, round after round while a round pairs some:
// each pair made can tell apart the functions its members call or are
// called by. Each round goes through the names in the order of their
// numbers, each name seeing the pairs the names before it made in the same
// round; but a name is looked at again only when it made pairs itself last
// time or a function its ambiguous ones call or are called by was matched
// since, as nothing else changes what it finds. The result is that of
// looking at every name every round, at a cost of the changes made: a chain
// of statics of one name per level, listed deepest first, is matched level
// by level, a round each, in a time that grows with its length, not its
// square. Returns false when `cancel` stopped it.
bool MatchAmbiguousByPairs(const Side& base, const NameGroups& base_names, const Side& now,
                           const NameGroups& new_names, const std::atomic<bool>* cancel) {
  const auto ambiguous = [](const Side& side, const NameGroups& names, std::int32_t number) {
    std::vector<std::int32_t> members = Members(names, number);
    members.erase(std::remove_if(members.begin(), members.end(),
                                 [&side](std::int32_t p) {
                                   return side.partner[static_cast<std::size_t>(p)] !=
                                          kAmbiguousMark;
                                 }),
                  members.end());
    return members;
  };
  // The names with ambiguous functions, all looked at in the first round.
  const std::size_t number_count = base_names.count.size();
  std::vector<char> in_round(number_count, 0);
  std::vector<char> in_next(number_count, 0);
  std::priority_queue<std::int32_t, std::vector<std::int32_t>, std::greater<>> round;
  for (std::size_t i = 0; i < base.entries.size(); ++i) {
    const auto n = static_cast<std::size_t>(base_names.number[i]);
    if (base.partner[i] == kAmbiguousMark && in_round[n] == 0) {
      in_round[n] = 1;
      round.push(base_names.number[i]);
    }
  }
  if (round.empty()) return true;
  const Watchers base_watchers = WatchersOf(base);
  const Watchers new_watchers = WatchersOf(now);
  std::vector<std::int32_t> next;
  std::int32_t current = -1;
  // A name to look at: later in this round when it comes after the one at
  // hand, else in the next.
  const auto look_again = [&](std::int32_t number) {
    const auto n = static_cast<std::size_t>(number);
    if (number > current) {
      if (in_round[n] == 0) {
        in_round[n] = 1;
        round.push(number);
      }
    } else if (in_next[n] == 0) {
      in_next[n] = 1;
      next.push_back(number);
    }
  };
  const auto matched = [&](const Side& side, const NameGroups& names, const Watchers& watchers,
                           std::int32_t p) {
    const auto at = static_cast<std::size_t>(p);
    for (auto w = static_cast<std::size_t>(watchers.start[at]);
         w < static_cast<std::size_t>(watchers.start[at + 1]); ++w) {
      const auto watcher = static_cast<std::size_t>(watchers.watcher[w]);
      if (side.partner[watcher] == kAmbiguousMark) look_again(names.number[watcher]);
    }
  };
  std::size_t steps = 0;
  while (!round.empty()) {
    while (!round.empty()) {
      if (++steps % 1024 == 0 && Cancelled(cancel)) return false;
      current = round.top();
      round.pop();
      in_round[static_cast<std::size_t>(current)] = 0;
      std::vector<std::int32_t> base_members = ambiguous(base, base_names, current);
      std::vector<std::int32_t> new_members = ambiguous(now, new_names, current);
      if (base_members.empty() || new_members.empty()) continue;
      const std::vector<std::int32_t> base_were = base_members;
      const std::vector<std::int32_t> new_were = new_members;
      if (MatchGroup(base, std::move(base_members), now, std::move(new_members), true) == 0) {
        continue;
      }
      look_again(current);
      for (const std::int32_t p : base_were) {
        if (base.partner[static_cast<std::size_t>(p)] >= 0) {
          matched(base, base_names, base_watchers, p);
        }
      }
      for (const std::int32_t p : new_were) {
        if (now.partner[static_cast<std::size_t>(p)] >= 0) {
          matched(now, new_names, new_watchers, p);
        }
      }
    }
    for (const std::int32_t number : next) {
      in_next[static_cast<std::size_t>(number)] = 0;
      in_round[static_cast<std::size_t>(number)] = 1;
      round.push(number);
    }
    next.clear();
    current = -1;
  }
  return true;
}

CompareSide SideOf(const FunctionElement& e, double scale) {
  CompareSide side;
  side.index = e.index;
  side.self_seconds = scale == 1 ? e.self_seconds : Rounded(e.self_seconds * scale);
  side.children_seconds = scale == 1 ? e.children_seconds : Rounded(e.children_seconds * scale);
  side.calls = e.calls;
  side.recursive_calls = e.recursive_calls;
  return side;
}

// The time gprof propagated along an arc; absent when it left both blank.
double ArcSeconds(const ArcFigures& figures) {
  return Rounded(PrintedSum(figures.self_seconds, figures.children_seconds));
}

double AddSeconds(double sum, double value) {
  if (IsAbsent(value)) return sum;
  return IsAbsent(sum) ? value : Rounded(sum + value);
}

// Where a function's arcs are gathered by the number of their name: the
// arc of each number, among the function's, found in one step. `stamp`
// tells which numbers the function at hand has met: those that hold its
// `round`.
struct ArcScratch {
  std::vector<std::uint32_t> stamp;  // by number
  std::vector<std::uint32_t> at;     // by number: its arc, where the stamp is the round
  std::uint32_t round = 0;
};

// Adds the arcs of one side of `e` to `arcs`, each to the arc of its name,
// made at the end when the name is not there yet.
void GatherArcs(const ReportNames& names, const NameNumbers& numbers, const FunctionElement* e,
                bool is_new, bool callers, double scale, std::vector<CompareArc>& arcs,
                ArcScratch& scratch) {
  if (e == nullptr) return;
  const std::int32_t count = callers ? e->num_parents : e->num_kids;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const std::int32_t number = ArcNumber(names, callers ? e->parents[at] : e->kids[at]);
    if (number < 0) continue;
    const auto n = static_cast<std::size_t>(number);
    if (scratch.stamp[n] != scratch.round) {
      scratch.stamp[n] = scratch.round;
      scratch.at[n] = static_cast<std::uint32_t>(arcs.size());
      arcs.emplace_back();
      arcs.back().name = numbers.names[n];
    }
    CompareArc& arc = arcs[scratch.at[n]];
    const std::int64_t calls = callers ? e->parent_calls[at] : e->kid_calls[at];
    const double figure = ArcSeconds(callers ? ParentFigures(*e, i) : KidFigures(*e, i));
    const double seconds = scale == 1 ? figure : Rounded(figure * scale);
    std::int64_t& arc_calls = is_new ? arc.new_calls : arc.base_calls;
    double& arc_seconds = is_new ? arc.new_seconds : arc.base_seconds;
    arc_calls = AddCalls(arc_calls, calls);
    arc_seconds = AddSeconds(arc_seconds, seconds);
  }
}

// Both reports with what the arcs are gathered by.
struct Reports {
  const ReportNames& base;
  const ReportNames& now;
  const NameNumbers& numbers;
  ArcScratch& scratch;
};

// The callers (or callees) of a function by name: the base entry's in its
// order, then those only the new entry has, in its order.
std::vector<CompareArc> CompareArcs(Reports& reports, const FunctionElement* base_entry,
                                    const FunctionElement* new_entry, bool callers, double scale) {
  const auto count = [callers](const FunctionElement* e) {
    if (e == nullptr) return std::size_t{0};
    return static_cast<std::size_t>(callers ? e->num_parents : e->num_kids);
  };
  // Room for the larger side's arcs: the other side's are mostly of the
  // same names, and a name only it has grows the list.
  std::vector<CompareArc> arcs;
  arcs.reserve(std::max(count(base_entry), count(new_entry)));
  ++reports.scratch.round;
  GatherArcs(reports.base, reports.numbers, base_entry, false, callers, scale, arcs,
             reports.scratch);
  GatherArcs(reports.now, reports.numbers, new_entry, true, callers, 1.0, arcs, reports.scratch);
  return arcs;
}

// new - base of two times, blank as 0, rounded (see Rounded).
double Difference(double now, double base) {
  // Equal times differ by nothing, even where both are too large to hold
  // (infinite: their difference would be NaN).
  if (Seconds(now) == Seconds(base)) return 0;
  return Rounded(Seconds(now) - Seconds(base));
}

bool SameSeconds(double a, double b) { return IsAbsent(a) ? IsAbsent(b) : a == b; }

FunctionComparison Record(Reports& reports, const FunctionElement* base_entry,
                          const FunctionElement* new_entry, bool ambiguous, double scale) {
  FunctionComparison record;
  record.name = MatchView((base_entry != nullptr ? base_entry : new_entry)->name);
  record.base_entry = base_entry;
  record.new_entry = new_entry;
  if (base_entry != nullptr) record.base = SideOf(*base_entry, scale);
  if (new_entry != nullptr) record.now = SideOf(*new_entry, 1.0);
  if (ambiguous) {
    record.status = CompareStatus::kAmbiguous;
  } else if (base_entry == nullptr) {
    record.status = CompareStatus::kNew;
  } else if (new_entry == nullptr) {
    record.status = CompareStatus::kGone;
  } else {
    const CompareSide& b = record.base;
    const CompareSide& n = record.now;
    record.delta_self_seconds = Difference(n.self_seconds, b.self_seconds);
    record.delta_children_seconds = Difference(n.children_seconds, b.children_seconds);
    record.delta_calls = Calls(n.calls) - Calls(b.calls);
    const bool same = SameSeconds(b.self_seconds, n.self_seconds) &&
                      SameSeconds(b.children_seconds, n.children_seconds) && b.calls == n.calls &&
                      b.recursive_calls == n.recursive_calls;
    record.status = same ? CompareStatus::kSame : CompareStatus::kChanged;
  }
  record.parents = CompareArcs(reports, base_entry, new_entry, true, scale);
  record.children = CompareArcs(reports, base_entry, new_entry, false, scale);
  return record;
}

// The names of a report's table, as matched, in [begin, begin + count): the
// table's entries lie in registration order, so a position reaches its
// entry without walking the chain.
void MatchNamesIn(const CallGraph& graph, Range range, std::vector<MatchedName>& names) {
  for (std::size_t k = range.begin; k < range.begin + range.count; ++k) {
    MatchedName& matched = names[k];
    matched.name = MatchView(graph.names.entries[k].name, matched.whole);
    if (!matched.whole) matched.hash = std::hash<std::string_view>{}(matched.name);
  }
}

// Whether `e` is one of the functions of its report that take part: an
// entry of its own, the first of its index, no whole cycle.
bool IsCompared(const CallGraph& graph, const FunctionElement& e) {
  return e.primary_read && !e.cycle_whole && IsFirstEntry(graph, e);
}

// A stretch of a report's function list, walked by one thread: from its
// start up to the next stretch's start or the list's end.
struct Stretch {
  const FunctionElement* start = nullptr;
  std::vector<const FunctionElement*> entries;  // the compared ones in it, in order
  std::size_t next = SIZE_MAX;                  // the stretch after it; SIZE_MAX at the end
};

// A report's function list cut into up to `count` stretches to be walked at
// once: at its first element and at the entries of indices spread over the
// name table (each index's own entry is an element of the list; gprof
// lists its entries in the order of their indices, so the stretches are
// about even, and in any other order still each element is in one). By
// address, so that a walk knows a start when it meets one.
std::vector<Stretch> StretchesOf(const CallGraph& graph, std::size_t count) {
  std::vector<const FunctionElement*> starts;
  if (graph.first == nullptr) return {};
  starts.push_back(graph.first);
  const std::size_t limit = DenseIndexLimit(graph.names);
  for (std::size_t k = 1; k < count; ++k) {
    for (std::size_t index = limit * k / count; index < limit * (k + 1) / count; ++index) {
      // EntryOf gives a pointer (call_graph.h); cppcheck, not told of its
      // declaration in one of the two builds, takes it for an int.
      // cppcheck-suppress AssignmentIntegerToAddress
      if (const FunctionElement* const e = EntryOf(graph, static_cast<std::int32_t>(index))) {
        starts.push_back(e);
        break;
      }
    }
  }
  std::sort(starts.begin(), starts.end(), std::less<>());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  std::vector<Stretch> stretches(starts.size());
  for (std::size_t k = 0; k < starts.size(); ++k) stretches[k].start = starts[k];
  return stretches;
}

// Walks stretch `k` of `stretches` (StretchesOf): its compared entries, and
// which stretch comes after it.
void WalkStretch(const CallGraph& graph, std::vector<Stretch>& stretches, std::size_t k) {
  Stretch& stretch = stretches[k];
  const auto start_of = [&stretches](const FunctionElement* e) {
    const auto at = std::lower_bound(
        stretches.begin(), stretches.end(), e,
        [](const Stretch& s, const FunctionElement* x) { return std::less<>()(s.start, x); });
    return at != stretches.end() && at->start == e
               ? static_cast<std::size_t>(at - stretches.begin())
               : SIZE_MAX;
  };
  for (const FunctionElement* e = stretch.start; e != nullptr; e = e->next) {
    if (e != stretch.start && stretches.size() > 1) {
      const std::size_t next = start_of(e);
      if (next != SIZE_MAX) {
        stretch.next = next;
        return;
      }
    }
    if (IsCompared(graph, *e)) stretch.entries.push_back(e);
  }
}

// The compared entries of the walked `stretches`, in list order: from the
// stretch of the list's first element, each followed by the one its walk
// ran into.
std::vector<const FunctionElement*> JoinStretches(const CallGraph& graph,
                                                  std::vector<Stretch>& stretches) {
  std::vector<const FunctionElement*> entries;
  std::size_t count = 0;
  for (const Stretch& stretch : stretches) count += stretch.entries.size();
  entries.reserve(count);
  std::size_t k = 0;
  while (k < stretches.size() && stretches[k].start != graph.first) ++k;
  for (std::size_t steps = 0; k < stretches.size() && steps < stretches.size(); ++steps) {
    entries.insert(entries.end(), stretches[k].entries.begin(), stretches[k].entries.end());
    std::vector<const FunctionElement*>().swap(stretches[k].entries);
    k = stretches[k].next;
  }
  return entries;
}

// Both reports' parts at once: each function list walked in stretches,
// beside the names of both tables in ranges.
void WalkBoth(const CallGraph& base, ReportParts& base_parts, const CallGraph& now,
              ReportParts& new_parts, const Steps& steps) {
  base_parts.names.resize(NameCount(base.names));
  new_parts.names.resize(NameCount(now.names));
  struct NameTask {
    const CallGraph* graph;
    std::vector<MatchedName>* names;
    Range range;
  };
  std::vector<NameTask> name_tasks;
  for (const auto& [graph, parts] : {std::pair{&base, &base_parts}, std::pair{&now, &new_parts}}) {
    for (const Range range : RangesOf(parts->names.size(), steps.threads, steps.least_range)) {
      name_tasks.push_back({graph, &parts->names, range});
    }
  }
  const auto stretches_of = [&steps](const CallGraph& graph) {
    return StretchesOf(graph,
                       RangesOf(NameCount(graph.names), steps.threads, steps.least_range).size());
  };
  std::vector<Stretch> base_stretches = stretches_of(base);
  std::vector<Stretch> new_stretches = stretches_of(now);
  const std::size_t walks = base_stretches.size() + new_stretches.size();
  RunTasks(walks + name_tasks.size(), steps.threads, [&](std::size_t task) {
    if (task < base_stretches.size()) {
      WalkStretch(base, base_stretches, task);
    } else if (task < walks) {
      WalkStretch(now, new_stretches, task - base_stretches.size());
    } else {
      const NameTask& names = name_tasks[task - walks];
      MatchNamesIn(*names.graph, names.range, *names.names);
    }
  });
  base_parts.entries = JoinStretches(base, base_stretches);
  new_parts.entries = JoinStretches(now, new_stretches);
}

// The entries of one record of the comparison.
struct RecordOf {
  const FunctionElement* base_entry;
  const FunctionElement* new_entry;
  bool ambiguous;
};

// The records [begin, end) of `records` into `result.functions`, with a
// scratch of its own; false when `cancel` stopped it.
bool MakeRecordRange(const std::vector<RecordOf>& records, std::size_t begin, std::size_t end,
                     const ReportNames& base, const ReportNames& now, const NameNumbers& numbers,
                     Comparison& result, const std::atomic<bool>* cancel) {
  ArcScratch scratch;
  scratch.stamp.assign(numbers.names.size(), 0);
  scratch.at.assign(numbers.names.size(), 0);
  Reports reports{base, now, numbers, scratch};
  for (std::size_t k = begin; k < end; ++k) {
    if ((k - begin) % 4096 == 0 && Cancelled(cancel)) return false;
    const RecordOf& of = records[k];
    result.functions[k] =
        Record(reports, of.base_entry, of.new_entry, of.ambiguous, result.base_scale);
  }
  return true;
}

// The records to a thread by the cores are at least this many: fewer are
// made on one.
constexpr std::size_t kLeastRecordsPerThread = 4096;
constexpr int kMostRecordThreads = 8;

// Every record into `result.functions` (sized for them), in ranges made at
// once on up to `asked` threads (0: by the cores, at most
// kMostRecordThreads): each record depends on its entries alone, so the
// result is the one a single pass makes. false when `cancel` stopped it; a
// std::bad_alloc on any thread is thrown here.
bool MakeRecords(const std::vector<RecordOf>& records, const ReportNames& base,
                 const ReportNames& now, const NameNumbers& numbers, Comparison& result,
                 const std::atomic<bool>* cancel, int asked) {
  std::size_t threads = asked > 0 ? static_cast<std::size_t>(asked)
                                  : std::min({static_cast<std::size_t>(UsableCores()),
                                              static_cast<std::size_t>(kMostRecordThreads),
                                              records.size() / kLeastRecordsPerThread});
  threads = std::clamp<std::size_t>(threads, 1, std::max<std::size_t>(records.size(), 1));
  const std::size_t share = (records.size() + threads - 1) / std::max<std::size_t>(threads, 1);
  std::vector<char> finished(threads, 0);
  AtOnce(threads, [&](std::size_t t) {
    const std::size_t begin = std::min(records.size(), t * share);
    const std::size_t end = std::min(records.size(), begin + share);
    finished[t] = MakeRecordRange(records, begin, end, base, now, numbers, result, cancel);
  });
  return std::all_of(finished.begin(), finished.end(), [](char done) { return done != 0; });
}

// By the cores: ranges of 8,192 names or more, shards from 32,768 names.
Steps StepsFor(int asked) {
  if (asked > 0) return {static_cast<std::size_t>(asked), 1, 0};
  return {std::min(static_cast<std::size_t>(std::max(UsableCores(), 1)),
                   static_cast<std::size_t>(kMostRecordThreads)),
          8192, 32768};
}

double Magnitude(double value) { return IsAbsent(value) ? 0.0 : std::fabs(value); }

// The size of the change `sort` orders by; for a function with one side, the
// size of that side's figure.
double SortSize(const FunctionComparison& f, CompareSort sort) {
  const bool both =
      f.base_entry != nullptr && f.new_entry != nullptr && f.status != CompareStatus::kAmbiguous;
  const CompareSide& one = f.base_entry != nullptr ? f.base : f.now;
  switch (sort) {
    case CompareSort::kSelf:
      return both ? Magnitude(f.delta_self_seconds) : Magnitude(one.self_seconds);
    case CompareSort::kTime:
      return both ? Magnitude(DeltaTotalSeconds(f))
                  : Magnitude(Seconds(one.self_seconds) + Seconds(one.children_seconds));
    case CompareSort::kCalls:
      return static_cast<double>(both ? std::llabs(f.delta_calls) : Calls(one.calls));
    case CompareSort::kFaster:
      if (both) return -Seconds(f.delta_self_seconds);
      return f.base_entry != nullptr ? Seconds(one.self_seconds) : -Seconds(one.self_seconds);
    case CompareSort::kName: break;
  }
  return 0;
}

// The records of a comparison made ready on a thread of its own while the
// names are numbered and matched: value-initialising tens of MB of fresh
// memory is a page fault every 4 KB. Room is made for every entry of both
// reports (memory not touched costs none) and a record for each of base's,
// which all have one; the new report's unmatched ones are added after.
class RecordsSizing {
 public:
  RecordsSizing(std::vector<FunctionComparison>& functions, std::size_t base_count,
                std::size_t new_count, bool on_thread)
      : functions_(functions) {
    const auto size = [this, base_count, new_count] {
      try {
        functions_.reserve(base_count + new_count);
        functions_.resize(base_count);
      } catch (...) {
        failure_ = std::current_exception();
      }
    };
    if (on_thread) {
      try {
        thread_ = std::thread(size);
        return;
      } catch (const std::system_error&) {
        // Sized here, then.
      }
    }
    size();
  }
  ~RecordsSizing() { Join(); }
  RecordsSizing(const RecordsSizing&) = delete;
  RecordsSizing& operator=(const RecordsSizing&) = delete;

  // Waits for the sizing; the functions are this thread's again.
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

  // Join, then the records `count` in all; a std::bad_alloc of the sizing
  // is thrown here.
  void Resize(std::size_t count) {
    Join();
    if (failure_) std::rethrow_exception(failure_);
    functions_.resize(count);
  }

 private:
  std::vector<FunctionComparison>& functions_;
  std::thread thread_;
  std::exception_ptr failure_;
};

}  // namespace

std::string_view MatchName(std::string_view name) { return MatchView(name); }

Comparison CompareGraphs(const CallGraph& base, const CallGraph& now,
                         const CompareOptions& options) {
  Comparison result;
  result.base_graph = &base;
  result.new_graph = &now;
  // Each report's entries and names are walked at once: the walks are long
  // chains of pointers through memory and the names are long, and the
  // numbering after them is the one part that needs both.
  const Steps steps = StepsFor(options.threads);
  ReportParts base_parts;
  ReportParts new_parts;
  WalkBoth(base, base_parts, now, new_parts, steps);
  const std::vector<const FunctionElement*>& base_entries = base_parts.entries;
  const std::vector<const FunctionElement*>& new_entries = new_parts.entries;
  RecordsSizing sizing(result.functions, base_entries.size(), new_entries.size(),
                       steps.threads >= 2);
  result.base_total_seconds = TotalSelfSeconds(base_entries);
  result.new_total_seconds = TotalSelfSeconds(new_entries);
  // No factor makes an infinite total equal to another: unscaled then.
  if (options.normalize && result.base_total_seconds > 0 && result.new_total_seconds > 0 &&
      std::isfinite(result.base_total_seconds) && std::isfinite(result.new_total_seconds)) {
    result.base_scale = result.new_total_seconds / result.base_total_seconds;
  }
  result.base_sample_seconds = base.figures.sample_seconds;
  result.new_sample_seconds = now.figures.sample_seconds;
  const double period =
      std::max(Seconds(result.base_sample_seconds), Seconds(result.new_sample_seconds));
  result.noise_seconds = 2 * period;

  // Every name numbered, those of the name tables (the arcs) and those of
  // the entries (which a malformed report may give otherwise).
  NameNumbers numbers;
  ReportNames base_report{base, {}};
  ReportNames new_report{now, {}};
  NumberNames(BothNames{base_parts.names, new_parts.names}, steps, numbers, base_report.number,
              new_report.number);
  std::vector<MatchedName>().swap(base_parts.names);
  std::vector<MatchedName>().swap(new_parts.names);
  // An entry's name is that of its index in the name table but in a
  // malformed report; it is numbered apart only then. Which are is found on
  // threads (the names compared are long); those are numbered here after,
  // in the order one pass would number them.
  std::vector<std::int32_t> base_numbers(base_entries.size());
  std::vector<std::int32_t> new_numbers(new_entries.size());
  struct EntryTask {
    const ReportNames* report;
    const std::vector<const FunctionElement*>* entries;
    std::vector<std::int32_t>* numbered;
    Range range;
  };
  std::vector<EntryTask> entry_tasks;
  for (const EntryTask of : {EntryTask{&base_report, &base_entries, &base_numbers, {}},
                             EntryTask{&new_report, &new_entries, &new_numbers, {}}}) {
    for (const Range range : RangesOf(of.entries->size(), steps.threads, steps.least_range)) {
      EntryTask task = of;
      task.range = range;
      entry_tasks.push_back(task);
    }
  }
  RunTasks(entry_tasks.size(), steps.threads, [&](std::size_t t) {
    const EntryTask& task = entry_tasks[t];
    for (std::size_t k = task.range.begin; k < task.range.begin + task.range.count; ++k) {
      const FunctionElement* e = (*task.entries)[k];
      const std::int32_t number = ArcNumber(*task.report, e->index);
      const bool same =
          number >= 0 && numbers.names[static_cast<std::size_t>(number)] == MatchView(e->name);
      (*task.numbered)[k] = same ? number : -1;
    }
  });
  for (const auto& [entries, numbered] :
       {std::pair{&base_entries, &base_numbers}, std::pair{&new_entries, &new_numbers}}) {
    for (std::size_t k = 0; k < entries->size(); ++k) {
      if ((*numbered)[k] < 0) (*numbered)[k] = Number(numbers, MatchView((*entries)[k]->name));
    }
  }
  const NameGroups base_names = GroupByName(base_numbers, numbers.names.size());
  const NameGroups new_names = GroupByName(new_numbers, numbers.names.size());

  std::vector<std::int32_t> base_partner(base_entries.size(), kUndecided);
  std::vector<std::int32_t> new_partner(new_entries.size(), kUndecided);
  const std::vector<std::int32_t> base_at = EntryPositions(base, base_entries, steps);
  const std::vector<std::int32_t> new_at = EntryPositions(now, new_entries, steps);
  const Side base_side{base_report, base_entries, base_at, base_partner, true};
  const Side new_side{new_report, new_entries, new_at, new_partner, false};
  const std::atomic<bool>* cancel = options.cancel;
  const auto stop = [&result, &sizing] {
    sizing.Join();
    result.functions.clear();
    result.cancelled = true;
    return std::move(result);
  };
  for (std::size_t i = 0; i < base_entries.size(); ++i) {
    if (i % 4096 == 0 && Cancelled(cancel)) return stop();
    if (base_partner[i] != kUndecided) continue;
    const std::int32_t number = base_numbers[i];
    const auto n = static_cast<std::size_t>(number);
    if (new_names.count[n] == 0) {
      for (std::int32_t p : Members(base_names, number)) {
        base_partner[static_cast<std::size_t>(p)] = kUnmatched;
      }
    } else if (base_names.count[n] == 1 && new_names.count[n] == 1) {
      base_partner[i] = new_names.first[n];
      new_partner[static_cast<std::size_t>(new_names.first[n])] = static_cast<std::int32_t>(i);
    } else {
      MatchGroup(base_side, Members(base_names, number), new_side, Members(new_names, number),
                 false);
    }
  }
  if (!MatchAmbiguousByPairs(base_side, base_names, new_side, new_names, cancel)) return stop();

  // Which entries each record is of: base's in its order, then the new
  // report's unmatched ones in its order.
  std::vector<RecordOf> records;
  records.reserve(base_entries.size() + new_entries.size() / 8);
  for (std::size_t i = 0; i < base_entries.size(); ++i) {
    const std::int32_t partner = base_partner[i];
    const FunctionElement* other =
        partner >= 0 ? new_entries[static_cast<std::size_t>(partner)] : nullptr;
    records.push_back({base_entries[i], other, partner == kAmbiguousMark});
  }
  for (std::size_t j = 0; j < new_entries.size(); ++j) {
    const std::int32_t partner = new_partner[j];
    if (partner < 0) records.push_back({nullptr, new_entries[j], partner == kAmbiguousMark});
  }
  sizing.Resize(records.size());
  if (!MakeRecords(records, base_report, new_report, numbers, result, cancel, options.threads)) {
    return stop();
  }
  return result;
}

bool WithinNoise(const Comparison& comparison, double seconds) {
  return !IsAbsent(seconds) && std::fabs(seconds) <= comparison.noise_seconds;
}

double DeltaTotalSeconds(const FunctionComparison& function) {
  if (IsAbsent(function.delta_self_seconds)) return kAbsent;
  return function.delta_self_seconds + function.delta_children_seconds;
}

bool ComesBefore(const FunctionComparison& a, const FunctionComparison& b, CompareSort sort) {
  if (sort != CompareSort::kName) {
    const double size_a = SortSize(a, sort);
    const double size_b = SortSize(b, sort);
    if (size_a != size_b) return size_a > size_b;
  }
  return a.name < b.name;
}

void SortFunctions(std::vector<FunctionComparison>& functions, CompareSort sort) {
  std::stable_sort(functions.begin(), functions.end(),
                   [sort](const FunctionComparison& a, const FunctionComparison& b) {
                     return ComesBefore(a, b, sort);
                   });
}

double ChangeSize(const FunctionComparison& function, CompareSort sort) {
  return SortSize(function, sort);
}
