// The JSON of calltree-print --diff (see diff_writers.h).
#include <string>
#include <string_view>

#include "diff_writers.h"
#include "json_text.h"

namespace {

// The quotes are part of the text, so the caller appends it as it is; a value outside the
// enumerators gives a bare null, which keeps the JSON valid.
const char* StatusText(CompareStatus status) {
  switch (status) {
    case CompareStatus::kSame: return "\"same\"";
    case CompareStatus::kChanged: return "\"changed\"";
    case CompareStatus::kNew: return "\"new\"";
    case CompareStatus::kGone: return "\"gone\"";
    case CompareStatus::kAmbiguous: return "\"ambiguous\"";
  }
  return "null";
}

// A count that is not known becomes null, so a reader can tell it from a real 0.
void AppendCount(std::string& out, std::int64_t count) {
  if (count == kNoCount) {
    out.append("null");
  } else {
    AppendNumber(out, count);
  }
}

// The key brings its own punctuation: for the base it also opens the document's outer object,
// which WriteDiffJson closes at the end.
void AppendReport(std::string& out, const char* key, const std::string& path, double total) {
  out.append(key);
  out.append("{\"path\": ");
  AppendJsonString(out, path);
  out.append(", \"total_seconds\": ");
  AppendJsonNumber(out, total);
  out.push_back('}');
}

// The entry pointer alone decides whether the side exists; the numbers in `side` are not looked at
// when it is null.
void AppendSide(std::string& out, const char* key, const FunctionElement* entry,
                const CompareSide& side) {
  out.append(key);
  if (entry == nullptr) {
    out.append("null");
    return;
  }
  out.append("{\"index\": ");
  AppendNumber(out, side.index);
  out.append(", \"self_seconds\": ");
  AppendJsonNumber(out, side.self_seconds);
  out.append(", \"children_seconds\": ");
  AppendJsonNumber(out, side.children_seconds);
  out.append(", \"calls\": ");
  AppendCount(out, side.calls);
  out.append(", \"recursive_calls\": ");
  AppendCount(out, side.recursive_calls);
  out.push_back('}');
}

// An empty list is written as [], so both arc keys are present for every function.
void AppendArcs(std::string& out, const char* key, const std::vector<CompareArc>& arcs) {
  out.append(key);
  out.push_back('[');
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    const CompareArc& arc = arcs[i];
    // The separator goes before each arc but the first, which leaves no trailing comma for JSON to
    // reject.
    out.append(i == 0 ? "{\"name\": " : ", {\"name\": ");
    AppendJsonString(out, arc.name);
    out.append(", \"base_calls\": ");
    AppendCount(out, arc.base_calls);
    out.append(", \"new_calls\": ");
    AppendCount(out, arc.new_calls);
    out.append(", \"base_seconds\": ");
    AppendJsonNumber(out, arc.base_seconds);
    out.append(", \"new_seconds\": ");
    AppendJsonNumber(out, arc.new_seconds);
    out.push_back('}');
  }
  out.push_back(']');
}

void AppendFunction(std::string& out, const FunctionComparison& f) {
  out.append("{\"name\": ");
  AppendJsonString(out, f.name);
  out.append(", \"status\": ");
  out.append(StatusText(f.status));
  AppendSide(out, ",\n   \"base\": ", f.base_entry, f.base);
  AppendSide(out, ",\n   \"new\": ", f.new_entry, f.now);
  // The deltas are absent (null) for a function with one side.
  out.append(",\n   \"delta\": {\"self_seconds\": ");
  AppendJsonNumber(out, f.delta_self_seconds);
  out.append(", \"children_seconds\": ");
  AppendJsonNumber(out, f.delta_children_seconds);
  out.append(", \"calls\": ");
  // With both sides every delta is a number, -1 (kNoCount's value) too.
  if (f.base_entry && f.new_entry) {
    // Not AppendCount, which would turn a delta of one call fewer into null.
    AppendNumber(out, f.delta_calls);
  } else {
    out.append("null");
  }
  out.push_back('}');
  AppendArcs(out, ",\n   \"parents\": ", f.parents);
  AppendArcs(out, ",\n   \"children\": ", f.children);
  out.push_back('}');
}

}  // namespace

// The functions come out in the order and number OrderedFunctions gives, as one object with the
// keys base, new and functions. The sink gets the text while the list is still being written, so a
// failure later on leaves it with an incomplete document.
void WriteDiffJson(const Comparison& comparison, const OutputSink& sink,
                   const DiffOptions& options) {
  const std::vector<const FunctionComparison*> functions = OrderedFunctions(comparison, options);
  ChunkedOutput out{sink, {}};
  // With a scaled base this is the new report's total, so both total_seconds are then equal.
  AppendReport(out.buffer, "{\"base\": ", options.base_path, ComparedBaseTotal(comparison));
  AppendReport(out.buffer, ",\n \"new\": ", options.new_path, comparison.new_total_seconds);
  out.buffer.append(",\n \"functions\": [");
  for (std::size_t i = 0; i < functions.size(); ++i) {
    out.buffer.append(i == 0 ? "\n  " : ",\n  ");
    AppendFunction(out.buffer, *functions[i]);
    // Checked once per function, so the buffer grows to 64 KiB plus at most one function's text,
    // long arc lists included.
    FlushIfFull(out);
  }
  out.buffer.append("]}\n");
  Finish(out);
}
