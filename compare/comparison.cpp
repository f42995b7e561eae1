#include "comparison.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// The names of a report's name table as they are matched, by position (see
// PositionOf): worked out once per name, not once per arc naming it.
struct ReportNames {
  const CallGraph& graph;
  std::vector<std::string_view> match;  // MatchView of each name
  std::vector<bool> whole;              // whether it is a "<cycle N as a whole>"
};

ReportNames NamesOf(const CallGraph& graph) {
  ReportNames names{graph, {}, {}};
  names.match.reserve(NameCount(graph.names));
  names.whole.reserve(NameCount(graph.names));
  for (const NameElement* n = FirstName(graph.names); n != nullptr; n = n->next) {
    names.match.push_back(MatchView(n->name));
    names.whole.push_back(IsWholeCycleName(n->name));
  }
  return names;
}

// The matched name of `index`, or false for a whole cycle (or an index with
// no name, which a read report does not have).
bool ArcName(const ReportNames& names, std::int32_t index, std::string_view& name) {
  const std::int32_t position = PositionOf(names.graph.names, index);
  if (position == kNoPosition) return false;
  const auto at = static_cast<std::size_t>(position);
  if (names.whole[at]) return false;
  name = names.match[at];
  return true;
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
  std::vector<std::int32_t> next;      // by position; -1 after the last of a name
  std::vector<std::string_view> name;  // by position: the name matched by
  std::vector<const Group*> group;     // by position: its name's group
};

