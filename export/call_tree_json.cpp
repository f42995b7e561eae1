#include "call_tree_json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "call_graph.h"
#include "chunked_output.h"
#include "decimal_text.h"
#include "json_text.h"
#include "name_table.h"

namespace {

char* PutJsonCount(char* p, std::int64_t count) {
  return count == kNoCount ? Put(p, "null") : PutNumber(p, count);
}

// `key` (with its comma and colon), then the value.
template <std::size_t N>
char* PutDecimalField(char* p, const char (&key)[N], double value) {
  return PutJsonNumber(Put(p, key), value);
}
template <std::size_t N>
char* PutCountField(char* p, const char (&key)[N], std::int64_t count) {
  return PutJsonCount(Put(p, key), count);
}
template <std::size_t N>
char* PutNumberField(char* p, const char (&key)[N], long long value) {
  return PutNumber(Put(p, key), value);
}

// Every name of the name table as a JSON string literal, escaped once for
// all the arcs that name it, in one block read from one table by index, with
// the total beside it: an arc's name costs two independent loads instead of
// a chain through the name table and its strings.
class JsonNames {
 public:
  explicit JsonNames(const NameTable& table) : table_(table) {
    std::size_t bytes = 0;
    for (const NameElement* entry = FirstName(table); entry; entry = entry->next) {
      bytes += entry->name.size() + 2;
    }
    // By index as far as the table keeps its indices dense (1, 2, 3, ...,
    // as gprof gives them); the few beyond are escaped when written.
    const std::size_t limit = DenseIndexLimit(table);
    spans_.resize(limit);
    text_.reserve(bytes + bytes / 8);
    for (const NameElement* entry = FirstName(table); entry; entry = entry->next) {
      const auto index = static_cast<std::size_t>(entry->index);
      if (entry->index < 0 || index >= limit) continue;
      const std::size_t begin = text_.size();
      AppendJsonString(text_, entry->name);
      spans_[index] = {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(text_.size()),
                       TotalCallsOf(table, entry->index)};
    }
    // Offsets past 4 GiB would not fit: those names are escaped when written.
    if (text_.size() > 0xFFFFFFFFu) spans_.clear();
  }

  // Starts bringing the name of `index` into the cache: the names lie all
  // over the block, and an arc's is wanted a little later.
  void Prefetch(std::int32_t index) const {
    const auto slot = static_cast<std::size_t>(index);
    if (index >= 0 && slot < spans_.size()) {
      __builtin_prefetch(text_.data() + spans_[slot].begin);
    }
  }

  // The name of `index` as a JSON string; valid until the next call.
  std::string_view Escaped(std::int32_t index) {
    const auto slot = static_cast<std::size_t>(index);
    if (index >= 0 && slot < spans_.size() && spans_[slot].end != 0) {
      return std::string_view(text_.data() + spans_[slot].begin,
                              spans_[slot].end - spans_[slot].begin);
    }
    scratch_.clear();
    AppendJsonString(scratch_, NameOf(table_, index));
    return scratch_;
  }

  // The total registered for `index`, as TotalCallsOf.
  std::int64_t TotalCalls(std::int32_t index) const {
    const auto slot = static_cast<std::size_t>(index);
    if (index >= 0 && slot < spans_.size() && spans_[slot].end != 0) return spans_[slot].total;
    return TotalCallsOf(table_, index);
  }

