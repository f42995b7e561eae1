#include "call_tree_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "call_graph.h"
#include "call_graph_view.h"
#include "chunked_output.h"
#include "decimal_text.h"
#include "dot_writer.h"
#include "json_text.h"
#include "name_table.h"
#include "printable_text.h"

namespace {

// "name [index]", the way gprof names a function.
// The name is made printable: a control character in it would act on the
// terminal.
void AppendFunction(std::string& out, std::string_view name, std::int32_t index) {
  AppendPrintable(out, name.empty() ? std::string_view("(no name)") : name);
  out.append(" [");
  AppendNumber(out, index);
  out.push_back(']');
}

}  // namespace

std::string ShortTextName(std::string_view name) {
  std::string short_name = ShortName(name);
  return short_name.empty() ? std::string(name) : short_name;
}

namespace {

// The function's name as the text forms print it: whole, or its short form.
void AppendTextName(std::string& out, std::string_view name, std::int32_t index,
                    const TextOptions& options) {
  if (options.short_names) {
    AppendFunction(out, ShortTextName(name), index);
  } else {
    AppendFunction(out, name, index);
  }
}

// `text` right-aligned in `width`, and at least one blank before it unless it
// starts the line or follows one, so that a figure wider than its column
// never runs into the column before.
void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
  std::size_t blanks = text.size() < width ? width - text.size() : 0;
  if (blanks == 0 && width > 0 && !out.empty() && out.back() != '\n' && out.back() != ' ') {
    blanks = 1;
  }
  out.append(blanks, ' ');
  out.append(text);
}

// A time or percentage with `decimals` places, as gprof prints it, right
// aligned in `width`; blanks when absent.
void AppendFixed(std::string& out, double value, int decimals, std::size_t width) {
  char text[kFixedMost];
  const char* const end = IsAbsent(value) ? text : PutFixed(text, value, decimals);
  AppendPadded(out, std::string_view(text, static_cast<std::size_t>(end - text)), width);
}

