#include "call_tree_format.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

#include "chunked_output.h"
#include "json_text.h"
#include "name_table.h"

namespace {

// "name [index]", the way gprof names a function.
void AppendFunction(std::string& out, std::string_view name, std::int32_t index) {
  out.append(name.empty() ? std::string_view("(no name)") : name);
  out.append(" [");
  AppendNumber(out, index);
  out.push_back(']');
}

void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
  if (text.size() < width) out.append(width - text.size(), ' ');
  out.append(text);
}

// A time or percentage with `decimals` places, as gprof prints it, right
// aligned in `width`; blanks when absent.
void AppendFixed(std::string& out, double value, int decimals, std::size_t width) {
  char text[64] = "";
  if (!IsAbsent(value)) std::snprintf(text, sizeof text, "%.*f", decimals, value);
  AppendPadded(out, text, width);
}

// A count with its "+recursive" part when there is one.
void AppendCalls(std::string& out, std::int32_t calls, std::int32_t recursive_calls) {
  AppendNumber(out, calls);
  if (recursive_calls != kNoCount) {
    out.push_back('+');
    AppendNumber(out, recursive_calls);
  }
}

// The called column as the report printed it, "calls/total" or a lone
// "calls" (or "calls+recursive"), right-aligned on the "/" so the names after
// it line up.
constexpr std::size_t kCalledWidth = 21;  // 10 for the calls, 11 for "/total"

void AppendCalledColumn(std::string& out, std::int32_t calls, const ArcFigures& figures) {
  constexpr std::size_t kWidth = kCalledWidth / 2;
  // The calls, right-aligned: written, then moved behind their padding.
  const std::size_t start = out.size();
  AppendCalls(out, calls, figures.recursive_calls);
  const std::size_t length = out.size() - start;
  if (length < kWidth) out.insert(start, kWidth - length, ' ');
  const std::size_t rest = out.size();
  if (figures.total != kNoCount) {
    out.push_back('/');
    AppendNumber(out, figures.total);
  }
  const std::size_t rest_length = out.size() - rest;
  if (rest_length < kWidth + 1) out.append(kWidth + 1 - rest_length, ' ');
}

// The figures of parent (or child) `i`.
const ArcFigures& FiguresOf(const FunctionElement& entry, bool parent, std::int32_t i) {
  return parent ? ParentFigures(entry, i) : KidFigures(entry, i);
}

// The columns of an arc line: self and children seconds, then the called column.
constexpr std::size_t kSelfWidth = 10;
constexpr std::size_t kChildrenWidth = 10;

// A heading, then one "self children calls/total name [index]" line per arc,
// or " none". A spontaneous entry's callers are "<spontaneous>", as in gprof.
void AppendArcs(std::string& out, const FunctionElement& entry, bool callers) {
  const std::int32_t count = callers ? entry.num_parents : entry.num_kids;
  const auto& indices = callers ? entry.parents : entry.kids;
  const auto& calls = callers ? entry.parent_calls : entry.kid_calls;
  const bool spontaneous = callers && entry.spontaneous;
  out.append(callers ? "  called by:" : "  calls:");
  out.append(count == 0 && !spontaneous ? " none\n" : "\n");
  if (spontaneous) {
    out.append(kSelfWidth + kChildrenWidth + kCalledWidth + 1, ' ');
    out.append("<spontaneous>\n");
  }
  for (std::int32_t i = 0; i < count; ++i) {
    const ArcFigures& arc = FiguresOf(entry, callers, i);
    AppendFixed(out, arc.self_seconds, 2, kSelfWidth);
    AppendFixed(out, arc.children_seconds, 2, kChildrenWidth);
    AppendCalledColumn(out, calls[i], arc);
    out.append(" ");
    AppendFunction(out, NameOf(indices[i]), indices[i]);
    out.push_back('\n');
  }
}

// "  % time 71.5  self 0.05  children 0.02  called 120000": the primary
// line's figures, "-" where the report has none.
void AppendEntryFigures(std::string& out, const FunctionElement& entry) {
  const auto figure = [&out](const char* label, double value, int decimals) {
    out.append(label);
    if (IsAbsent(value)) {
      out.push_back('-');
    } else {
      AppendFixed(out, value, decimals, 0);
    }
  };
  figure("  % time ", entry.percent, 1);
  figure("  self ", entry.self_seconds, 2);
  figure("  children ", entry.children_seconds, 2);
  out.append("  called ");
  if (entry.calls == kNoCount) {
    out.push_back('-');
  } else {
    AppendCalls(out, entry.calls, entry.recursive_calls);
  }
  out.push_back('\n');
}

// Self + children seconds, with absent times counted as none.
double TotalSeconds(const FunctionElement& e) {
  const double self = IsAbsent(e.self_seconds) ? 0 : e.self_seconds;
  const double children = IsAbsent(e.children_seconds) ? 0 : e.children_seconds;
  return self + children;
}

