#include "report_generator.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// splitmix64: small, fast and the same everywhere, unlike the distributions
// of <random>, whose output differs between standard libraries.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, bound), bound > 0.
  std::uint64_t Below(std::uint64_t bound) { return Next() % bound; }
  // True with probability per_mille / 1000.
  bool Chance(std::uint64_t per_mille) { return Below(1000) < per_mille; }
  template <std::size_t N>
  const char* Pick(const char* const (&words)[N]) {
    return words[Below(N)];
  }

 private:
  std::uint64_t state_;
};

constexpr const char* kNamespaces[] = {
    "app",    "core", "net",   "io",  "util", "detail", "engine",
    "render", "db",   "sched", "mem", "json", "http",   "(anonymous namespace)"};
constexpr const char* kClasses[] = {"Parser",    "Buffer",    "Scheduler", "Connection",
                                    "Allocator", "Tokenizer", "Cache",     "Session",
                                    "Matrix",    "Worker",    "Registry",  "Visitor"};
constexpr const char* kMethods[] = {"update", "flush", "parse", "emit",   "reserve", "lookup",
                                    "insert", "visit", "run",   "resize", "compute", "dispatch"};
constexpr const char* kTypes[] = {
    "int",
    "double",
    "unsigned long",
    "char const*",
    "std::vector<int, std::allocator<int> >",
    "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >",
    "std::pair<int const, double>",
    "std::unique_ptr<Node, std::default_delete<Node> >"};
constexpr const char* kParams[] = {
    "",
    "int",
    "unsigned long",
    "char const*, unsigned long",
    "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&",
    "double, double",
    "void*",
    "std::vector<int, std::allocator<int> >&"};
constexpr const char* kClones[] = {" [clone .constprop.0]", " [clone .isra.0]", " [clone .cold]",
                                   " [clone .part.0]"};
constexpr const char* kCNames[] = {"init", "cleanup", "xmalloc", "hash_step", "read_block"};

std::string TypeName(Random& random) { return random.Pick(kTypes); }

// A template argument list nested `depth` deep, for the names of several
// hundred characters that real C++ profiles have.
std::string DeepType(Random& random, int depth) {
  if (depth == 0) return TypeName(random);
  std::string inner = DeepType(random, depth - 1);
  return "std::map<" + inner + ", " + TypeName(random) + ", std::less<" + inner +
         " >, std::allocator<std::pair<" + inner + " const, " + TypeName(random) + "> > >";
}

std::string MakeName(Random& random, std::int32_t id) {
  const std::string tag = std::to_string(id);
  const std::string ns = random.Pick(kNamespaces);
  const std::string cls = std::string(random.Pick(kClasses)) + tag;
  const std::uint64_t kind = random.Below(1000);
  std::string name;
  if (kind < 150) {  // plain C
    name = std::string(random.Pick(kMethods)) + "_" + random.Pick(kClasses) + "_" + tag;
  } else if (kind < 160) {  // two static functions of one name in different files
    return random.Pick(kCNames);
  } else if (kind < 620) {  // a member of a class template
    name = ns + "::" + cls + "<" + TypeName(random) + ">::" + random.Pick(kMethods) + "(" +
           random.Pick(kParams) + ")";
    if (random.Chance(300)) name += " const";
  } else if (kind < 740) {  // a function template, printed with its return type
    name = "void " + ns + "::" + random.Pick(kMethods) + tag + "<" + TypeName(random) + ", " +
           TypeName(random) + ">(" + random.Pick(kParams) + ")";
  } else if (kind < 800) {
    name = ns + "::" + cls + "::" + random.Pick(kMethods) + "(int)::{lambda(int)#" +
           std::to_string(1 + random.Below(3)) + "}::operator()(int) const";
  } else if (kind < 840) {
    name = ns + "::" + cls + "::get_name[abi:cxx11]() const";
  } else if (kind < 880) {
    name = ns + "::" + cls + "::operator[](unsigned long)";
  } else if (kind < 910) {
    name = "(anonymous namespace)::fill" + tag + "(int (&) [3])";
  } else if (kind < 915) {  // an identifier in UTF-8, as GCC allows
    name = ns +
           "::Gr\xC3\xB6\xC3\x9F"
           "e" +
           tag + "::z\xC3\xA4hlen()";
  } else if (kind < 925) {
    name = ns + "::" + cls + "<" + DeepType(random, 3) + ">::" + random.Pick(kMethods) + "()";
  } else {
    name = ns + "::" + cls + "::~" + cls + "()";
  }
  if (random.Chance(60)) name += random.Pick(kClones);
  return name;
}