// A count with its "+recursive" part when there is one.
void AppendCalls(std::string& out, std::int64_t calls, std::int64_t recursive_calls) {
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

void AppendCalledColumn(std::string& out, std::int64_t calls, const ArcFigures& figures) {
  constexpr std::size_t kWidth = kCalledWidth / 2;
  // The calls, right-aligned: written, then moved behind their padding.
  const std::size_t start = out.size();
  AppendCalls(out, calls, figures.recursive_calls);
  const std::size_t length = out.size() - start;
  // At least one blank after the children column, however many the calls.
  out.insert(start, length < kWidth ? kWidth - length : 1, ' ');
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

// Self + children seconds along an arc, with absent times counted as none.
double ArcSeconds(const ArcFigures& arc) {
  return (IsAbsent(arc.self_seconds) ? 0 : arc.self_seconds) +
         (IsAbsent(arc.children_seconds) ? 0 : arc.children_seconds);
}

// Seconds in the report's hundredths, for comparing sums of its figures: in
// binary fractions 0.01 + 0.09 is 0.0999..., which must tie with 0.10.
double Hundredths(double seconds) { return std::round(seconds * 100); }

// The positions of the arcs to print, in report order: all of them, or the
// `most` that carry the most time (then the most calls).
std::vector<std::int32_t> ShownArcs(const FunctionElement& entry, bool callers, std::int32_t most) {
  const std::int32_t count = callers ? entry.num_parents : entry.num_kids;
  std::vector<std::int32_t> shown(static_cast<std::size_t>(count));
  for (std::int32_t i = 0; i < count; ++i) shown[static_cast<std::size_t>(i)] = i;
  if (most < 0 || count <= most) return shown;
  const auto& calls = callers ? entry.parent_calls : entry.kid_calls;
  std::stable_sort(shown.begin(), shown.end(), [&](std::int32_t a, std::int32_t b) {
    const double a_seconds = Hundredths(ArcSeconds(FiguresOf(entry, callers, a)));
    const double b_seconds = Hundredths(ArcSeconds(FiguresOf(entry, callers, b)));
    if (a_seconds != b_seconds) return a_seconds > b_seconds;
    return calls[a] > calls[b];
  });
  shown.resize(static_cast<std::size_t>(most));
  std::sort(shown.begin(), shown.end());
  return shown;
}

// The blanks before an arc line's name.
constexpr std::size_t kArcNameColumn = kSelfWidth + kChildrenWidth + kCalledWidth + 1;

// A heading, then one "self children calls/total name [index]" line per arc,
// or " none"; past options.max_arcs, one "... and N more" line. A
// spontaneous entry's callers are "<spontaneous>", as in gprof.
void AppendArcs(std::string& out, const NameTable& names, const FunctionElement& entry,
                bool callers, const TextOptions& options) {
  const std::int32_t count = callers ? entry.num_parents : entry.num_kids;
  const auto& indices = callers ? entry.parents : entry.kids;
  const auto& calls = callers ? entry.parent_calls : entry.kid_calls;
  const bool spontaneous = callers && entry.spontaneous;
  out.append(callers ? "  called by:" : "  calls:");
  out.append(count == 0 && !spontaneous ? " none\n" : "\n");
  if (spontaneous) {
    out.append(kArcNameColumn, ' ');
    out.append("<spontaneous>\n");
  }
  const std::vector<std::int32_t> shown = ShownArcs(entry, callers, options.max_arcs);
  for (const std::int32_t i : shown) {
    const ArcFigures& arc = FiguresOf(entry, callers, i);
    AppendFixed(out, arc.self_seconds, 2, kSelfWidth);
    AppendFixed(out, arc.children_seconds, 2, kChildrenWidth);
    AppendCalledColumn(out, calls[i], arc);
    out.append(" ");
    AppendTextName(out, NameOf(names, indices[i]), indices[i], options);
    out.push_back('\n');
  }
  if (shown.size() < static_cast<std::size_t>(count)) {
    out.append(kArcNameColumn, ' ');
    out.append("... and ");
    AppendNumber(out, count - static_cast<std::int32_t>(shown.size()));
    out.append(" more\n");
  }
}

// A figure of the primary line with `decimals` places, "-" where the report
// has none.
void AppendFigure(std::string& out, double value, int decimals) {
  if (IsAbsent(value)) {
    out.push_back('-');
  } else {
    AppendFixed(out, value, decimals, 0);
  }
}

// The primary line's called column: "calls" or "calls+recursive", "-" when blank.
void AppendEntryCalls(std::string& out, const FunctionElement& entry) {
  if (entry.calls == kNoCount) {
    out.push_back('-');
  } else {
    AppendCalls(out, entry.calls, entry.recursive_calls);
  }
}

// "  % time 71.5  self 0.05  children 0.02  called 120000": the primary
// line's figures, "-" where the report has none.
void AppendEntryFigures(std::string& out, const FunctionElement& entry) {
  out.append("  % time ");
  AppendFigure(out, entry.percent, 1);
  out.append("  self ");
  AppendFigure(out, entry.self_seconds, 2);
  out.append("  children ");
  AppendFigure(out, entry.children_seconds, 2);
  out.append("  called ");
  AppendEntryCalls(out, entry);
  out.push_back('\n');
}

// The figures of one line of the table, one cell after another in `text`.
struct TableRow {
  static constexpr std::size_t kCells = 4;  // % time, self, children, called
  std::string text;
  std::size_t ends[kCells] = {};  // where each cell ends in text

  void Fill(const FunctionElement& entry) {
    text.clear();
    AppendFigure(text, entry.percent, 1);
    ends[0] = text.size();
    AppendFigure(text, entry.self_seconds, 2);
    ends[1] = text.size();
    AppendFigure(text, entry.children_seconds, 2);
    ends[2] = text.size();
    AppendEntryCalls(text, entry);
    ends[3] = text.size();
  }

  std::string_view Cell(std::size_t i) const {
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(text).substr(begin, ends[i] - begin);
  }
};

constexpr std::string_view kTableHeadings[TableRow::kCells] = {"% time", "self", "children",
                                                               "called"};
constexpr std::size_t kTableGap = 2;  // blanks between two columns

// The cells right-aligned in `widths`, two blanks apart and before the name.
void AppendTableCells(std::string& out, const std::string_view (&cells)[TableRow::kCells],
                      const std::size_t (&widths)[TableRow::kCells]) {
  for (std::size_t i = 0; i < TableRow::kCells; ++i) {
    if (i > 0) out.append(kTableGap, ' ');
    AppendPadded(out, cells[i], widths[i]);
  }
  out.append(kTableGap, ' ');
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

// By the names as --short-names prints them, so that the list reads in
// order: "zz<int>::f()" comes before "zz::g()".
void SortByShortName(std::vector<const FunctionElement*>& entries) {
  std::vector<std::pair<std::string, const FunctionElement*>> named;
  named.reserve(entries.size());
  for (const FunctionElement* e : entries) named.emplace_back(ShortTextName(e->name), e);
  std::stable_sort(named.begin(), named.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < named.size(); ++i) entries[i] = named[i].second;
}

// The elements the text output writes, in the order `options` asks for.
std::vector<const FunctionElement*> TextEntries(const CallGraph& graph,
                                                const TextOptions& options) {
  std::vector<const FunctionElement*> entries;
  for (const FunctionElement* e = graph.first; e; e = e->next) {
    if (IsFirstEntry(graph, *e) && (e->num_kids != 0 || e->num_parents != 0)) entries.push_back(e);
  }
  // In hundredths, so that ties keep gprof's order.
  const auto by_time = [](const FunctionElement* a, const FunctionElement* b) {
    return Hundredths(TotalSeconds(*a)) > Hundredths(TotalSeconds(*b));
  };
  // --top without --sort keeps the functions with the most total time.
  const TextSort sort =
      options.top >= 0 && options.sort == TextSort::kReport ? TextSort::kTime : options.sort;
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
                       [&graph](const FunctionElement* a, const FunctionElement* b) {
                         return TotalCallsOf(graph, a->index) > TotalCallsOf(graph, b->index);
                       });
      break;
    case TextSort::kName:
      if (options.short_names) {
        SortByShortName(entries);
      } else {
        std::stable_sort(
            entries.begin(), entries.end(),
            [](const FunctionElement* a, const FunctionElement* b) { return a->name < b->name; });
      }
      break;
  }
  if (options.top >= 0 && entries.size() > static_cast<std::size_t>(options.top)) {
    entries.resize(static_cast<std::size_t>(options.top));
  }
  return entries;
}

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
    const ArcFigures& arc = FiguresOf(element, parents, i);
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

void WriteCallTreeText(const CallGraph& graph, const OutputSink& sink, const TextOptions& options) {
  ChunkedOutput chunks{sink, {}};
  std::string& out = chunks.buffer;
  bool any = false;
  for (const FunctionElement* element : TextEntries(graph, options)) {
    if (any) out.push_back('\n');
    any = true;
    AppendTextName(out, element->name, element->index, options);
    out.append("  total calls ");
    AppendNumber(out, TotalCallsOf(graph, element->index));
    out.push_back('\n');
    AppendEntryFigures(out, *element);
    AppendArcs(out, graph.names, *element, true, options);
    AppendArcs(out, graph.names, *element, false, options);
    FlushIfFull(chunks);
  }
  Finish(chunks);
}

void WriteCallTable(const CallGraph& graph, const OutputSink& sink, const TextOptions& options) {
  const std::vector<const FunctionElement*> entries = TextEntries(graph, options);
  // Each column as wide as its heading and its widest figure.
  std::size_t widths[TableRow::kCells];
  for (std::size_t i = 0; i < TableRow::kCells; ++i) widths[i] = kTableHeadings[i].size();
  TableRow row;
  for (const FunctionElement* element : entries) {
    row.Fill(*element);
    for (std::size_t i = 0; i < TableRow::kCells; ++i) {
      widths[i] = std::max(widths[i], row.Cell(i).size());
    }
  }
  ChunkedOutput chunks{sink, {}};
  std::string& out = chunks.buffer;
  AppendTableCells(out, kTableHeadings, widths);
  out.append("name\n");
  for (const FunctionElement* element : entries) {
    row.Fill(*element);
    const std::string_view cells[TableRow::kCells] = {row.Cell(0), row.Cell(1), row.Cell(2),
                                                      row.Cell(3)};
    AppendTableCells(out, cells, widths);
    AppendTextName(out, element->name, element->index, options);
    out.push_back('\n');
    FlushIfFull(chunks);
  }
  Finish(chunks);
}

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

std::string FormatCallTreeText(const CallGraph& graph, const TextOptions& options) {
  std::string text;
  WriteCallTreeText(
      graph, [&text](std::string_view chunk) { text.append(chunk); }, options);
  return text;
}

std::string FormatCallTable(const CallGraph& graph, const TextOptions& options) {
  std::string text;
  WriteCallTable(
      graph, [&text](std::string_view chunk) { text.append(chunk); }, options);
  return text;
}

std::string FormatCallTreeJson(const CallGraph& graph) {
  std::string text;
  WriteCallTreeJson(graph, [&text](std::string_view chunk) { text.append(chunk); });
  return text;
}
