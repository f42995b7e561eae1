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

// One "    calls  name [index]  (total calls N)" line per arc.
void AppendArcs(std::string& out, const char* heading, std::int32_t count,
                const std::vector<std::int32_t>& indices,
                const std::vector<std::int32_t>& calls) {
  out.append("  ");
  out.append(heading);
  out.append(count == 0 ? " none\n" : "\n");
  for (std::int32_t i = 0; i < count; ++i) {
    std::string number = std::to_string(calls[i]);
    out.append(number.size() < 10 ? 10 - number.size() : 0, ' ');
    out.append(number);
    out.append("  ");
    AppendFunction(out, NameOf(indices[i]), indices[i]);
    out.append("  (total calls ");
    AppendNumber(out, TotalCallsOf(indices[i]));
    out.append(")\n");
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

}  // namespace

std::string FormatCallTreeText(const FunctionElement* first) {
  std::string out;
  for (const FunctionElement* element = first; element; element = element->next) {
    if (element->num_kids == 0 && element->num_parents == 0) continue;
    if (!out.empty()) out.push_back('\n');
    AppendFunction(out, element->name, element->index);
    out.append("  total calls ");
    AppendNumber(out, TotalCallsOf(element->index));
    out.push_back('\n');
    AppendArcs(out, "called by:", element->num_parents, element->parents, element->parent_calls);
    AppendArcs(out, "calls:", element->num_kids, element->kids, element->kid_calls);
  }
  return out;
}

std::string FormatCallTreeJson(const FunctionElement* first) {
  std::string out = "{\"functions\":[";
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
  }
  out.append("]}\n");
  return out;
}