// What a variant of the report changed in one function.
enum class Change : std::uint8_t {
  kNone,
  kSlower,   // twice the time
  kFaster,   // half the time
  kCalls,    // called twice as often
  kRenamed,  // "renamed_" before its name
  kDropped,  // not in the report at all
};

struct Arc {
  std::int32_t caller;
  std::int32_t callee;
  std::uint64_t count;
};

// The made-up program: functions 0..n-1 in entry order (0 is main, 1 the
// dispatcher, the last few the hubs); members of a cycle are consecutive.
struct Graph {
  std::vector<std::string> names;
  std::vector<std::int32_t> cycle_of;        // cycle number, 0 when in none
  std::vector<std::int32_t> cycle_first;     // per cycle number: its first member
  std::vector<std::int32_t> cycle_size;      // per cycle number: its members
  std::vector<Arc> arcs;                     // sorted by caller, then count descending
  std::vector<std::size_t> child_begin;      // arcs of caller f: [child_begin[f], child_begin[f+1])
  std::vector<std::size_t> by_callee;        // arc positions sorted by callee, then count
  std::vector<std::size_t> parent_begin;     // like child_begin, over by_callee
  std::vector<std::uint64_t> self_calls;     // calls of a function to itself
  std::vector<std::uint64_t> outside_calls;  // calls from outside its cycle (or from others)
  std::vector<std::uint64_t> inside_calls;   // calls from other members of its cycle
  std::vector<std::uint64_t> cycle_outside;  // per cycle number: calls into it from outside
  std::vector<std::uint64_t> cycle_inside;   // per cycle number: calls between its members
  std::vector<bool> spontaneous;             // printed with a "<spontaneous>" parent
  std::vector<Change> changes;               // per function: what the variant changed
};

std::uint64_t ArcCount(Random& random) {
  if (random.Chance(5)) return 10000000 + random.Below(2000000000);  // widens the column
  std::uint64_t count = 1;
  for (std::uint64_t steps = random.Below(17); steps > 0; --steps)
    count = count * 2 + random.Below(2);
  return count;
}

bool SameCycle(const Graph& graph, std::int32_t a, std::int32_t b) {
  return a == b || (graph.cycle_of[a] != 0 && graph.cycle_of[a] == graph.cycle_of[b]);
}

// A variant's changes, from a stream of their own so that everything the
// seed's stream makes (names, arcs, times) stays as it is.
void ChooseChanges(const ReportOptions& options, std::int32_t first_hub, Graph& graph) {
  const std::size_t n = graph.names.size();
  graph.changes.assign(n, Change::kNone);
  if (options.variant == 0) return;
  Random random(options.seed ^ (options.variant * 0xD6E8FEB86659FD93ULL));
  for (std::size_t f = 2; f < n; ++f) {
    const std::uint64_t pick = random.Below(1000);
    const bool fixed = static_cast<std::int32_t>(f) >= first_hub || graph.cycle_of[f] != 0;
    Change& change = graph.changes[f];
    if (pick < 50) {
      change = Change::kSlower;
    } else if (pick < 100) {
      change = Change::kFaster;
    } else if (pick < 120) {
      change = Change::kCalls;
    } else if (pick < 121 && !fixed) {
      change = Change::kRenamed;
      graph.names[f] = "renamed_" + graph.names[f];
    } else if (pick < 122 && !fixed) {
      change = Change::kDropped;
    }
  }
}

