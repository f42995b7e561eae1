#include "text_entries.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chunked_output.h"
#include "decimal_text.h"
#include "printable_text.h"
#include "short_names.h"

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

// Drops the "<cycle N as a whole>" entries, keeping the others' order.
void LeaveOutWholeCycles(std::vector<const FunctionElement*>& entries) {
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [](const FunctionElement* e) { return e->cycle_whole; }),
                entries.end());
}

}  // namespace

void AppendTextName(std::string& out, std::string_view name, std::int32_t index,
                    const TextOptions& options) {
  if (options.short_names) {
    AppendFunction(out, ShortTextName(name), index);
  } else {
    AppendFunction(out, name, index);
  }
}

void AppendPadded(std::string& out, std::string_view text, std::size_t width) {
  std::size_t blanks = text.size() < width ? width - text.size() : 0;
  if (blanks == 0 && width > 0 && !out.empty() && out.back() != '\n' && out.back() != ' ') {
    blanks = 1;
  }
  out.append(blanks, ' ');
  out.append(text);
}

void AppendFixed(std::string& out, double value, int decimals, std::size_t width) {
  char text[kFixedMost];
  const char* const end = IsAbsent(value) ? text : PutFixed(text, value, decimals);
  AppendPadded(out, std::string_view(text, static_cast<std::size_t>(end - text)), width);
}

void AppendCallCount(std::string& out, std::int64_t calls, std::int64_t recursive_calls) {
  AppendNumber(out, calls);
  if (recursive_calls != kNoCount) {
    out.push_back('+');
    AppendNumber(out, recursive_calls);
  }
}

void AppendFigure(std::string& out, double value, int decimals) {
  if (IsAbsent(value)) {
    out.push_back('-');
  } else {
    AppendFixed(out, value, decimals, 0);
  }
}

void AppendEntryCalls(std::string& out, const FunctionElement& entry) {
  if (entry.calls == kNoCount) {
    out.push_back('-');
  } else {
    AppendCallCount(out, entry.calls, entry.recursive_calls);
  }
}

bool LeavesOutWholeCycles(const TextOptions& options, TextForm form) {
  if (options.cycles) return false;
  return form == TextForm::kTable || options.top >= 0;
}

std::vector<const FunctionElement*> TextEntries(const CallGraph& graph, const TextOptions& options,
                                                TextForm form) {
  std::vector<const FunctionElement*> entries;
  for (const FunctionElement* e = graph.first; e; e = e->next) {
    if (IsFirstEntry(graph, *e) && (e->num_kids != 0 || e->num_parents != 0)) entries.push_back(e);
  }
  if (LeavesOutWholeCycles(options, form)) LeaveOutWholeCycles(entries);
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
