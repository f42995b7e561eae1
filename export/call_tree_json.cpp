#include "call_tree_json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "call_graph.h"
#include "chunked_output.h"
#include "decimal_text.h"
#include "json_text.h"
#include "json_writer.h"
#include "name_table.h"

namespace {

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

void PutJsonArcs(JsonWriter& json, const FunctionElement& element, bool parents, JsonNames& names) {
  const std::int32_t count = parents ? element.num_parents : element.num_kids;
  const auto& indices = parents ? element.parents : element.kids;
  const auto& calls = parents ? element.parent_calls : element.kid_calls;
  JsonRecord start = json.Record(1);
  start.BeginArray();
  json.Commit(start);
  constexpr std::int32_t kAhead = 16;  // arcs whose names are on their way
  for (std::int32_t i = 0; i < count && i < kAhead; ++i) names.Prefetch(indices[i]);
  for (std::int32_t i = 0; i < count; ++i) {
    if (i + kAhead < count) names.Prefetch(indices[i + kAhead]);
    const ArcFigures& arc = parents ? ParentFigures(element, i) : KidFigures(element, i);
    const std::string_view name = names.Escaped(indices[i]);
    JsonRecord r = json.Record(kJsonArcMost + name.size());
    r.BeginObject()
        .Key("index")
        .Integer(indices[i])
        .Key("name")
        .Escaped(name)
        .Key("calls")
        .Integer(calls[i])
        .Key("self_seconds")
        .Number(arc.self_seconds)
        .Key("children_seconds")
        .Number(arc.children_seconds)
        .Key("total")
        .IntegerOrNull(arc.total, kNoCount)
        .EndObject();
    json.Commit(r);
  }
  JsonRecord end = json.Record(1);
  end.EndArray();
  json.Commit(end);
}

// The most a function's object takes besides its name and arcs.
constexpr std::size_t kJsonFunctionMost = 256 + 4 * kNumberMost + 3 * kJsonNumberMost;

void PutJsonFunction(JsonWriter& json, const FunctionElement& element, JsonNames& names) {
  JsonRecord r = json.Record(kJsonFunctionMost + JsonStringMost(element.name.size()));
  r.BeginObject()
      .Key("index")
      .Integer(element.index)
      .Key("name")
      .String(element.name)
      .Key("total_calls")
      .Integer(names.TotalCalls(element.index))
      .Key("percent")
      .Number(element.percent)
      .Key("self_seconds")
      .Number(element.self_seconds)
      .Key("children_seconds")
      .Number(element.children_seconds)
      .Key("recursive_calls")
      .IntegerOrNull(element.recursive_calls, kNoCount)
      .Key("cycle")
      .IntegerOrNull(element.cycle, 0)
      .Key("cycle_whole")
      .Bool(element.cycle_whole)
      .Key("spontaneous")
      .Bool(element.spontaneous)
      .Key("parents");
  json.Commit(r);
  PutJsonArcs(json, element, true, names);
  JsonRecord children = json.Record(16);
  children.Key("children");
  json.Commit(children);
  PutJsonArcs(json, element, false, names);
  JsonRecord end = json.Record(1);
  end.EndObject();
  json.Commit(end);
}

// The most a flat-profile row takes besides its name.
constexpr std::size_t kJsonFlatRowMost = 160 + kNumberMost + 5 * kJsonNumberMost;

void PutJsonFlatRow(JsonWriter& json, const FlatProfileRow& row) {
  JsonRecord r = json.Record(kJsonFlatRowMost + JsonStringMost(row.name.size()));
  r.BeginObject()
      .Key("name")
      .String(row.name)
      .Key("percent")
      .Number(row.percent)
      .Key("cumulative_seconds")
      .Number(row.cumulative_seconds)
      .Key("self_seconds")
      .Number(row.self_seconds)
      .Key("calls")
      .IntegerOrNull(row.calls, kNoCount)
      .Key("self_ms_per_call")
      .Number(row.self_ms_per_call)
      .Key("total_ms_per_call")
      .Number(row.total_ms_per_call)
      .EndObject();
  json.Commit(r);
}

}  // namespace

void WriteCallTreeJson(const CallGraph& graph, const OutputSink& sink) {
  JsonWriter json(sink);
  JsonRecord start = json.Record(16);
  start.BeginObject().Key("functions").BeginArray();
  json.Commit(start);
  JsonNames names(graph.names);
  for (const FunctionElement* element = graph.first; element; element = element->next) {
    if (IsFirstEntry(graph, *element)) PutJsonFunction(json, *element, names);
  }
  JsonRecord between = json.Record(16);
  between.EndArray().Key("names").BeginArray();
  json.Commit(between);
  for (const NameElement* entry = FirstName(graph.names); entry; entry = entry->next) {
    const std::string_view name = names.Escaped(entry->index);  // the entry's own
    JsonRecord r = json.Record(64 + 2 * kNumberMost + name.size());
    r.BeginObject()
        .Key("index")
        .Integer(entry->index)
        .Key("name")
        .Escaped(name)
        .Key("total_calls")
        .Integer(names.TotalCalls(entry->index))
        .EndObject();
    json.Commit(r);
  }
  JsonRecord figures = json.Record(64 + kJsonNumberMost);
  figures.EndArray()
      .Key("sample_seconds")
      .Number(graph.figures.sample_seconds)
      .Key("flat_profile")
      .BeginArray();
  json.Commit(figures);
  for (const FlatProfileRow& row : graph.figures.flat_profile) PutJsonFlatRow(json, row);
  JsonRecord end = json.Record(2);
  end.EndArray().EndObject();
  json.Commit(end);
  json.Finish();
}

std::string FormatCallTreeJson(const CallGraph& graph) {
  std::string text;
  WriteCallTreeJson(graph, [&text](std::string_view chunk) { text.append(chunk); });
  return text;
}