Graph MakeGraph(const ReportOptions& options, Random& random) {
  const std::int32_t n = std::max<std::int32_t>(options.functions, 2);
  const std::int32_t hubs = n >= 50 ? 3 : 0;
  const std::int32_t first_hub = n - hubs;
  Graph graph;
  graph.names.reserve(n);
  graph.names.emplace_back("main");
  for (std::int32_t id = 1; id < n; ++id) graph.names.push_back(MakeName(random, id));

  graph.cycle_of.assign(n, 0);
  graph.cycle_first.push_back(0);
  graph.cycle_size.push_back(0);
  for (std::int32_t id = 2; id + 4 < first_hub; ++id) {
    if (!random.Chance(10)) continue;
    const std::int32_t size = 2 + static_cast<std::int32_t>(random.Below(3));
    const std::int32_t number = static_cast<std::int32_t>(graph.cycle_first.size());
    graph.cycle_first.push_back(id);
    graph.cycle_size.push_back(size);
    for (std::int32_t k = 0; k < size; ++k) {
      graph.cycle_of[id + k] = number;
      // The ring that makes them a cycle; the last member calls back the first.
      graph.arcs.push_back({id + k, id + (k + 1) % size, ArcCount(random)});
    }
    id += size;
  }

  // A callee after `from`: mostly a near one, as code calls its neighbours;
  // the dispatcher spreads over all of them.
  const auto forward = [&](std::int32_t from) {
    const std::int32_t room = first_hub - from - 1;
    if (room <= 0) return -1;
    const bool near = from != 1 && random.Chance(700);
    const auto step = 1 + static_cast<std::int32_t>(random.Below(near ? 50 : room));
    return std::min(from + step, first_hub - 1);
  };
  for (std::int32_t f = 0; f < first_hub; ++f) {
    std::int32_t kids = 0;
    if (f == 0) {
      kids = 8;
    } else if (f == 1) {
      kids = options.fan_out;
    } else if (!random.Chance(250)) {
      kids = 1;
      while (kids < 12 && random.Chance(600)) ++kids;
    }
    for (std::int32_t k = 0; k < kids; ++k) {
      const std::int32_t callee = forward(f);
      if (callee < 0) break;
      graph.arcs.push_back({f, callee, ArcCount(random)});
    }
    if (f > 1 && random.Chance(50)) graph.arcs.push_back({f, f, ArcCount(random)});
  }
  for (std::int32_t hub = first_hub; hub < n; ++hub) {
    // Distinct callers by Floyd's sampling; arcs go in the order drawn, so
    // the set's own order never shows.
    const std::int32_t callers = std::min(options.hub_callers, first_hub);
    std::unordered_set<std::int32_t> drawn;
    for (std::int32_t top = first_hub - callers; top < first_hub; ++top) {
      auto caller = static_cast<std::int32_t>(random.Below(static_cast<std::uint64_t>(top) + 1));
      if (!drawn.insert(caller).second) {
        caller = top;
        drawn.insert(caller);
      }
      graph.arcs.push_back({caller, hub, ArcCount(random)});
    }
  }

  // Every function but main is reached: most orphans get a caller before them,
  // some stay spontaneous, as signal handlers and callbacks are.
  std::vector<bool> called(n, false);
  for (const Arc& arc : graph.arcs) {
    if (!SameCycle(graph, arc.caller, arc.callee)) {
      called[arc.callee] = true;
      if (graph.cycle_of[arc.callee]) called[graph.cycle_first[graph.cycle_of[arc.callee]]] = true;
    }
  }
  graph.spontaneous.assign(n, false);
  graph.spontaneous[0] = true;
  for (std::int32_t f = 1; f < n; ++f) {
    const bool cycle_member = graph.cycle_of[f] != 0;
    if (called[f] || (cycle_member && graph.cycle_first[graph.cycle_of[f]] != f)) continue;
    if (random.Chance(200) && !cycle_member) {
      graph.spontaneous[f] = true;
      continue;
    }
    const auto caller = static_cast<std::int32_t>(random.Below(std::min(f, first_hub)));
    graph.arcs.push_back({caller, f, ArcCount(random)});
  }

  ChooseChanges(options, first_hub, graph);
  // One arc per pair, as gprof prints them.
  std::sort(graph.arcs.begin(), graph.arcs.end(), [](const Arc& a, const Arc& b) {
    return a.caller != b.caller ? a.caller < b.caller : a.callee < b.callee;
  });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < graph.arcs.size(); ++i) {
    if (kept > 0 && graph.arcs[kept - 1].caller == graph.arcs[i].caller &&
        graph.arcs[kept - 1].callee == graph.arcs[i].callee) {
      graph.arcs[kept - 1].count += graph.arcs[i].count;
    } else {
      graph.arcs[kept++] = graph.arcs[i];
    }
  }
  graph.arcs.resize(kept);
  for (Arc& arc : graph.arcs) {
    if (graph.changes[arc.callee] == Change::kCalls) arc.count *= 2;
  }
  std::stable_sort(graph.arcs.begin(), graph.arcs.end(), [](const Arc& a, const Arc& b) {
    return a.caller != b.caller ? a.caller < b.caller : a.count > b.count;
  });

  graph.child_begin.assign(n + 1, 0);
  graph.parent_begin.assign(n + 1, 0);
  for (const Arc& arc : graph.arcs) {
    ++graph.child_begin[arc.caller + 1];
    ++graph.parent_begin[arc.callee + 1];
  }
  for (std::int32_t f = 0; f < n; ++f) {
    graph.child_begin[f + 1] += graph.child_begin[f];
    graph.parent_begin[f + 1] += graph.parent_begin[f];
  }
  graph.by_callee.resize(graph.arcs.size());
  for (std::size_t i = 0; i < graph.arcs.size(); ++i) graph.by_callee[i] = i;
  std::stable_sort(graph.by_callee.begin(), graph.by_callee.end(),
                   [&](std::size_t a, std::size_t b) {
                     const Arc& x = graph.arcs[a];
                     const Arc& y = graph.arcs[b];
                     return x.callee != y.callee ? x.callee < y.callee : x.count < y.count;
                   });

  graph.self_calls.assign(n, 0);
  graph.outside_calls.assign(n, 0);
  graph.inside_calls.assign(n, 0);
  graph.cycle_outside.assign(graph.cycle_first.size(), 0);
  graph.cycle_inside.assign(graph.cycle_first.size(), 0);
  for (const Arc& arc : graph.arcs) {
    const std::int32_t cycle = graph.cycle_of[arc.callee];
    if (arc.caller == arc.callee) {
      graph.self_calls[arc.callee] += arc.count;
    } else if (SameCycle(graph, arc.caller, arc.callee)) {
      graph.inside_calls[arc.callee] += arc.count;
      graph.cycle_inside[cycle] += arc.count;
    } else {
      graph.outside_calls[arc.callee] += arc.count;
      if (cycle) graph.cycle_outside[cycle] += arc.count;
    }
  }
  return graph;
}

