#include "call_tree_json.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "call_graph.h"
#include "chunked_output.h"
#include "decimal_text.h"
#include "json_text.h"
#include "json_writer.h"
#include "listed_functions.h"
#include "name_table.h"
#include "parallel_parts.h"

namespace {

// Every name of the name table as a JSON string literal, escaped once for
// all the arcs that name it, by index, with the total beside it: an arc's
// name costs two independent loads instead of a chain through the name table
// and its strings. Made on several threads for a large report, each
// escaping a part of the names into a block of its own; read by any number
// at once.
class JsonNames {
 public:
  // `order`: the table's entries in registration order.
  JsonNames(const NameTable& table, const std::vector<const NameElement*>& order) : table_(table) {
    // By index as far as the table keeps its indices dense (1, 2, 3, ...,
    // as gprof gives them); the few beyond are escaped when written.
    const std::size_t limit = DenseIndexLimit(table);
    spans_.resize(limit);
    const std::size_t parts = PartCount(order.size(), kNamesPerPart);
    texts_.resize(parts);
    ForEachPart(order.size(), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
      std::string& text = texts_[part];
      std::size_t bytes = 0;
      for (std::size_t i = begin; i < end; ++i) bytes += order[i]->name.size() + 2;
      text.reserve(bytes + bytes / 8);
      // Offsets into the block first, as it may grow; pointers once it is
      // whole.
      std::vector<std::size_t> offsets;
      offsets.reserve(end - begin);
      for (std::size_t i = begin; i < end; ++i) {
        offsets.push_back(text.size());
        const NameElement& entry = *order[i];
        if (entry.index >= 0 && static_cast<std::size_t>(entry.index) < limit) {
          AppendJsonString(text, entry.name);
        }
      }
      for (std::size_t i = begin; i < end; ++i) {
        const NameElement& entry = *order[i];
        const auto index = static_cast<std::size_t>(entry.index);
        if (entry.index < 0 || index >= limit) continue;
        const std::size_t from = offsets[i - begin];
        const std::size_t to = i + 1 < end ? offsets[i + 1 - begin] : text.size();
        spans_[index] = {text.data() + from, to - from, TotalCallsOf(table, entry.index)};
      }
    });
  }

  // Starts bringing the name of `index` into the cache: the names lie all
  // over the blocks, and an arc's is wanted a little later.
  void Prefetch(std::int32_t index) const {
    const auto slot = static_cast<std::size_t>(index);
    if (index >= 0 && slot < spans_.size()) __builtin_prefetch(spans_[slot].text);
  }

  // The name of `index` as a JSON string; valid until the next call with the
  // same `scratch`, where a name not in the blocks is escaped.
  std::string_view Escaped(std::int32_t index, std::string& scratch) const {
    const auto slot = static_cast<std::size_t>(index);
    if (index >= 0 && slot < spans_.size() && spans_[slot].text != nullptr) {
      return std::string_view(spans_[slot].text, spans_[slot].size);
    }
    scratch.clear();
    AppendJsonString(scratch, NameOf(table_, index));
    return scratch;
  }

  // The total registered for `index`, as TotalCallsOf.
  std::int64_t TotalCalls(std::int32_t index) const {
    const auto slot = static_cast<std::size_t>(index);
    if (index >= 0 && slot < spans_.size() && spans_[slot].text != nullptr) {
      return spans_[slot].total;
    }
    return TotalCallsOf(table_, index);
  }

 private:
  // Names per thread, at least, when they are escaped.
  static constexpr std::size_t kNamesPerPart = 4096;

  struct Span {
    const char* text = nullptr;  // nullptr where no name is registered
    std::size_t size = 0;
    std::int64_t total = 0;
  };
  const NameTable& table_;
  std::vector<std::string> texts_;  // the escaped names, a block per part
  std::vector<Span> spans_;
};

// The most an arc's object takes besides its name: the keys and five numbers.
constexpr std::size_t kJsonArcMost = 96 + 3 * kNumberMost + 3 * kJsonNumberMost;