double SelfSeconds(const FunctionElement& e) {
  return IsAbsent(e.self_seconds) ? 0 : e.self_seconds;
}

// The elements the text output writes, in the order `options` asks for.
std::vector<const FunctionElement*> TextEntries(const FunctionElement* first,
                                                const TextOptions& options) {
  std::vector<const FunctionElement*> entries;
  for (const FunctionElement* e = first; e; e = e->next) {
    if (e->num_kids != 0 || e->num_parents != 0) entries.push_back(e);
  }
  const auto by_time = [](const FunctionElement* a, const FunctionElement* b) {
    return TotalSeconds(*a) > TotalSeconds(*b);
  };
  TextSort sort = options.sort;
  if (options.top >= 0) {
    std::stable_sort(entries.begin(), entries.end(), by_time);
    if (entries.size() > static_cast<std::size_t>(options.top)) entries.resize(options.top);
    if (sort == TextSort::kReport) sort = TextSort::kTime;
  }
  switch (sort) {
    case TextSort::kReport: break;
    case TextSort::kTime: std::stable_sort(entries.begin(), entries.end(), by_time); break;
    case TextSort::kSelf:
      std::stable_sort(entries.begin(), entries.end(),
                       [](const FunctionElement* a, const FunctionElement* b) {
                         return SelfSeconds(*a) > SelfSeconds(*b);
                       });
      break;
    case TextSort::kCalls:
      std::stable_sort(entries.begin(), entries.end(),
                       [](const FunctionElement* a, const FunctionElement* b) {
                         return TotalCallsOf(a->index) > TotalCallsOf(b->index);
                       });
      break;
    case TextSort::kName:
      std::stable_sort(
          entries.begin(), entries.end(),
          [](const FunctionElement* a, const FunctionElement* b) { return a->name < b->name; });
      break;
  }
  return entries;
}

// A JSON number in its shortest exact form, or null when absent.
void AppendJsonNumber(std::string& out, double value) {
  if (IsAbsent(value)) {
    out.append("null");
    return;
  }
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

void AppendJsonCount(std::string& out, std::int32_t count) {
  if (count == kNoCount) {
    out.append("null");
  } else {
    AppendNumber(out, count);
  }
}

// `key` (with its leading comma and colon), then the value.
void AppendDecimalField(std::string& out, const char* key, double value) {
  out.append(key);
  AppendJsonNumber(out, value);
}

void AppendCountField(std::string& out, const char* key, std::int32_t count) {
  out.append(key);
  AppendJsonCount(out, count);
}

// Every name of the name table as a JSON string literal, escaped once for
// all the arcs that name it, in one block read from one table by index: an
// arc's name costs two independent loads instead of a chain through the
// name table and its strings.
class JsonNames {
 public:
  JsonNames() {
    std::size_t entries = 0;
    std::size_t bytes = 0;
    for (const NameElement* entry = FirstName(); entry; entry = entry->next) {
      ++entries;
      bytes += entry->name.size() + 2;
    }
    // Dense for the indices gprof gives (1, 2, 3, ...); the few far beyond
    // the number of entries are escaped when written.
    const std::size_t limit = 4 * entries + 4096;
    text_.reserve(bytes + bytes / 8);
    for (const NameElement* entry = FirstName(); entry; entry = entry->next) {
      const auto index = static_cast<std::size_t>(entry->index);
      if (entry->index < 0 || index >= limit) continue;
      if (index >= spans_.size()) spans_.resize(std::max(index + 1, 2 * spans_.size()));
      const std::size_t begin = text_.size();
      AppendJsonString(text_, entry->name);
      spans_[index] = {static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(text_.size())};
    }
    // Offsets past 4 GiB would not fit: those names are escaped when written.
    if (text_.size() > 0xFFFFFFFFu) spans_.clear();
  }

  // Appends the name of `index` as a JSON string.
  void Append(std::string& out, std::int32_t index) const {
    const auto slot = static_cast<std::size_t>(index);
    if (index >= 0 && slot < spans_.size() && spans_[slot].end != 0) {
      out.append(text_.data() + spans_[slot].begin, spans_[slot].end - spans_[slot].begin);
    } else {
      AppendJsonString(out, NameOf(index));
    }
  }

 private:
  struct Span {
    std::uint32_t begin = 0;
    std::uint32_t end = 0;  // 0 where no name is registered
  };
  std::string text_;
  std::vector<Span> spans_;
};

void AppendJsonArcs(std::string& out, const FunctionElement& element, bool parents,
                    const JsonNames& names) {
  const std::int32_t count = parents ? element.num_parents : element.num_kids;
  const auto& indices = parents ? element.parents : element.kids;
  const auto& calls = parents ? element.parent_calls : element.kid_calls;
  out.push_back('[');
  for (std::int32_t i = 0; i < count; ++i) {
    const ArcFigures& arc = FiguresOf(element, parents, i);
    if (i > 0) out.push_back(',');
    out.append("{\"index\":");
    AppendNumber(out, indices[i]);
    out.append(",\"name\":");
    names.Append(out, indices[i]);
    out.append(",\"calls\":");
    AppendNumber(out, calls[i]);
    AppendDecimalField(out, ",\"self_seconds\":", arc.self_seconds);
    AppendDecimalField(out, ",\"children_seconds\":", arc.children_seconds);
    AppendCountField(out, ",\"total\":", arc.total);
    out.push_back('}');
  }
  out.push_back(']');
}

void AppendJsonFunction(std::string& out, const FunctionElement& element, const JsonNames& names) {
  out.append("{\"index\":");
  AppendNumber(out, element.index);
  out.append(",\"name\":");
  AppendJsonString(out, element.name);
  out.append(",\"total_calls\":");
  AppendNumber(out, TotalCallsOf(element.index));
  AppendDecimalField(out, ",\"percent\":", element.percent);
  AppendDecimalField(out, ",\"self_seconds\":", element.self_seconds);
  AppendDecimalField(out, ",\"children_seconds\":", element.children_seconds);
  AppendCountField(out, ",\"recursive_calls\":", element.recursive_calls);
  AppendCountField(out, ",\"cycle\":", element.cycle == 0 ? kNoCount : element.cycle);
  out.append(element.cycle_whole ? ",\"cycle_whole\":true" : ",\"cycle_whole\":false");
  out.append(element.spontaneous ? ",\"spontaneous\":true" : ",\"spontaneous\":false");
  out.append(",\"parents\":");
  AppendJsonArcs(out, element, true, names);
  out.append(",\"children\":");
  AppendJsonArcs(out, element, false, names);
  out.push_back('}');
}

void AppendJsonFlatRow(std::string& out, const FlatProfileRow& row) {
  out.append("{\"name\":");
  AppendJsonString(out, row.name);
  AppendDecimalField(out, ",\"percent\":", row.percent);
  AppendDecimalField(out, ",\"cumulative_seconds\":", row.cumulative_seconds);
  AppendDecimalField(out, ",\"self_seconds\":", row.self_seconds);
  AppendCountField(out, ",\"calls\":", row.calls);
  AppendDecimalField(out, ",\"self_ms_per_call\":", row.self_ms_per_call);
  AppendDecimalField(out, ",\"total_ms_per_call\":", row.total_ms_per_call);
  out.push_back('}');
}

}  // namespace

