#include "comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace {

// A function's figure for the sums and deltas: a blank one is 0.
double Seconds(double value) { return IsAbsent(value) ? 0.0 : value; }
std::int64_t Calls(std::int64_t value) { return value == kNoCount ? 0 : value; }

bool IsWholeCycleName(std::string_view name) {
  bool whole = false;
  CycleOfName(name, whole);
  return whole;
}

std::string_view MatchView(std::string_view name) {
  bool whole = false;
  if (CycleOfName(name, whole) == 0 || whole) return name;
  return name.substr(0, name.rfind(" <cycle "));
}

// The functions of a report that take part: entries of their own, first of
// their index, no whole cycles.
std::vector<const FunctionElement*> ComparedEntries(const CallGraph& graph) {
  std::vector<const FunctionElement*> entries;
  for (const FunctionElement* e = graph.first; e != nullptr; e = e->next) {
    if (e->primary_read && !e->cycle_whole && IsFirstEntry(graph, *e)) entries.push_back(e);
  }
  return entries;
}

double TotalSelfSeconds(const std::vector<const FunctionElement*>& entries) {
  double total = 0;
  for (const FunctionElement* e : entries) total += Seconds(e->self_seconds);
  return total;
}

// The functions of one report by MatchName: each name's first position in
// the entries, and for each position the next one of the same name.
struct NameGroups {
  struct Group {
    std::int32_t first = -1;
    std::int32_t last = -1;
    std::int32_t count = 0;
  };
  std::unordered_map<std::string_view, Group> groups;
  std::vector<std::int32_t> next;  // by position; -1 after the last of a name
};

NameGroups GroupByName(const std::vector<const FunctionElement*>& entries) {
  NameGroups result;
  result.groups.reserve(entries.size());
  result.next.assign(entries.size(), -1);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto position = static_cast<std::int32_t>(i);
    NameGroups::Group& group = result.groups[MatchView(entries[i]->name)];
    if (group.count == 0) {
      group.first = position;
    } else {
      result.next[static_cast<std::size_t>(group.last)] = position;
    }
    group.last = position;
    ++group.count;
  }
  return result;
}

std::vector<std::int32_t> Members(const NameGroups& names, const NameGroups::Group& group) {
  std::vector<std::int32_t> members;
  for (std::int32_t p = group.first; p != -1; p = names.next[static_cast<std::size_t>(p)]) {
    members.push_back(p);
  }
  return members;
}

// What each function of a report became: the position of its partner in the
// other report, or one of these.
constexpr std::int32_t kUnmatched = -1;  // new or gone
constexpr std::int32_t kAmbiguousMark = -2;
constexpr std::int32_t kUndecided = -3;

// The set of the names of an entry's callers (or callees), sorted, one per
// line: what tells functions of one name apart.
std::string NeighbourNames(const CallGraph& graph, const FunctionElement& e, bool callers) {
  const std::int32_t count = callers ? e.num_parents : e.num_kids;
  std::vector<std::string_view> names;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const std::string_view name = NameOf(graph, callers ? e.parents[at] : e.kids[at]);
    if (!IsWholeCycleName(name)) names.push_back(MatchView(name));
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  std::string key;
  for (std::string_view name : names) {
    key.append(name);
    key.push_back('\n');
  }
  return key;
}

struct Side {
  const CallGraph& graph;
  const std::vector<const FunctionElement*>& entries;
  std::vector<std::int32_t>& partner;
};