NameGroups GroupByName(const std::vector<const FunctionElement*>& entries) {
  NameGroups result;
  result.groups.reserve(entries.size());
  result.next.assign(entries.size(), -1);
  result.name.reserve(entries.size());
  result.group.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto position = static_cast<std::int32_t>(i);
    result.name.push_back(MatchView(entries[i]->name));
    NameGroups::Group& group = result.groups[result.name.back()];
    result.group.push_back(&group);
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
std::string NeighbourNames(const ReportNames& report, const FunctionElement& e, bool callers) {
  const std::int32_t count = callers ? e.num_parents : e.num_kids;
  std::vector<std::string_view> names;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    std::string_view name;
    if (ArcName(report, callers ? e.parents[at] : e.kids[at], name)) names.push_back(name);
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
  const ReportNames& names;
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
      keys[NeighbourNames(base.names, *base.entries[static_cast<std::size_t>(p)], callers)]
          .first.push_back(p);
    }
    for (std::int32_t p : new_members) {
      keys[NeighbourNames(now.names, *now.entries[static_cast<std::size_t>(p)], callers)]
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

// Counts add up to at most the largest one held, as the reader's do: a
// report may print counts near 2^63, and two of them must not wrap around.
std::int64_t AddCalls(std::int64_t sum, std::int64_t value) {
  if (value == kNoCount) return sum;
  if (sum == kNoCount) return value;
  return value > INT64_MAX - sum ? INT64_MAX : sum + value;
}

// Where a function's arcs are gathered by name. A function of many arcs
// finds a name's arc by `at`; one of a few, where that would cost more than
// it saves, by looking through them.
struct ArcScratch {
  std::unordered_map<std::string_view, std::size_t> at;
};
constexpr std::size_t kArcsLookedThrough = 16;

// Adds the arcs of one side of `e` to `arcs`, each to the arc of its name,
// made at the end when the name is not there yet.
void GatherArcs(const ReportNames& names, const FunctionElement* e, bool is_new, bool callers,
                double scale, std::vector<CompareArc>& arcs, ArcScratch& scratch, bool by_map) {
  if (e == nullptr) return;
  const std::int32_t count = callers ? e->num_parents : e->num_kids;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    std::string_view name;
    if (!ArcName(names, callers ? e->parents[at] : e->kids[at], name)) continue;
    std::size_t position = arcs.size();
    if (by_map) {
      position = scratch.at.emplace(name, arcs.size()).first->second;
    } else {
      const auto found = std::find_if(arcs.begin(), arcs.end(), [name](const CompareArc& arc) {
        // One name of one report is one view.
        return arc.name.data() == name.data() || arc.name == name;
      });
      position = static_cast<std::size_t>(found - arcs.begin());
    }
    if (position == arcs.size()) {
      arcs.emplace_back();
      arcs.back().name = name;
    }
    CompareArc& arc = arcs[position];
    const std::int64_t calls = callers ? e->parent_calls[at] : e->kid_calls[at];
    const double seconds = ArcSeconds(callers ? ParentFigures(*e, i) : KidFigures(*e, i)) * scale;
    std::int64_t& arc_calls = is_new ? arc.new_calls : arc.base_calls;
    double& arc_seconds = is_new ? arc.new_seconds : arc.base_seconds;
    arc_calls = AddCalls(arc_calls, calls);
    arc_seconds = AddSeconds(arc_seconds, seconds);
  }
}

// The callers (or callees) of a function by name: the base entry's in its
// order, then those only the new entry has, in its order.
std::vector<CompareArc> CompareArcs(const ReportNames& base, const FunctionElement* base_entry,
                                    const ReportNames& now, const FunctionElement* new_entry,
                                    bool callers, double scale, ArcScratch& scratch) {
  const auto count = [callers](const FunctionElement* e) {
    if (e == nullptr) return std::size_t{0};
    return static_cast<std::size_t>(callers ? e->num_parents : e->num_kids);
  };
  const std::size_t most = count(base_entry) + count(new_entry);
  std::vector<CompareArc> arcs;
  arcs.reserve(most);
  const bool by_map = most > kArcsLookedThrough;
  if (by_map) scratch.at.clear();
  GatherArcs(base, base_entry, false, callers, scale, arcs, scratch, by_map);
  GatherArcs(now, new_entry, true, callers, 1.0, arcs, scratch, by_map);
  return arcs;
}

// new - base of two times, blank as 0, rounded to the nanosecond: the
// reports print hundredths, and 0.69 - 0.28 is 0.41000000000000003 in
// binary. Rounding leaves larger values alone, where it would lose digits.
double Difference(double now, double base) {
  // Equal times differ by nothing, even where both are too large to hold
  // (infinite: their difference would be NaN).
  if (Seconds(now) == Seconds(base)) return 0;
  const double difference = Seconds(now) - Seconds(base);
  if (!(std::fabs(difference) < 1e6)) return difference;
  return std::round(difference * 1e9) / 1e9;
}

bool SameSeconds(double a, double b) { return IsAbsent(a) ? IsAbsent(b) : a == b; }

FunctionComparison Record(const ReportNames& base, const FunctionElement* base_entry,
                          const ReportNames& now, const FunctionElement* new_entry, bool ambiguous,
                          double scale, ArcScratch& scratch) {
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
  record.parents = CompareArcs(base, base_entry, now, new_entry, true, scale, scratch);
  record.children = CompareArcs(base, base_entry, now, new_entry, false, scale, scratch);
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

std::string_view MatchName(std::string_view name) { return MatchView(name); }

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

  const ReportNames base_report = NamesOf(base);
  const ReportNames new_report = NamesOf(now);
  const NameGroups base_names = GroupByName(base_entries);
  const NameGroups new_names = GroupByName(new_entries);
  std::vector<std::int32_t> base_partner(base_entries.size(), kUndecided);
  std::vector<std::int32_t> new_partner(new_entries.size(), kUndecided);
  for (std::size_t i = 0; i < base_entries.size(); ++i) {
    if (base_partner[i] != kUndecided) continue;
    const NameGroups::Group& group = *base_names.group[i];
    const auto found = new_names.groups.find(base_names.name[i]);
    if (found == new_names.groups.end()) {
      for (std::int32_t p : Members(base_names, group)) {
        base_partner[static_cast<std::size_t>(p)] = kUnmatched;
      }
    } else if (group.count == 1 && found->second.count == 1) {
      base_partner[i] = found->second.first;
      new_partner[static_cast<std::size_t>(found->second.first)] = static_cast<std::int32_t>(i);
    } else {
      MatchGroup({base_report, base_entries, base_partner}, Members(base_names, group),
                 {new_report, new_entries, new_partner}, Members(new_names, found->second));
    }
  }

  result.functions.reserve(base_entries.size() + new_entries.size() / 8);
  const double scale = result.base_scale;
  ArcScratch scratch;
  for (std::size_t i = 0; i < base_entries.size(); ++i) {
    const std::int32_t partner = base_partner[i];
    const FunctionElement* other =
        partner >= 0 ? new_entries[static_cast<std::size_t>(partner)] : nullptr;
    result.functions.push_back(Record(base_report, base_entries[i], new_report, other,
                                      partner == kAmbiguousMark, scale, scratch));
  }
  for (std::size_t j = 0; j < new_entries.size(); ++j) {
    const std::int32_t partner = new_partner[j];
    if (partner >= 0) continue;
    result.functions.push_back(Record(base_report, nullptr, new_report, new_entries[j],
                                      partner == kAmbiguousMark, scale, scratch));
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
