/*
 * Prints the report's functions as an aligned table, in two passes over one list of entries. The
 * first pass formats each entry only to measure its cells; the second formats it again and writes
 * it, so that no formatted rows are kept in between. Both passes share one TableRow, whose buffer
 * each Fill overwrites. Output gathers in a chunk buffer that goes to the sink piece by piece.
 */
#include "call_table.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "call_graph.h"
#include "chunked_output.h"
#include "text_entries.h"

namespace {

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

  // The cell runs from the end of the one before. With text "71.50.050.02120000" and ends 4, 8,
  // 12, 18, Cell(1) is the four characters from 4, "0.05". The view points into `text`, so it is
  // good only until the next Fill.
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

}  // namespace

void WriteCallTable(const CallGraph& graph, const OutputSink& sink, const TextOptions& options) {
  const std::vector<const FunctionElement*> entries = TextEntries(graph, options, TextForm::kTable);
  // Each column as wide as its heading and its widest figure.
  std::size_t widths[TableRow::kCells];
  // Starting from the headings keeps them aligned even when there are no entries.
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
    // These views must be used before the next Fill.
    const std::string_view cells[TableRow::kCells] = {row.Cell(0), row.Cell(1), row.Cell(2),
                                                      row.Cell(3)};
    AppendTableCells(out, cells, widths);
    AppendTextName(out, element->name, element->index, options);
    out.push_back('\n');
    FlushIfFull(chunks);
  }
  Finish(chunks);
}

std::string FormatCallTable(const CallGraph& graph, const TextOptions& options) {
  std::string text;
  // The sink appends to the local string, which is complete once the call returns.
  WriteCallTable(
      graph, [&text](std::string_view chunk) { text.append(chunk); }, options);
  return text;
}