 private:
  struct Span {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;  // 0 where no name is registered
    std::int64_t total = 0;
  };
  const NameTable& table_;
  std::string text_;
  std::vector<Span> spans_;
  std::string scratch_;  // a name escaped when written
};

// The most an arc's object takes besides its name: the keys and five numbers.
constexpr std::size_t kJsonArcMost = 96 + 3 * kNumberMost + 3 * kJsonNumberMost;

void PutJsonArcs(OutputBlock& out, const FunctionElement& element, bool parents, JsonNames& names) {
  const std::int32_t count = parents ? element.num_parents : element.num_kids;
  const auto& indices = parents ? element.parents : element.kids;
  const auto& calls = parents ? element.parent_calls : element.kid_calls;
  char* p = out.Room(1);
  *p++ = '[';
  out.Commit(p);
  constexpr std::int32_t kAhead = 16;  // arcs whose names are on their way
  for (std::int32_t i = 0; i < count && i < kAhead; ++i) names.Prefetch(indices[i]);
  for (std::int32_t i = 0; i < count; ++i) {
    if (i + kAhead < count) names.Prefetch(indices[i + kAhead]);
    const ArcFigures& arc = parents ? ParentFigures(element, i) : KidFigures(element, i);
    const std::string_view name = names.Escaped(indices[i]);
    p = out.Room(kJsonArcMost + name.size());
    if (i > 0) *p++ = ',';
    p = PutNumberField(p, "{\"index\":", indices[i]);
    p = Put(p, ",\"name\":");
    p = Put(p, name);
    p = PutNumberField(p, ",\"calls\":", calls[i]);
    p = PutDecimalField(p, ",\"self_seconds\":", arc.self_seconds);
    p = PutDecimalField(p, ",\"children_seconds\":", arc.children_seconds);
    p = PutCountField(p, ",\"total\":", arc.total);
    *p++ = '}';
    out.Commit(p);
  }
  p = out.Room(1);
  *p++ = ']';
  out.Commit(p);
}

// The most a function's object takes besides its name and arcs.
constexpr std::size_t kJsonFunctionMost = 256 + 4 * kNumberMost + 3 * kJsonNumberMost;

void PutJsonFunction(OutputBlock& out, const FunctionElement& element, bool first,
                     JsonNames& names) {
  char* p = out.Room(kJsonFunctionMost + JsonStringMost(element.name.size()));
  if (!first) *p++ = ',';
  p = PutNumberField(p, "{\"index\":", element.index);
  p = Put(p, ",\"name\":");
  p = PutJsonString(p, element.name);
  p = PutNumberField(p, ",\"total_calls\":", names.TotalCalls(element.index));
  p = PutDecimalField(p, ",\"percent\":", element.percent);
  p = PutDecimalField(p, ",\"self_seconds\":", element.self_seconds);
  p = PutDecimalField(p, ",\"children_seconds\":", element.children_seconds);
  p = PutCountField(p, ",\"recursive_calls\":", element.recursive_calls);
  p = PutCountField(p, ",\"cycle\":", element.cycle == 0 ? kNoCount : element.cycle);
  p = element.cycle_whole ? Put(p, ",\"cycle_whole\":true") : Put(p, ",\"cycle_whole\":false");
  p = element.spontaneous ? Put(p, ",\"spontaneous\":true") : Put(p, ",\"spontaneous\":false");
  p = Put(p, ",\"parents\":");
  out.Commit(p);
  PutJsonArcs(out, element, true, names);
  p = out.Room(16);
  p = Put(p, ",\"children\":");
  out.Commit(p);
  PutJsonArcs(out, element, false, names);
  p = out.Room(1);
  *p++ = '}';
  out.Commit(p);
}

// The most a flat-profile row takes besides its name.
constexpr std::size_t kJsonFlatRowMost = 160 + kNumberMost + 5 * kJsonNumberMost;

void PutJsonFlatRow(OutputBlock& out, const FlatProfileRow& row, bool first) {
  char* p = out.Room(kJsonFlatRowMost + JsonStringMost(row.name.size()));
  if (!first) *p++ = ',';
  p = Put(p, "{\"name\":");
  p = PutJsonString(p, row.name);
  p = PutDecimalField(p, ",\"percent\":", row.percent);
  p = PutDecimalField(p, ",\"cumulative_seconds\":", row.cumulative_seconds);
  p = PutDecimalField(p, ",\"self_seconds\":", row.self_seconds);
  p = PutCountField(p, ",\"calls\":", row.calls);
  p = PutDecimalField(p, ",\"self_ms_per_call\":", row.self_ms_per_call);
  p = PutDecimalField(p, ",\"total_ms_per_call\":", row.total_ms_per_call);
  *p++ = '}';
  out.Commit(p);
}

}  // namespace

void WriteCallTreeJson(const CallGraph& graph, const OutputSink& sink) {
  OutputBlock out(sink);
  out.Commit(Put(out.Room(16), "{\"functions\":["));
  JsonNames names(graph.names);
  for (const FunctionElement* element = graph.first; element; element = element->next) {
    if (IsFirstEntry(graph, *element)) {
      PutJsonFunction(out, *element, element == graph.first, names);
    }
  }
  out.Commit(Put(out.Room(16), "],\"names\":["));
  const NameElement* const first_name = FirstName(graph.names);
  for (const NameElement* entry = first_name; entry; entry = entry->next) {
    const std::string_view name = names.Escaped(entry->index);  // the entry's own
    char* p = out.Room(64 + 2 * kNumberMost + name.size());
    if (entry != first_name) *p++ = ',';
    p = PutNumberField(p, "{\"index\":", entry->index);
    p = Put(p, ",\"name\":");
    p = Put(p, name);
    p = PutNumberField(p, ",\"total_calls\":", names.TotalCalls(entry->index));
    *p++ = '}';
    out.Commit(p);
  }
  char* p = out.Room(64 + kJsonNumberMost);
  p = Put(p, "],\"sample_seconds\":");
  p = PutJsonNumber(p, graph.figures.sample_seconds);
  p = Put(p, ",\"flat_profile\":[");
  out.Commit(p);
  for (const FlatProfileRow& row : graph.figures.flat_profile) {
    PutJsonFlatRow(out, row, &row == &graph.figures.flat_profile.front());
  }
  out.Commit(Put(out.Room(8), "]}\n"));
  out.Finish();
}

std::string FormatCallTreeJson(const CallGraph& graph) {
  std::string text;
  WriteCallTreeJson(graph, [&text](std::string_view chunk) { text.append(chunk); });
  return text;
}
