// The estimated call tree as a flame graph: one SVG file that holds all it
// needs (its style and script, no fonts, images or links it would fetch), so
// any browser shows it. Each node is a box as wide as its time, its callees
// stacked on it (with `callers`, its callers), with a tooltip of its name,
// time, percentage and own time; a click zooms into a box (its subtree
// across the whole width, its ancestors kept below), "Reset zoom" or Escape
// zooms out, and the search box highlights the boxes whose names match a
// regular expression and says how much of the time they cover. The title
// says the figures are estimated from call counts. Without a script the
// picture and its tooltips are there all the same.
//
// For tests and links the script also reads the address's fragment:
// "#zoom=N" clicks the Nth box (in document order, from 0), "#search=TEXT"
// searches for TEXT, both as the user would, and "&" joins the two.
#pragma once

#include <string>
#include <string_view>

#include "call_graph.h"
#include "chunked_output.h"
#include "estimated_tree.h"

// Writes the tree `options` ask for (its min_percent defaulting to
// kTreeMinPercent). Nothing is written unless the result is kWritten, or
// kTooLarge, which writes the boxes gathered so far. Memory failures throw
// std::bad_alloc.
TreeResult WriteFlameGraph(const CallGraph& graph, const OutputSink& sink,
                           const EstimatedTreeOptions& options);

// Appends `text` (printable UTF-8, as NodeNames gives it) as XML character
// data or an attribute's value: & < > " ' as references, and U+FFFE and
// U+FFFF, which XML does not allow, as U+FFFD.
void AppendXmlText(std::string& out, std::string_view text);