// Buffers the text, counts lines and bytes, and hands out megabyte pieces.
class Writer {
 public:
  Writer(const ReportSink& sink, bool crlf) : sink_(sink), crlf_(crlf) {
    buffer_.reserve(kPiece + 4096);
  }
  ~Writer() { Flush(); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // While muted, nothing is written: a variant's dropped function still
  // draws its figures, so that the rest come out as in the seed's report.
  void Mute(bool muted) { muted_ = muted; }

  void Text(std::string_view text) {
    if (!muted_) buffer_.append(text);
  }
  void Blanks(std::size_t count) {
    if (!muted_) buffer_.append(count, ' ');
  }
  void Number(std::uint64_t value) { Text(std::to_string(value)); }
  // `value` right-aligned in `width` columns (wider values push on).
  void Padded(std::uint64_t value, std::size_t width) {
    const std::string digits = std::to_string(value);
    if (digits.size() < width) Blanks(width - digits.size());
    Text(digits);
  }
  // `value` hundredths as "%W.2f" would print them.
  void Fixed(std::uint64_t hundredths, std::size_t width) {
    char text[40];
    const int length = std::snprintf(text, sizeof text, "%" PRIu64 ".%02" PRIu64, hundredths / 100,
                                     hundredths % 100);
    if (static_cast<std::size_t>(length) < width) Blanks(width - length);
    Text(std::string_view(text, length));
  }
  void EndLine() {
    if (muted_) return;
    buffer_.append(crlf_ ? "\r\n" : "\n");
    ++summary.lines;
    if (buffer_.size() >= kPiece) Flush();
  }
  void Line(std::string_view text) {
    Text(text);
    EndLine();
  }
  void Flush() {
    if (buffer_.empty()) return;
    summary.bytes += static_cast<std::int64_t>(buffer_.size());
    sink_(buffer_);
    buffer_.clear();
  }

  ReportSummary summary;

 private:
  static constexpr std::size_t kPiece = 1 << 20;
  const ReportSink& sink_;
  bool crlf_;
  bool muted_ = false;
  std::string buffer_;
};

// Time is counted in hundredths of a second, and percentages in tenths, so
// no floating-point rounding can differ between platforms.
struct Times {
  std::uint64_t self;
  std::uint64_t children;
};

class ReportWriter {
 public:
  ReportWriter(const ReportOptions& options, const Graph& graph, Random& random, Writer& out)
      : options_(options), graph_(graph), random_(random), out_(out) {
    const std::size_t n = graph.names.size();
    index_of_.resize(n);
    cycle_index_.resize(graph.cycle_first.size(), 0);
    std::int32_t next = 1;
    for (std::size_t f = 0; f < n; ++f) {
      const std::int32_t cycle = graph.cycle_of[f];
      if (cycle && graph.cycle_first[cycle] == static_cast<std::int32_t>(f)) {
        cycle_index_[cycle] = next++;
      }
      index_of_[f] = next++;
    }
    total_time_ = 50 + random_.Below(2000000);  // up to 20000 s: wide time columns
  }

