#include "call_tree_format.h"

#include <string_view>

#include "json_text.h"
#include "name_table.h"

namespace {

void AppendNumber(std::string& out, long long value) { out.append(std::to_string(value)); }

// "name [index]", the way gprof names a function.
void AppendFunction(std::string& out, std::string_view name, std::int32_t index) {
  out.append(name.empty() ? std::string_view("(no name)") : name);
  out.append(" [");
  AppendNumber(out, index);
  out.push_back(']');
}

// The called column as gprof prints it, "calls/total", where total is the
// call total of the function called on that arc (this function's own for a
// caller, the callee's for a callee). Right-aligned on the "/" so the names
// after it line up; just "calls" when the total is unknown (0).
void AppendCalledColumn(std::string& out, std::int32_t calls, std::int32_t total) {
  constexpr std::size_t kWidth = 10;
  const std::string count = std::to_string(calls);
  out.append(count.size() < kWidth ? kWidth - count.size() : 0, ' ');
  out.append(count);
  std::string rest = total > 0 ? "/" + std::to_string(total) : std::string();
  if (rest.size() < kWidth + 1) rest.append(kWidth + 1 - rest.size(), ' ');
  out.append(rest);
}

// The number N of a name gprof marks as a member of cycle N
// ("name <cycle N>") or of the cycle as a whole ("<cycle N as a whole>");
// "" for any other name.
std::string_view CycleOf(std::string_view name) {
  constexpr std::string_view kWhole = " as a whole>";
  std::size_t end = name.size();
  if (name.size() > kWhole.size() && name.substr(name.size() - kWhole.size()) == kWhole) {
    end = name.size() - kWhole.size();
  } else if (!name.empty() && name.back() == '>') {
    end = name.size() - 1;
  } else {
    return {};
  }
  constexpr std::string_view kCycle = "<cycle ";
  const std::size_t start = name.rfind(kCycle, end);
  if (start == std::string_view::npos) return {};
  const std::string_view number = name.substr(start + kCycle.size(), end - start - kCycle.size());
  if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) return {};
  return number;
}

// A heading, then one "calls/total  name [index]" line per arc, or " none".
// `callers` tells whose total an arc shows: a caller arc shows the total of
// `entry` itself, a callee arc the callee's. As in gprof, a function's calls
// to itself and calls within one cycle show no total: they are not counted in
// it.
void AppendArcs(std::string& out, const FunctionElement& entry, bool callers) {
  const std::int32_t count = callers ? entry.num_parents : entry.num_kids;
  const std::vector<std::int32_t>& indices = callers ? entry.parents : entry.kids;
  const std::vector<std::int32_t>& calls = callers ? entry.parent_calls : entry.kid_calls;
  const std::string_view entry_cycle = CycleOf(entry.name);
  out.append(callers ? "  called by:" : "  calls:");
  out.append(count == 0 ? " none\n" : "\n");
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string& name = NameOf(indices[i]);
    const bool inside =
        indices[i] == entry.index || (!entry_cycle.empty() && CycleOf(name) == entry_cycle);
    const std::int32_t total = inside ? 0 : TotalCallsOf(callers ? entry.index : indices[i]);
    AppendCalledColumn(out, calls[i], total);
    out.append(" ");
    AppendFunction(out, name, indices[i]);
    out.push_back('\n');
  }
}

void AppendJsonArcs(std::string& out, std::int32_t count, const std::vector<std::int32_t>& indices,
                    const std::vector<std::int32_t>& calls) {
  out.push_back('[');
  for (std::int32_t i = 0; i < count; ++i) {
    if (i > 0) out.push_back(',');
    out.append("{\"index\":");
    AppendNumber(out, indices[i]);
    out.append(",\"name\":");
    AppendJsonString(out, NameOf(indices[i]));
    out.append(",\"calls\":");
    AppendNumber(out, calls[i]);
    out.push_back('}');
  }
  out.push_back(']');
}

// Gathers the output and hands it to the sink in pieces of about 64 KiB, so
// a report of gigabytes is written without first being held whole.
struct ChunkedOutput {
  const OutputSink& sink;
  std::string buffer;
};

void FlushIfFull(ChunkedOutput& out) {
  if (out.buffer.size() < (1u << 16)) return;
  out.sink(out.buffer);
  out.buffer.clear();
}

void Finish(ChunkedOutput& out) {
  if (!out.buffer.empty()) out.sink(out.buffer);
  out.buffer.clear();
}

std::string Collect(void (*write)(const FunctionElement*, const OutputSink&),
                    const FunctionElement* first) {
  std::string text;
  write(first, [&text](std::string_view chunk) { text.append(chunk); });
  return text;
}

}  // namespace

void WriteCallTreeText(const FunctionElement* first, const OutputSink& sink) {
  ChunkedOutput chunks{sink, {}};
  std::string& out = chunks.buffer;
  bool any = false;
  for (const FunctionElement* element = first; element; element = element->next) {
    if (element->num_kids == 0 && element->num_parents == 0) continue;
    if (any) out.push_back('\n');
    any = true;
    AppendFunction(out, element->name, element->index);
    out.append("  total calls ");
    AppendNumber(out, TotalCallsOf(element->index));
    out.push_back('\n');
    AppendArcs(out, *element, true);
    AppendArcs(out, *element, false);
    FlushIfFull(chunks);
  }
  Finish(chunks);
}

void WriteCallTreeJson(const FunctionElement* first, const OutputSink& sink) {
  ChunkedOutput chunks{sink, "{\"functions\":["};
  std::string& out = chunks.buffer;
  for (const FunctionElement* element = first; element; element = element->next) {
    if (element != first) out.push_back(',');
    out.append("{\"index\":");
    AppendNumber(out, element->index);
    out.append(",\"name\":");
    AppendJsonString(out, element->name);
    out.append(",\"total_calls\":");
    AppendNumber(out, TotalCallsOf(element->index));
    out.append(",\"parents\":");
    AppendJsonArcs(out, element->num_parents, element->parents, element->parent_calls);
    out.append(",\"children\":");
    AppendJsonArcs(out, element->num_kids, element->kids, element->kid_calls);
    out.push_back('}');
    FlushIfFull(chunks);
  }
  out.append("],\"names\":[");
  for (const NameElement* entry = FirstName(); entry; entry = entry->next) {
    if (entry != FirstName()) out.push_back(',');
    out.append("{\"index\":");
    AppendNumber(out, entry->index);
    out.append(",\"name\":");
    AppendJsonString(out, entry->name);
    out.append(",\"total_calls\":");
    AppendNumber(out, entry->total_calls);
    out.push_back('}');
    FlushIfFull(chunks);
  }
  out.append("]}\n");
  Finish(chunks);
}

std::string FormatCallTreeText(const FunctionElement* first) {
  return Collect(WriteCallTreeText, first);
}

std::string FormatCallTreeJson(const FunctionElement* first) {
  return Collect(WriteCallTreeJson, first);
}