// Arc `i` of `element`, its parents' then its children's, as one object.
void PutJsonArc(JsonWriter& json, const FunctionElement& element, std::int32_t i,
                const JsonNames& names, std::string& scratch) {
  const bool parent = i < element.num_parents;
  const std::int32_t at = parent ? i : i - element.num_parents;
  const std::int32_t index = parent ? element.parents[at] : element.kids[at];
  const std::int64_t calls = parent ? element.parent_calls[at] : element.kid_calls[at];
  const ArcFigures& arc = parent ? ParentFigures(element, at) : KidFigures(element, at);
  const std::string_view name = names.Escaped(index, scratch);
  JsonRecord r = json.Record(kJsonArcMost + name.size());
  r.BeginObject()
      .Key("index")
      .Integer(index)
      .Key("name")
      .Escaped(name)
      .Key("calls")
      .Integer(calls)
      .Key("self_seconds")
      .Number(arc.self_seconds)
      .Key("children_seconds")
      .Number(arc.children_seconds)
      .Key("total")
      .IntegerOrNull(arc.total, kNoCount)
      .EndObject();
  json.Commit(r);
}

// The index of arc `i` of `element` (see PutJsonArc).
std::int32_t ArcIndex(const FunctionElement& element, std::int32_t i) {
  return i < element.num_parents ? element.parents[i] : element.kids[i - element.num_parents];
}

// The most a function's object takes besides its name and arcs.
constexpr std::size_t kJsonFunctionMost = 256 + 4 * kNumberMost + 3 * kJsonNumberMost;

// Arcs in a piece of a function's object, at most: a function with tens of
// thousands of callees (a dispatcher) is written in several parts at once.
constexpr std::int32_t kArcsPerPiece = 2048;

// The number of pieces the object of a function of `arcs` arcs is written in.
std::size_t PiecesOf(std::int64_t arcs) {
  return arcs <= kArcsPerPiece ? 1 : static_cast<std::size_t>((arcs - 1) / kArcsPerPiece + 1);
}

// Piece `piece` of the object of `element`: the first has its figures and
// opens the parents' array, each has its share of the arcs (the parents'
// then the children's, the array of the children opened at the first of
// them), the last closes the object.
void PutJsonFunctionPiece(JsonWriter& json, const FunctionElement& element, std::size_t piece,
                          const JsonNames& names, std::string& scratch) {
  const std::int32_t parents = element.num_parents;
  const std::int32_t arcs = parents + element.num_kids;
  const auto from = static_cast<std::int32_t>(piece * kArcsPerPiece);
  const std::int32_t to = std::min(arcs, from + kArcsPerPiece);
  const auto open_children = [&json] {
    JsonRecord children = json.Record(16);
    children.EndArray().Key("children").BeginArray();
    json.Commit(children);
  };
  if (piece == 0) {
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
        .Key("parents")
        .BeginArray();
    json.Commit(r);
  }
  constexpr std::int32_t kAhead = 16;  // arcs whose names are on their way
  for (std::int32_t i = from; i < to && i < from + kAhead; ++i)
    names.Prefetch(ArcIndex(element, i));
  for (std::int32_t i = from; i < to; ++i) {
    if (i + kAhead < to) names.Prefetch(ArcIndex(element, i + kAhead));
    if (i == parents) open_children();
    PutJsonArc(json, element, i, names, scratch);
  }
  if (to < arcs) return;
  if (parents == arcs) open_children();  // no children: their array is empty
  JsonRecord end = json.Record(2);
  end.EndArray().EndObject();
  json.Commit(end);
}

// The pieces the functions' objects are written in, as the items of the
// document: one per function but for the few of more than kArcsPerPiece
// arcs, which are kept apart with their first item; each function's weight
// (see Weight) in two bytes, taken on several threads for a large report.
class FunctionPieces {
 public:
  explicit FunctionPieces(const std::vector<const FunctionElement*>& functions)
      : weights_(ArcWeights(functions, static_cast<std::size_t>(kArcsPerPiece))) {
    const std::size_t n = functions.size();
    items_ = n;
    for (std::size_t f = 0; f < n; ++f) {
      if (weights_[f] <= kArcsPerPiece) continue;
      const std::size_t count =
          PiecesOf(std::int64_t{functions[f]->num_parents} + functions[f]->num_kids);
      if (count > 1) {
        wide_.push_back({f, f + (items_ - n), count});
        items_ += count - 1;
      }
    }
  }

  // The number of items.
  std::size_t Items() const { return items_; }

  struct Piece {
    std::size_t function = 0;  // in the list of functions
    std::size_t piece = 0;     // of its object
  };

  // The function and piece of `item`.
  Piece Locate(std::size_t item) const {
    // The last wide function starting at or before `item`, if any.
    const auto after =
        std::upper_bound(wide_.begin(), wide_.end(), item,
                         [](std::size_t i, const Wide& wide) { return i < wide.first_item; });
    if (after == wide_.begin()) return {item, 0};
    const Wide& wide = *(after - 1);
    if (item < wide.first_item + wide.pieces) return {wide.function, item - wide.first_item};
    return {wide.function + 1 + (item - wide.first_item - wide.pieces), 0};
  }