  void Write() {
    FlatProfile();
    CallGraph();
    Index();
  }

 private:
  // Entries are numbered by falling time, as gprof numbers them.
  std::uint64_t PercentTenths(std::int32_t index) const {
    return std::uint64_t{1000} * 20 / (20 + static_cast<std::uint64_t>(index) - 1);
  }
  Times EntryTimes(std::int32_t index) {
    const std::uint64_t total = total_time_ * PercentTenths(index) / 1000;
    const std::uint64_t self = total == 0 ? 0 : random_.Below(total / 4 + 1);
    return {self, total - self};
  }
  // What a variant makes of `f`'s times (the seed's report: the times as drawn).
  Times Changed(std::int32_t f, const Times& times) const {
    switch (graph_.changes[f]) {
      case Change::kSlower: return {times.self * 2, times.children * 2};
      case Change::kFaster: return {times.self / 2, times.children / 2};
      default: return times;
    }
  }
  bool Dropped(std::int32_t f) const { return graph_.changes[f] == Change::kDropped; }

  Times ArcTimes(std::uint64_t share_of) {
    const std::uint64_t total = share_of == 0 ? 0 : random_.Below(share_of + 1);
    const std::uint64_t self = total == 0 ? 0 : random_.Below(total + 1);
    return {self, total - self};
  }

  // What an arc's "/b" says: the callee's calls from outside, or its cycle's.
  std::uint64_t TotalFor(std::int32_t f) const {
    const std::int32_t cycle = graph_.cycle_of[f];
    return cycle ? graph_.cycle_outside[cycle] : graph_.outside_calls[f];
  }

  void Name(std::int32_t f) {
    out_.Text(graph_.names[f]);
    if (graph_.cycle_of[f]) {
      out_.Text(" <cycle ");
      out_.Number(graph_.cycle_of[f]);
      out_.Text(">");
    }
    out_.Text(" [");
    out_.Number(index_of_[f]);
    out_.Text("]");
  }

  void TimesColumns(const Times& times) {
    out_.Blanks(13);
    out_.Fixed(times.self, 7);
    out_.Text(" ");
    out_.Fixed(times.children, 7);
  }

