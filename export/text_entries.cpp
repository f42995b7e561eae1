#include "text_entries.h"

#include <algorithm>
#include <cstdint>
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

// Puts the first `top` of `entries` (all when `top` is past the end) in
// the order a stable sort by the key `key_of` gives them, `before` on two
// keys saying which comes first, and drops the rest. Each key is taken once,
// beside the entry's place in the report: the order then is total (ties by
// that place), so a selection of the first `top` (nth_element, then a sort
// of those alone) gives exactly the top of a stable sort of them all, at
// the cost of one pass over the rest.
template <typename KeyOf, typename Before>
void OrderFirst(std::vector<const FunctionElement*>& entries, std::size_t top, KeyOf key_of,
                Before before) {
  using Key = decltype(key_of(*entries.front()));
  struct Keyed {
    Key key{};
    std::size_t at = 0;  // the place in `entries`
  };
  if (entries.empty()) return;
  std::vector<Keyed> keyed;
  keyed.reserve(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) keyed.push_back({key_of(*entries[i]), i});
  const auto less = [&before](const Keyed& a, const Keyed& b) {
    if (before(a.key, b.key)) return true;
    return !before(b.key, a.key) && a.at < b.at;
  };
  if (top < keyed.size()) {
    const auto end = keyed.begin() + static_cast<std::ptrdiff_t>(top);
    std::nth_element(keyed.begin(), end, keyed.end(), less);
    std::sort(keyed.begin(), end, less);
    keyed.resize(top);
  } else {
    std::sort(keyed.begin(), keyed.end(), less);
  }
  std::vector<const FunctionElement*> ordered;
  ordered.reserve(keyed.size());
  for (const Keyed& k : keyed) ordered.push_back(entries[k.at]);
  entries = std::move(ordered);
}

const auto kMoreFirst = [](auto a, auto b) { return a > b; };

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
  // --top without --sort keeps the functions with the most total time.
  const TextSort sort =
      options.top >= 0 && options.sort == TextSort::kReport ? TextSort::kTime : options.sort;
  const std::size_t top = options.top >= 0 ? static_cast<std::size_t>(options.top) : SIZE_MAX;
  switch (sort) {
    case TextSort::kReport: break;
    case TextSort::kTime:
      // In hundredths, so that ties keep gprof's order.
      OrderFirst(
          entries, top, [](const FunctionElement& e) { return Hundredths(TotalSeconds(e)); },
          kMoreFirst);
      break;
    case TextSort::kSelf: OrderFirst(entries, top, SelfSeconds, kMoreFirst); break;
    case TextSort::kCalls:
      OrderFirst(
          entries, top, [&graph](const FunctionElement& e) { return TotalCallsOf(graph, e.index); },
          kMoreFirst);
      break;
    case TextSort::kName:
      // By the names as --short-names prints them, so that the list reads in
      // order: "zz<int>::f()" comes before "zz::g()".
      if (options.short_names) {
        OrderFirst(
            entries, top, [](const FunctionElement& e) { return ShortTextName(e.name); },
            [](const std::string& a, const std::string& b) { return a < b; });
      } else {
        OrderFirst(
            entries, top, [](const FunctionElement& e) { return std::string_view(e.name); },
            [](std::string_view a, std::string_view b) { return a < b; });
      }
      break;
  }
  if (entries.size() > top) entries.resize(top);
  return entries;
}
