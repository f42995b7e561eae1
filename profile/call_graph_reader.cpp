#include "call_graph_reader.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "name_table.h"
#include "report_lines.h"

namespace {

enum class LineKind { kEntryStart, kPrimary, kChild, kParent };

// What one parse carries from line to line.
struct ReadState {
  bool created_first = false;
  LineKind status = LineKind::kEntryStart;  // kind of the last line that took effect
  FunctionElement* first = nullptr;
  FunctionElement* current = nullptr;  // always the element created last
  bool spontaneous_above = false;      // "<spontaneous>" read since the last separator
  ReportFigures* figures = nullptr;    // filled when the caller asked for it
  bool in_flat_rows = false;           // inside the flat profile's rows
  int ms_exponent = 0;                 // its per-call columns are in 10^this milliseconds
};

void OpenElement(ReadState& state) {
  FunctionElement* element = NewFunctionElement();
  if (state.current) {
    state.current->next = element;
    element->prev = state.current;
  } else {
    state.first = element;
  }
  state.current = element;
}

void ApplyPrimary(ReadState& state, const PrimaryLine& line) {
  FunctionElement& element = *state.current;
  element.name.assign(line.name);
  element.index = line.index;
  element.primary_read = true;
  element.percent = line.percent;
  element.self_seconds = line.self_seconds;
  element.children_seconds = line.children_seconds;
  element.calls = line.has_calls ? line.calls : kNoCount;
  element.recursive_calls = line.recursive_calls;
  element.cycle = CycleOfName(line.name, element.cycle_whole);
  element.spontaneous = state.spontaneous_above;
  state.spontaneous_above = false;
  NameElement* entry = AddName(line.name, line.index, line.calls);
  if (entry->total_source != TotalSource::kPrimary) {
    entry->total_calls = line.calls;
    entry->total_source = TotalSource::kPrimary;
  }
}

void ApplyArc(ReadState& state, LineKind kind, const ArcLine& line) {
  const bool child_total = kind == LineKind::kChild && line.has_total;
  NameElement* entry = AddName(line.name, line.index, child_total ? line.total : 0);
  if (child_total && entry->total_source == TotalSource::kUnknown) {
    entry->total_calls = line.total;
    entry->total_source = TotalSource::kChildLine;
  }
  const ArcFigures figures{line.self_seconds, line.children_seconds,
                           line.has_total ? line.total : kNoCount, line.recursive_calls};
  if (kind == LineKind::kChild) {
    AddKid(*state.current, line.index, line.calls, figures);
  } else {
    AddParent(*state.current, line.index, line.calls, figures);
  }
}

// Reads `line` as `kind`; a line of another shape changes nothing.
void ReadAs(ReadState& state, LineKind kind, std::string_view line) {
  if (kind == LineKind::kPrimary) {
    PrimaryLine primary;
    if (!ParsePrimaryLine(line, primary)) return;
    ApplyPrimary(state, primary);
  } else {
    ArcLine arc;
    if (!ParseArcLine(line, arc)) return;
    ApplyArc(state, kind, arc);
  }
  state.status = kind;
}

// Whether no line has taken effect in `element` yet.
bool IsUntouched(const FunctionElement& element) {
  return !element.primary_read && element.num_kids == 0 && element.num_parents == 0;
}

// A flat-profile row into the figures; false when `line` is none, which
// ends the rows.
bool ReadFlatRow(ReadState& state, std::string_view line) {
  FlatLine row;
  if (!ParseFlatLine(line, state.ms_exponent, row)) return false;
  state.figures->flat_profile.push_back(
      FlatProfileRow{std::string(row.name), row.index, row.percent, row.cumulative_seconds,
                     row.self_seconds, row.calls, row.self_ms_per_call, row.total_ms_per_call});
  return true;
}

// A line that is no counting line: "<spontaneous>", the sample period or the
// flat profile's header.
void ReadOtherLine(ReadState& state, std::string_view line) {
  if (IsSpontaneousLine(line)) {
    state.spontaneous_above = true;
  } else if (state.figures && !line.empty()) {
    if (line.front() == 'E') {
      ParseSampleLine(line, state.figures->sample_seconds);
    } else if (line.front() == ' ' && ParseFlatHeader(line, state.ms_exponent)) {
      state.in_flat_rows = true;
    }
  }
}

void ReadLine(ReadState& state, std::string_view raw_line) {
  const std::string_view line = TrimLineEnd(raw_line);
  if (state.in_flat_rows) {
    if (ReadFlatRow(state, line)) return;
    state.in_flat_rows = false;
  }
  if (!IsCountingLine(line)) {
    ReadOtherLine(state, line);
    return;
  }
  const bool separator = IsSeparatorLine(line);
  const bool primary = line.front() == '[';
  if (separator) state.spontaneous_above = false;
  if (!state.created_first || separator) {
    state.created_first = true;
    // A run of separators with nothing between them opens one element, not
    // one each: such elements would hold nothing, yet a file of dashes would
    // cost hundreds of bytes of model per two-byte line.
    if (!state.current || !IsUntouched(*state.current)) OpenElement(state);
    state.status = LineKind::kEntryStart;
    if (separator) return;
  }
  LineKind kind = LineKind::kParent;
  if (primary) {
    kind = LineKind::kPrimary;
  } else if (state.status == LineKind::kPrimary || state.status == LineKind::kChild) {
    kind = LineKind::kChild;
  }
  ReadAs(state, kind, line);
}

FunctionElement* FinishRead(ReadState& state) {
  FunctionElement* last = state.current;
  if (!last || last->primary_read) return state.first;
  if (last->prev) {
    last->prev->next = nullptr;
  } else {
    state.first = nullptr;
  }
  last->prev = nullptr;
  DropFunctionList(last);
  return state.first;
}

void BeginRead(ReadState& state, ReportFigures* figures) {
  ClearNameTable();
  state.figures = figures;
  if (figures) *figures = ReportFigures{};
}

// A line or a name can need more memory than there is (a 32-bit process has
// 2 GB for a report of gigabytes); the read then ends the process like every
// other allocation failure of the model, instead of with an uncaught exception.
[[noreturn]] void QuitReadOutOfMemory() {
  QuitOutOfMemory("\nError: Memory allocation error while reading the report\n");
}

[[noreturn]] void QuitCannotOpen(const char* path) {
  Diagnostic("Sorry.., I have to quit becasue I can not open %s\n", path);
  std::exit(1);
}

// Reads every whole line of `data`. `partial` carries the start of a line
// that runs past the end of `data` into the next piece; the caller reads what
// is left in it at the end (a last line without a newline).
void ReadLines(ReadState& state, std::string_view data, std::string& partial) {
  std::size_t start = 0;
  for (std::size_t newline = data.find('\n'); newline != std::string_view::npos;
       newline = data.find('\n', start)) {
    const std::string_view piece = data.substr(start, newline - start);
    if (partial.empty()) {
      ReadLine(state, piece);
    } else {
      partial.append(piece);
      ReadLine(state, partial);
      partial.clear();
    }
    start = newline + 1;
  }
  partial.append(data.substr(start));
}

}  // namespace