  // The arcs of `item` and one more.
  std::size_t Weight(std::size_t item) const {
    const Piece piece = Locate(item);
    return weights_[piece.function];
  }

 private:
  struct Wide {
    std::size_t function = 0;
    std::size_t first_item = 0;
    std::size_t pieces = 0;
  };
  std::vector<std::uint16_t> weights_;  // 1 + the arcs, at most 1 + kArcsPerPiece
  std::vector<Wide> wide_;              // the functions of more than one piece, in order
  std::size_t items_ = 0;
};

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

void WriteCallTreeJson(const CallGraph& graph, const OutputSink& sink, const PartPlan& plan) {
  // A part's text goes to its own buffer in pieces of this size, from a
  // block small enough to be reused from the heap rather than mapped afresh
  // for each part.
  constexpr std::size_t kPartPiece = std::size_t{32} << 10;
  const std::vector<const FunctionElement*> functions = ListedInOrder(graph);
  std::vector<const NameElement*> order;  // the names in registration order
  order.reserve(NameCount(graph.names));
  for (const NameElement* entry = FirstName(graph.names); entry; entry = entry->next) {
    order.push_back(entry);
  }
  const JsonNames names(graph.names, order);
  const std::vector<FlatProfileRow>& rows = graph.figures.flat_profile;
  // The document's items: the pieces of the functions' objects (see
  // PutJsonFunctionPiece), then the names, then the flat profile's rows.
  // Each part writes what comes before its items (the document's start, the
  // keys between the arrays), the last its end. An item weighs its arcs and
  // one more, so that the parts come out of about one size.
  const FunctionPieces pieces(functions);
  const std::size_t names_from = pieces.Items();
  const std::size_t rows_from = names_from + order.size();
  const std::size_t count = rows_from + rows.size();
  const auto weight = [&](std::size_t item) -> std::size_t {
    return item < names_from ? pieces.Weight(item) : 1;
  };
  const std::vector<std::size_t> starts = CutIntoParts(count, plan, weight);
  WriteInParts(sink, starts, plan, [&](std::size_t begin, std::size_t end, const OutputSink& into) {
    // Within an array a part starts after an element; at an array's start
    // what comes before it ends with a value.
    JsonWriter json(into, begin > 0, begin == 0 && end == count ? kOutputPiece : kPartPiece);
    std::string scratch;  // a name escaped when written
    const auto before = [&](std::size_t item) {
      if (item == 0) {
        JsonRecord start = json.Record(16);
        start.BeginObject().Key("functions").BeginArray();
        json.Commit(start);
      }
      if (item == names_from) {
        JsonRecord between = json.Record(16);
        between.EndArray().Key("names").BeginArray();
        json.Commit(between);
      }
      if (item == rows_from) {
        JsonRecord figures = json.Record(64 + kJsonNumberMost);
        figures.EndArray()
            .Key("sample_seconds")
            .Number(graph.figures.sample_seconds)
            .Key("flat_profile")
            .BeginArray();
        json.Commit(figures);
      }
    };
    for (std::size_t item = begin; item < end; ++item) {
      before(item);
      if (item < names_from) {
        const FunctionPieces::Piece piece = pieces.Locate(item);
        PutJsonFunctionPiece(json, *functions[piece.function], piece.piece, names, scratch);
      } else if (item < rows_from) {
        const NameElement& entry = *order[item - names_from];
        const std::string_view name = names.Escaped(entry.index, scratch);  // the entry's own
        JsonRecord r = json.Record(64 + 2 * kNumberMost + name.size());
        r.BeginObject()
            .Key("index")
            .Integer(entry.index)
            .Key("name")
            .Escaped(name)
            .Key("total_calls")
            .Integer(names.TotalCalls(entry.index))
            .EndObject();
        json.Commit(r);
      } else {
        PutJsonFlatRow(json, rows[item - rows_from]);
      }
    }
    if (end < count) {
      json.FinishPiece();
      return;
    }
    before(count);
    JsonRecord last = json.Record(2);
    last.EndArray().EndObject();
    json.Commit(last);
    json.Finish();
  });
}

void WriteCallTreeJson(const CallGraph& graph, const OutputSink& sink) {
  WriteCallTreeJson(graph, sink, PartPlan{});
}

std::string FormatCallTreeJson(const CallGraph& graph) {
  std::string text;
  WriteCallTreeJson(graph, [&text](std::string_view chunk) { text.append(chunk); });
  return text;
}