  // The called column of 15 columns, "a/b", "a+b" or "a".
  void Called(std::uint64_t a, char separator, std::uint64_t b) {
    out_.Text(" ");
    out_.Padded(a, 7);
    if (separator) {
      const std::string second = std::to_string(b);
      out_.Text(std::string(1, separator));
      out_.Text(second);
      if (second.size() < 7) out_.Blanks(7 - second.size());
    } else {
      out_.Blanks(8);
    }
  }

  void ArcLine(const Times& times, std::uint64_t a, std::uint64_t b, std::int32_t f) {
    TimesColumns(times);
    Called(a, '/', b);
    out_.Blanks(5);
    Name(f);
    out_.EndLine();
  }

  // A self-call or a call between members of one cycle: no times, a lone count.
  void LoneLine(std::uint64_t a, std::int32_t f) {
    out_.Blanks(28);
    Called(a, 0, 0);
    out_.Blanks(5);
    Name(f);
    out_.EndLine();
  }

  void PrimaryStart(std::int32_t index, const Times& times) {
    std::string lead = "[" + std::to_string(index) + "]";
    if (lead.size() > 6) lead.resize(6);  // gprof prints it with %-6.6s
    out_.Text(lead);
    out_.Blanks(6 - lead.size() + 1);
    const std::uint64_t tenths = PercentTenths(index);
    std::string percent = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
    out_.Blanks(percent.size() < 5 ? 5 - percent.size() : 0);
    out_.Text(percent);
    out_.Text(" ");
    out_.Fixed(times.self, 7);
    out_.Text(" ");
    out_.Fixed(times.children, 7);
  }

  void FunctionEntry(std::int32_t f) {
    const std::int32_t index = index_of_[f];
    // The figures are drawn as for the seed's report, then changed.
    const Times drawn = EntryTimes(index);
    const Times times = Changed(f, drawn);
    out_.Mute(Dropped(f));
    std::int64_t parents = 0;
    const std::size_t begin = graph_.parent_begin[f];
    const std::size_t end = graph_.parent_begin[f + 1];
    for (int pass = 0; pass < 3; ++pass) {  // cycle members, self, then the others
      for (std::size_t i = begin; i < end; ++i) {
        const Arc& arc = graph_.arcs[graph_.by_callee[i]];
        const bool self = arc.caller == f;
        const bool inside = !self && SameCycle(graph_, arc.caller, f);
        if (pass == 0 && inside) {
          LoneLine(arc.count, arc.caller);
        } else if (pass == 1 && self) {
          LoneLine(arc.count, f);
        } else if (pass == 2 && !self && !inside) {
          const Times arc_times = Changed(f, ArcTimes(drawn.self + drawn.children));
          if (Dropped(arc.caller)) continue;
          ArcLine(arc_times, arc.count, TotalFor(f), arc.caller);
        } else {
          continue;
        }
        ++parents;
      }
    }
    if (parents == 0 || graph_.spontaneous[f]) {
      out_.Blanks(49);
      out_.Line("<spontaneous>");
    }

    PrimaryStart(index, times);
    const std::uint64_t calls = graph_.outside_calls[f] + graph_.inside_calls[f];
    if (graph_.self_calls[f]) {
      Called(calls, '+', graph_.self_calls[f]);
    } else if (calls) {
      Called(calls, 0, 0);
    } else {
      out_.Blanks(16);
    }
    out_.Text(" ");
    Name(f);
    out_.EndLine();

    std::int64_t children = 0;
    for (int pass = 0; pass < 3; ++pass) {  // the others, cycle members, then self
      for (std::size_t i = graph_.child_begin[f]; i < graph_.child_begin[f + 1]; ++i) {
        const Arc& arc = graph_.arcs[i];
        const bool self = arc.callee == f;
        const bool inside = !self && SameCycle(graph_, arc.callee, f);
        if (pass == 0 && !self && !inside) {
          const Times arc_times = Changed(arc.callee, ArcTimes(drawn.children));
          if (Dropped(arc.callee)) continue;
          ArcLine(arc_times, arc.count, TotalFor(arc.callee), arc.callee);
        } else if ((pass == 1 && inside) || (pass == 2 && self)) {
          LoneLine(arc.count, arc.callee);
        } else {
          continue;
        }
        ++children;
      }
    }
    Separator();
    if (Dropped(f)) {
      out_.Mute(false);
    } else {
      Count(parents, children);
    }
  }

