#include "text_entries.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "chunked_output.h"
#include "decimal_text.h"
#include "listed_functions.h"
#include "parallel_parts.h"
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

// The functions `form` writes in list order, each with the key `key_of`
// gives it (when `keyed`) and its place in the list, in one pass over
// `listed` on several threads for a large report. False when the list is not
// `listed.elements` after all (see ListFunctions): then nothing is kept.
template <typename Keyed, typename KeyOf>
bool KeyEntries(const CallGraph& graph, const ListedFunctions& listed, bool whole_cycles,
                bool keyed, KeyOf key_of, std::vector<Keyed>& out) {
  const std::size_t n = listed.elements.size();
  std::vector<Keyed> all(n);
  std::vector<unsigned char> kept(n);
  const std::size_t parts = FunctionParts(n);
  std::vector<unsigned char> linked(parts, 1);
  ForEachPart(n, parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
    constexpr std::size_t kAhead = 8;  // elements on their way from memory
    bool links = true;
    for (std::size_t i = begin; i < end; ++i) {
      if (i + kAhead < end) PrefetchFunction(listed.elements[i + kAhead]);
      const FunctionElement& e = *listed.elements[i];
      if (listed.from_index) links = links && LinksOn(listed, i, graph);
      kept[i] = (e.num_kids != 0 || e.num_parents != 0) && (whole_cycles || !e.cycle_whole);
      all[i].at = i;
      if (keyed && kept[i]) all[i].key = key_of(e);
    }
    linked[part] = links;
  });
  for (const unsigned char links : linked) {
    if (!links) return false;
  }
  std::size_t m = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!kept[i]) continue;
    if (m != i) all[m] = std::move(all[i]);  // a string key must not be moved onto itself
    ++m;
  }
  all.resize(m);
  out = std::move(all);
  return true;
}

// The first `top` functions `form` writes (all when `top` is past the end)
// in the order a stable sort by the key `key_of` gives them, `before` on two
// keys saying which comes first (none: list order). Each key is taken once,
// beside the entry's place in the list: the order then is total (ties by
// that place), so a selection of the first `top` (nth_element, then a sort
// of those alone) gives exactly the top of a stable sort of them all, at
// the cost of one pass over the rest.
template <typename KeyOf, typename Before>
std::vector<const FunctionElement*> OrderFirst(const CallGraph& graph, bool whole_cycles,
                                               bool sorted, std::size_t top, KeyOf key_of,
                                               Before before) {
  using Key = std::decay_t<decltype(key_of(std::declval<const FunctionElement&>()))>;
  struct Keyed {
    Key key{};
    std::size_t at = 0;  // the place in `listed.elements`
  };
  ListedFunctions listed = ListFunctions(graph);
  std::vector<Keyed> keyed;
  if (!KeyEntries(graph, listed, whole_cycles, sorted, key_of, keyed)) {
    // The list is not in the order of its indices: walked as it is.
    listed = WalkFunctions(graph);
    KeyEntries(graph, listed, whole_cycles, sorted, key_of, keyed);
  }
  const auto less = [&before](const Keyed& a, const Keyed& b) {
    if (before(a.key, b.key)) return true;
    return !before(b.key, a.key) && a.at < b.at;
  };
  if (!sorted) {
    if (top < keyed.size()) keyed.resize(top);
  } else if (top < keyed.size()) {
    const auto end = keyed.begin() + static_cast<std::ptrdiff_t>(top);
    std::nth_element(keyed.begin(), end, keyed.end(), less);
    std::sort(keyed.begin(), end, less);
    keyed.resize(top);
  } else {
    std::sort(keyed.begin(), keyed.end(), less);
  }
  std::vector<const FunctionElement*> ordered;
  ordered.reserve(keyed.size());
  for (const Keyed& k : keyed) ordered.push_back(listed.elements[k.at]);
  return ordered;
}

const auto kMoreFirst = [](auto a, auto b) { return a > b; };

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
  const bool whole_cycles = !LeavesOutWholeCycles(options, form);
  // --top without --sort keeps the functions with the most total time.
  const TextSort sort =
      options.top >= 0 && options.sort == TextSort::kReport ? TextSort::kTime : options.sort;
  const std::size_t top = options.top >= 0 ? static_cast<std::size_t>(options.top) : SIZE_MAX;
  switch (sort) {
    case TextSort::kReport:
      return OrderFirst(
          graph, whole_cycles, false, top, [](const FunctionElement&) { return 0; }, kMoreFirst);
    case TextSort::kTime:
      // In hundredths, so that ties keep gprof's order.
      return OrderFirst(
          graph, whole_cycles, true, top,
          [](const FunctionElement& e) { return Hundredths(TotalSeconds(e)); }, kMoreFirst);
    case TextSort::kSelf:
      return OrderFirst(graph, whole_cycles, true, top, SelfSeconds, kMoreFirst);
    case TextSort::kCalls:
      return OrderFirst(
          graph, whole_cycles, true, top,
          [&graph](const FunctionElement& e) { return TotalCallsOf(graph, e.index); }, kMoreFirst);
    case TextSort::kName:
      // By the names as --short-names prints them, so that the list reads in
      // order: "zz<int>::f()" comes before "zz::g()".
      if (options.short_names) {
        return OrderFirst(
            graph, whole_cycles, true, top,
            [](const FunctionElement& e) { return ShortTextName(e.name); },
            [](const std::string& a, const std::string& b) { return a < b; });
      }
      return OrderFirst(
          graph, whole_cycles, true, top,
          [](const FunctionElement& e) { return std::string_view(e.name); },
          [](std::string_view a, std::string_view b) { return a < b; });
  }
  return {};
}