void WriteCallTreeText(const FunctionElement* first, const OutputSink& sink,
                       const TextOptions& options) {
  ChunkedOutput chunks{sink, {}};
  std::string& out = chunks.buffer;
  bool any = false;
  for (const FunctionElement* element : TextEntries(first, options)) {
    if (any) out.push_back('\n');
    any = true;
    AppendFunction(out, element->name, element->index);
    out.append("  total calls ");
    AppendNumber(out, TotalCallsOf(element->index));
    out.push_back('\n');
    AppendEntryFigures(out, *element);
    AppendArcs(out, *element, true);
    AppendArcs(out, *element, false);
    FlushIfFull(chunks);
  }
  Finish(chunks);
}

void WriteCallTreeJson(const FunctionElement* first, const OutputSink& sink,
                       const ReportFigures* figures) {
  ChunkedOutput chunks{sink, "{\"functions\":["};
  std::string& out = chunks.buffer;
  const JsonNames names;
  for (const FunctionElement* element = first; element; element = element->next) {
    if (element != first) out.push_back(',');
    AppendJsonFunction(out, *element, names);
    FlushIfFull(chunks);
  }
  out.append("],\"names\":[");
  for (const NameElement* entry = FirstName(); entry; entry = entry->next) {
    if (entry != FirstName()) out.push_back(',');
    out.append("{\"index\":");
    AppendNumber(out, entry->index);
    out.append(",\"name\":");
    names.Append(out, entry->index);  // the entry's own name, escaped already
    out.append(",\"total_calls\":");
    AppendNumber(out, entry->total_calls);
    out.push_back('}');
    FlushIfFull(chunks);
  }
  out.append("],\"sample_seconds\":");
  AppendJsonNumber(out, figures ? figures->sample_seconds : kAbsent);
  out.append(",\"flat_profile\":[");
  if (figures) {
    for (const FlatProfileRow& row : figures->flat_profile) {
      if (&row != &figures->flat_profile.front()) out.push_back(',');
      AppendJsonFlatRow(out, row);
      FlushIfFull(chunks);
    }
  }
  out.append("]}\n");
  Finish(chunks);
}

std::string FormatCallTreeText(const FunctionElement* first, const TextOptions& options) {
  std::string text;
  WriteCallTreeText(
      first, [&text](std::string_view chunk) { text.append(chunk); }, options);
  return text;
}

std::string FormatCallTreeJson(const FunctionElement* first, const ReportFigures* figures) {
  std::string text;
  WriteCallTreeJson(
      first, [&text](std::string_view chunk) { text.append(chunk); }, figures);
  return text;
}