std::FILE* OpenOrQuit(const char* path, const char* mode) {
  std::FILE* stream = std::fopen(path, mode);
  if (!stream) QuitCannotOpen(path);
  return stream;
}

FunctionElement* ReadCallGraphStream(std::FILE* stream, const char* display_name,
                                     ReportFigures* figures) {
  ReadState state;
  BeginRead(state, figures);
  try {
    constexpr std::size_t kBlock = 1 << 20;
    std::unique_ptr<char[]> block(new char[kBlock]);
    std::string partial;  // the start of a line that runs past the block read
    for (;;) {
      const std::size_t got = std::fread(block.get(), 1, kBlock, stream);
      if (got == 0) break;
      ReadLines(state, std::string_view(block.get(), got), partial);
    }
    if (std::ferror(stream)) {
      // A directory, or a device that fails: nothing trustworthy was read.
      ReleaseFunctionList(state.first);
      ClearNameTable();
      QuitCannotOpen(display_name);
    }
    if (!partial.empty()) ReadLine(state, partial);  // a last line without newline
  } catch (const std::bad_alloc&) {
    QuitReadOutOfMemory();
  }
  return FinishRead(state);
}

FunctionElement* ReadCallGraph(const char* path, ReportFigures* figures) {
  std::FILE* stream = OpenOrQuit(path, "rb");
  FunctionElement* first = ReadCallGraphStream(stream, path, figures);
  std::fclose(stream);
  return first;
}

FunctionElement* ReadCallGraphText(std::string_view text, ReportFigures* figures) {
  ReadState state;
  BeginRead(state, figures);
  try {
    std::string partial;
    ReadLines(state, text, partial);
    if (!partial.empty()) ReadLine(state, partial);  // a last line without newline
  } catch (const std::bad_alloc&) {
    QuitReadOutOfMemory();
  }
  return FinishRead(state);
}