  void CycleEntry(std::int32_t cycle) {
    const std::int32_t index = cycle_index_[cycle];
    const Times times = EntryTimes(index);
    PrimaryStart(index, times);
    Called(graph_.cycle_outside[cycle], '+', graph_.cycle_inside[cycle]);
    out_.Text(" <cycle ");
    out_.Number(cycle);
    out_.Text(" as a whole> [");
    out_.Number(index);
    out_.Text("]");
    out_.EndLine();
    const std::int32_t first = graph_.cycle_first[cycle];
    for (std::int32_t f = first; f < first + graph_.cycle_size[cycle]; ++f) {
      TimesColumns(ArcTimes(times.self + times.children));
      const std::uint64_t calls = graph_.outside_calls[f] + graph_.inside_calls[f];
      if (graph_.self_calls[f]) {
        Called(calls, '+', graph_.self_calls[f]);
      } else {
        Called(calls, 0, 0);
      }
      out_.Blanks(5);
      Name(f);
      out_.EndLine();
    }
    Separator();
    Count(0, graph_.cycle_size[cycle]);
    ++out_.summary.cycles;
  }

  void Count(std::int64_t parents, std::int64_t children) {
    ReportSummary& summary = out_.summary;
    ++summary.entries;
    summary.parent_lines += parents;
    summary.child_lines += children;
    summary.max_parents = std::max(summary.max_parents, parents);
    summary.max_children = std::max(summary.max_children, children);
  }

  void Separator() { out_.Line("-----------------------------------------------"); }

  void FlatProfile() {
    out_.Line("Flat profile:");
    out_.EndLine();
    out_.Line("Each sample counts as 0.01 seconds.");
    out_.Line("  %   cumulative   self              self     total           ");
    out_.Line(" time   seconds   seconds    calls  ms/call  ms/call  name    ");
    std::uint64_t cumulative = 0;
    for (std::size_t f = 0; f < graph_.names.size(); ++f) {
      const auto function = static_cast<std::int32_t>(f);
      const std::uint64_t self =
          Changed(function, {random_.Below(total_time_ / (f + 2) + 1), 0}).self;
      if (Dropped(function)) continue;
      cumulative += self;
      out_.Fixed(self * 10000 / (total_time_ + 1), 6);
      out_.Text(" ");
      out_.Fixed(cumulative, 9);
      out_.Text(" ");
      out_.Fixed(self, 8);
      const std::uint64_t calls = graph_.outside_calls[f] + graph_.inside_calls[f];
      if (calls) {
        out_.Text(" ");
        out_.Padded(calls, 8);
        out_.Text(" ");
        out_.Fixed(self * 1000 / calls, 8);
        out_.Text(" ");
        out_.Fixed(self * 2000 / calls, 8);
      } else {
        out_.Blanks(27);
      }
      out_.Text("  ");
      out_.Text(graph_.names[f]);
      out_.EndLine();
    }
    if (!options_.brief) {
      out_.EndLine();
      Explanation({
          " %         the share of the total running time spent in this function.",
          "",
          "cumulative the running sum of seconds spent in this function and in",
          " seconds   those listed above it.",
          "",
          " self      seconds spent in this function alone; the listing is sorted",
          "seconds    by this column.",
          "",
          "calls      how often the function was called, when it was profiled.",
      });
      Notice();
    }
  }

