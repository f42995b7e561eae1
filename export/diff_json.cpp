// The JSON of calltree-print --diff (see diff_writers.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "diff_runs.h"
#include "diff_writers.h"
#include "json_text.h"
#include "json_writer.h"

namespace {

// The most a record takes besides its strings: keys, brackets and numbers.
constexpr std::size_t kReportMost = 64 + kJsonNumberMost;
constexpr std::size_t kSideMost = 128 + 3 * kNumberMost + 2 * kJsonNumberMost;
constexpr std::size_t kArcMost = 96 + 2 * kNumberMost + 2 * kJsonNumberMost;
constexpr std::size_t kFunctionMost = 128 + 2 * kSideMost + 96 + kNumberMost + 2 * kJsonNumberMost;

void PutReport(JsonWriter& json, const std::string& path, double total) {
  JsonRecord r = json.Record(kReportMost + JsonStringMost(path.size()));
  r.BeginObject().Key("path").String(path).Key("total_seconds").Number(total).EndObject();
  json.Commit(r);
}

void PutSide(JsonRecord& r, const FunctionElement* entry, const CompareSide& side) {
  if (entry == nullptr) {
    r.Null();
    return;
  }
  r.BeginObject()
      .Key("index")
      .Integer(side.index)
      .Key("self_seconds")
      .Number(side.self_seconds)
      .Key("children_seconds")
      .Number(side.children_seconds)
      .Key("calls")
      .IntegerOrNull(side.calls, kNoCount)
      .Key("recursive_calls")
      .IntegerOrNull(side.recursive_calls, kNoCount)
      .EndObject();
}

void PutArcs(JsonWriter& json, const std::vector<CompareArc>& arcs) {
  JsonRecord start = json.Record(1);
  start.BeginArray();
  json.Commit(start);
  for (const CompareArc& arc : arcs) {
    JsonRecord r = json.Record(kArcMost + JsonStringMost(arc.name.size()));
    r.BeginObject()
        .Key("name")
        .String(arc.name)
        .Key("base_calls")
        .IntegerOrNull(arc.base_calls, kNoCount)
        .Key("new_calls")
        .IntegerOrNull(arc.new_calls, kNoCount)
        .Key("base_seconds")
        .Number(arc.base_seconds)
        .Key("new_seconds")
        .Number(arc.new_seconds)
        .EndObject();
    json.Commit(r);
  }
  JsonRecord end = json.Record(1);
  end.EndArray();
  json.Commit(end);
}

void PutFunction(JsonWriter& json, const Comparison& comparison, const FunctionComparison& f) {
  JsonRecord r = json.Record(kFunctionMost + JsonStringMost(f.name.size()));
  r.BeginObject().Key("name").String(f.name).Key("status").String(StatusWord(f.status));
  PutSide(r.Key("base"), f.base_entry, f.base);
  PutSide(r.Key("new"), f.new_entry, f.now);
  // The deltas are absent (null) for a function with one side.
  r.Key("delta")
      .BeginObject()
      .Key("self_seconds")
      .Number(f.delta_self_seconds)
      .Key("children_seconds")
      .Number(f.delta_children_seconds)
      .Key("calls");
  // With both sides every delta is a number, -1 (kNoCount's value) too.
  if (f.base_entry && f.new_entry) {
    r.Integer(f.delta_calls);
  } else {
    r.Null();
  }
  // A function that did not change is within any noise; the text marks
  // only changes.
  r.EndObject()
      .Key("within_noise")
      .Bool(f.status == CompareStatus::kSame || ChangeWithinNoise(comparison, f))
      .Key("parents");
  json.Commit(r);
  PutArcs(json, f.parents);
  JsonRecord children = json.Record(16);
  children.Key("children");
  json.Commit(children);
  PutArcs(json, f.children);
  JsonRecord end = json.Record(1);
  end.EndObject();
  json.Commit(end);
}

// A JSON document written by `write` through a writer of its own, as text
// at the end of `out` without the writer's closing line end: a part of the
// whole document, whose commas the writer starts afresh.
template <typename Write>
void AppendJsonPart(std::string& out, Write&& write) {
  const OutputSink into = [&out](std::string_view text) { out.append(text); };
  JsonWriter json(into);
  write(json);
  json.Finish();
  out.pop_back();
}

}  // namespace

void WriteDiffJson(const Comparison& comparison, const OutputSink& sink,
                   const DiffOptions& options) {
  const std::vector<const FunctionComparison*> functions = OrderedFunctions(comparison, options);
  std::string head;
  AppendJsonPart(head, [&](JsonWriter& json) {
    JsonRecord start = json.Record(16);
    start.BeginObject().Key("base");
    json.Commit(start);
    PutReport(json, options.base_path, ComparedBaseTotal(comparison));
    JsonRecord second = json.Record(16);
    second.Key("new");
    json.Commit(second);
    PutReport(json, options.new_path, comparison.new_total_seconds);
    JsonRecord list = json.Record(16);
    list.Key("functions").BeginArray();
    json.Commit(list);
  });
  sink(head);
  // The functions in runs made at once; a run after the first starts with
  // the comma after the function before it.
  const auto format = [&](std::size_t begin, std::size_t end, std::string& out) {
    if (begin > 0) out.push_back(',');
    AppendJsonPart(out, [&](JsonWriter& json) {
      for (std::size_t i = begin; i < end; ++i) PutFunction(json, comparison, *functions[i]);
    });
  };
  WriteRuns(functions.size(), kDiffRunFunctions, WriterThreads(), format, sink);
  sink("]}\n");
}