// Pairs the functions of one name that `base` and `now` both hold more than
// once (or one of them does): by their callers' names, then by their
// callees' names, then the last one left on each side; the rest are
// ambiguous, or new or gone when the other side has none left.
void MatchGroup(Side base, std::vector<std::int32_t> base_members, Side now,
                std::vector<std::int32_t> new_members) {
  for (const bool callers : {true, false}) {
    if (base_members.empty() || new_members.empty()) break;
    // For each key, the members of each side that have it.
    std::map<std::string, std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>> keys;
    for (std::int32_t p : base_members) {
      keys[NeighbourNames(base.graph, *base.entries[static_cast<std::size_t>(p)], callers)]
          .first.push_back(p);
    }
    for (std::int32_t p : new_members) {
      keys[NeighbourNames(now.graph, *now.entries[static_cast<std::size_t>(p)], callers)]
          .second.push_back(p);
    }
    for (const auto& [key, sides] : keys) {
      if (sides.first.size() != 1 || sides.second.size() != 1) continue;
      base.partner[static_cast<std::size_t>(sides.first[0])] = sides.second[0];
      now.partner[static_cast<std::size_t>(sides.second[0])] = sides.first[0];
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
    return;
  }
  const std::int32_t rest =
      base_members.empty() || new_members.empty() ? kUnmatched : kAmbiguousMark;
  for (std::int32_t p : base_members) base.partner[static_cast<std::size_t>(p)] = rest;
  for (std::int32_t p : new_members) now.partner[static_cast<std::size_t>(p)] = rest;
}

CompareSide SideOf(const FunctionElement& e, double scale) {
  CompareSide side;
  side.index = e.index;
  side.self_seconds = e.self_seconds * scale;
  side.children_seconds = e.children_seconds * scale;
  side.calls = e.calls;
  side.recursive_calls = e.recursive_calls;
  return side;
}

// The time gprof propagated along an arc; absent when it left both blank.
double ArcSeconds(const ArcFigures& figures) {
  if (IsAbsent(figures.self_seconds) && IsAbsent(figures.children_seconds)) return kAbsent;
  return Seconds(figures.self_seconds) + Seconds(figures.children_seconds);
}

double AddSeconds(double sum, double value) {
  if (IsAbsent(value)) return sum;
  return IsAbsent(sum) ? value : sum + value;
}

std::int64_t AddCalls(std::int64_t sum, std::int64_t value) {
  if (value == kNoCount) return sum;
  return sum == kNoCount ? value : sum + value;
}

// One arc of one side, before the arcs of a name are added up.
struct ArcItem {
  std::string_view name;
  bool is_new;
  std::uint32_t order;  // position among its side's arcs
  std::int64_t calls;
  double seconds;
};

void GatherArcs(const CallGraph& graph, const FunctionElement* e, bool is_new, bool callers,
                double scale, std::vector<ArcItem>& items) {
  if (e == nullptr) return;
  const std::int32_t count = callers ? e->num_parents : e->num_kids;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    const std::string_view name = NameOf(graph, callers ? e->parents[at] : e->kids[at]);
    if (IsWholeCycleName(name)) continue;
    const ArcFigures& figures = callers ? ParentFigures(*e, i) : KidFigures(*e, i);
    items.push_back({MatchView(name), is_new, static_cast<std::uint32_t>(i),
                     callers ? e->parent_calls[at] : e->kid_calls[at],
                     ArcSeconds(figures) * scale});
  }
}

std::vector<CompareArc> CompareArcs(const CallGraph& base, const FunctionElement* base_entry,
                                    const CallGraph& now, const FunctionElement* new_entry,
                                    bool callers, double scale) {
  std::vector<ArcItem> items;
  GatherArcs(base, base_entry, false, callers, scale, items);
  GatherArcs(now, new_entry, true, callers, 1.0, items);
  std::sort(items.begin(), items.end(), [](const ArcItem& a, const ArcItem& b) {
    if (a.name != b.name) return a.name < b.name;
    if (a.is_new != b.is_new) return !a.is_new;
    return a.order < b.order;
  });
  // Each name's arc with the position it takes: its first base arc's, or
  // past all base arcs, its first new arc's.
  std::vector<std::pair<std::uint64_t, CompareArc>> merged;
  for (std::size_t i = 0; i < items.size();) {
    CompareArc arc;
    arc.name = std::string(items[i].name);
    const std::uint64_t place =
        items[i].is_new ? (std::uint64_t{1} << 32) + items[i].order : items[i].order;
    std::size_t j = i;
    for (; j < items.size() && items[j].name == items[i].name; ++j) {
      if (items[j].is_new) {
        arc.new_calls = AddCalls(arc.new_calls, items[j].calls);
        arc.new_seconds = AddSeconds(arc.new_seconds, items[j].seconds);
      } else {
        arc.base_calls = AddCalls(arc.base_calls, items[j].calls);
        arc.base_seconds = AddSeconds(arc.base_seconds, items[j].seconds);
      }
    }
    merged.emplace_back(place, std::move(arc));
    i = j;
  }
  std::sort(merged.begin(), merged.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<CompareArc> arcs;
  arcs.reserve(merged.size());
  for (auto& [place, arc] : merged) arcs.push_back(std::move(arc));
  return arcs;
}

// new - base of two times, blank as 0, rounded to the nanosecond: the
// reports print hundredths, and 0.69 - 0.28 is 0.41000000000000003 in
// binary. Rounding leaves larger values alone, where it would lose digits.
double Difference(double now, double base) {
  const double difference = Seconds(now) - Seconds(base);
  if (!(std::fabs(difference) < 1e6)) return difference;
  return std::round(difference * 1e9) / 1e9;
}

bool SameSeconds(double a, double b) { return IsAbsent(a) ? IsAbsent(b) : a == b; }

FunctionComparison Record(const CallGraph& base, const FunctionElement* base_entry,
                          const CallGraph& now, const FunctionElement* new_entry, bool ambiguous,
                          double scale) {
  FunctionComparison record;
  record.name = std::string(MatchView((base_entry != nullptr ? base_entry : new_entry)->name));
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
  record.parents = CompareArcs(base, base_entry, now, new_entry, true, scale);
  record.children = CompareArcs(base, base_entry, now, new_entry, false, scale);
  return record;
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
    case CompareSort::kName: break;
  }
  return 0;
}

}  // namespace