  void CallGraph() {
    out_.Line("\f");
    out_.Line(options_.brief ? "\t\t\tCall graph" : "\t\t     Call graph (explanation follows)");
    out_.EndLine();
    out_.EndLine();
    out_.Text("granularity: each sample hit covers 4 byte(s) for 0.01% of ");
    out_.Fixed(total_time_, 0);
    out_.Line(" seconds");
    out_.EndLine();
    out_.Line("index % time    self  children    called     name");
    for (std::size_t f = 0; f < graph_.names.size(); ++f) {
      const std::int32_t cycle = graph_.cycle_of[f];
      if (cycle && graph_.cycle_first[cycle] == static_cast<std::int32_t>(f)) CycleEntry(cycle);
      FunctionEntry(static_cast<std::int32_t>(f));
    }
    if (!options_.brief) {
      out_.EndLine();
      Explanation({
          " This table describes the call tree of the program, sorted by the total",
          " time spent in each function and its children.",
          "",
          " Each entry lists the callers of a function above it, the function",
          " itself on the line with its index, and the functions it called below.",
          " Calls are shown as the calls along an arc over the total calls.",
      });
      Notice();
    }
  }

  void Explanation(std::initializer_list<const char*> lines) {
    for (const char* line : lines) out_.Line(line);
  }

  void Notice() {
    out_.Line("\f");
    out_.Line("Generated by calltree's generate-report for tests; the numbers are made up.");
  }

  void Index() {
    out_.Line("\f");
    out_.Line("Index by function name");
    out_.EndLine();
    struct Item {
      std::string_view name;
      std::int32_t index;
    };
    std::vector<Item> items;
    items.reserve(graph_.names.size() + graph_.cycle_first.size());
    for (std::size_t f = 0; f < graph_.names.size(); ++f) {
      if (!Dropped(static_cast<std::int32_t>(f))) items.push_back({graph_.names[f], index_of_[f]});
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
      return a.name != b.name ? a.name < b.name : a.index < b.index;
    });
    std::vector<std::string> cycles;
    for (std::size_t c = 1; c < graph_.cycle_first.size(); ++c) {
      cycles.push_back("<cycle " + std::to_string(c) + ">");
    }
    for (std::size_t c = 0; c < cycles.size(); ++c)
      items.push_back({cycles[c], cycle_index_[c + 1]});
    for (std::size_t i = 0; i < items.size(); ++i) {
      const std::string lead = "[" + std::to_string(items[i].index) + "]";
      out_.Blanks(lead.size() < 6 ? 6 - lead.size() : 0);
      out_.Text(lead);
      out_.Text(" ");
      out_.Text(items[i].name);
      if (i % 3 == 2 || i + 1 == items.size()) {
        out_.EndLine();
      } else {
        out_.Blanks(items[i].name.size() < 21 ? 21 - items[i].name.size() : 1);
      }
    }
  }

  const ReportOptions& options_;
  const Graph& graph_;
  Random& random_;
  Writer& out_;
  std::vector<std::int32_t> index_of_;     // per function: its entry's index
  std::vector<std::int32_t> cycle_index_;  // per cycle number: its whole entry's index
  std::uint64_t total_time_ = 0;           // hundredths of a second
};

}  // namespace

ReportSummary WriteReport(const ReportOptions& options, const ReportSink& sink) {
  Random random(options.seed);
  const Graph graph = MakeGraph(options, random);
  Writer out(sink, options.crlf);
  ReportWriter(options, graph, random, out).Write();
  out.Flush();
  return out.summary;
}

std::int32_t FunctionsForSize(const ReportOptions& options, std::int64_t bytes,
                              std::int64_t lines) {
  // Size grows linearly with the functions beside a fixed part (the
  // dispatcher, the hubs): measure two samples and solve for the count.
  const auto measure = [&](std::int32_t functions) {
    ReportOptions sample = options;
    sample.functions = functions;
    sample.variant = 0;  // so that a variant has the functions of its seed's report
    const ReportSummary summary = WriteReport(sample, [](std::string_view) {});
    return static_cast<double>(bytes > 0 ? summary.bytes : summary.lines);
  };
  constexpr std::int32_t kSmall = 20000;
  constexpr std::int32_t kLarge = 60000;
  const double small = measure(kSmall);
  const double per_function = (measure(kLarge) - small) / (kLarge - kSmall);
  const double fixed = small - per_function * kSmall;
  const double wanted = static_cast<double>(bytes > 0 ? bytes : lines);
  const double functions = (wanted - fixed) / per_function;
  return static_cast<std::int32_t>(std::clamp(functions, 2.0, 2.0e9));
}