std::string MatchName(const std::string& name) { return std::string(MatchView(name)); }

Comparison CompareGraphs(const CallGraph& base, const CallGraph& now,
                         const CompareOptions& options) {
  Comparison result;
  result.base_graph = &base;
  result.new_graph = &now;
  const std::vector<const FunctionElement*> base_entries = ComparedEntries(base);
  const std::vector<const FunctionElement*> new_entries = ComparedEntries(now);
  result.base_total_seconds = TotalSelfSeconds(base_entries);
  result.new_total_seconds = TotalSelfSeconds(new_entries);
  if (options.normalize && result.base_total_seconds > 0 && result.new_total_seconds > 0) {
    result.base_scale = result.new_total_seconds / result.base_total_seconds;
  }
  result.base_sample_seconds = base.figures.sample_seconds;
  result.new_sample_seconds = now.figures.sample_seconds;
  const double period =
      std::max(Seconds(result.base_sample_seconds), Seconds(result.new_sample_seconds));
  result.noise_seconds = 2 * period;

  const NameGroups base_names = GroupByName(base_entries);
  const NameGroups new_names = GroupByName(new_entries);
  std::vector<std::int32_t> base_partner(base_entries.size(), kUndecided);
  std::vector<std::int32_t> new_partner(new_entries.size(), kUndecided);
  for (std::size_t i = 0; i < base_entries.size(); ++i) {
    if (base_partner[i] != kUndecided) continue;
    const NameGroups::Group& group = base_names.groups.at(MatchView(base_entries[i]->name));
    const auto found = new_names.groups.find(MatchView(base_entries[i]->name));
    if (found == new_names.groups.end()) {
      for (std::int32_t p : Members(base_names, group)) {
        base_partner[static_cast<std::size_t>(p)] = kUnmatched;
      }
    } else if (group.count == 1 && found->second.count == 1) {
      base_partner[i] = found->second.first;
      new_partner[static_cast<std::size_t>(found->second.first)] = static_cast<std::int32_t>(i);
    } else {
      MatchGroup({base, base_entries, base_partner}, Members(base_names, group),
                 {now, new_entries, new_partner}, Members(new_names, found->second));
    }
  }

  result.functions.reserve(base_entries.size() + new_entries.size() / 8);
  const double scale = result.base_scale;
  for (std::size_t i = 0; i < base_entries.size(); ++i) {
    const std::int32_t partner = base_partner[i];
    const FunctionElement* other =
        partner >= 0 ? new_entries[static_cast<std::size_t>(partner)] : nullptr;
    result.functions.push_back(
        Record(base, base_entries[i], now, other, partner == kAmbiguousMark, scale));
  }
  for (std::size_t j = 0; j < new_entries.size(); ++j) {
    const std::int32_t partner = new_partner[j];
    if (partner >= 0) continue;
    result.functions.push_back(
        Record(base, nullptr, now, new_entries[j], partner == kAmbiguousMark, scale));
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
