// The text of calltree-print --diff (see diff_writers.h).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "decimal_text.h"
#include "diff_runs.h"
#include "diff_writers.h"
#include "printable_text.h"
#include "short_names.h"

namespace {

// `format` must hold exactly one conversion, for a double. The 400 bytes fit any finite value at
// the precisions used here: the largest double has 309 digits before the point, so "%.4f" needs at
// most 315 characters with sign, point and decimals.
void AppendFormatted(std::string& out, const char* format, double value) {
  char text[400];
  std::snprintf(text, sizeof text, format, value);
  out.append(text);
}

// `text` right-aligned in `width`.
void AppendRight(std::string& out, std::string_view text, std::size_t width) {
  // The test also keeps the unsigned subtraction from wrapping. Text wider than the column is
  // written whole, so a long figure pushes the line right instead of losing digits.
  if (text.size() < width) out.append(width - text.size(), ' ');
  out.append(text);
}

// The same for a column after another: a text as wide as the column or
// wider (a count of 19 digits, a share of +123456.7%) keeps a blank before
// it rather than running into what stands there.
void AppendColumn(std::string& out, std::string_view text, std::size_t width) {
  AppendRight(out, text, text.empty() || text.size() < width ? width : text.size() + 1);
}

// Seconds as gprof prints them, "-" when absent.
std::string Seconds(double seconds) {
  if (IsAbsent(seconds)) return "-";
  char text[kFixedMost];
  return std::string(text, PutFixed(text, seconds, 2));
}

// Writes gprof's form: 5 calls with 2 recursive ones give "5+2", and without a recursive count
// just "5". An arc passes no second argument, so it never gets a "+". Without `calls` the result
// is "-", whatever the recursive count.
std::string Calls(std::int64_t calls, std::int64_t recursive_calls = kNoCount) {
  if (calls == kNoCount) return "-";
  std::string text;
  AppendNumber(text, calls);
  if (recursive_calls != kNoCount) {
    text.push_back('+');
    AppendNumber(text, recursive_calls);
  }
  return text;
}

void AppendName(std::string& out, std::string_view name, const DiffOptions& options) {
  if (options.short_names) {
    AppendPrintable(out, ShortTextName(name));
  } else {
    AppendPrintable(out, name.empty() ? std::string_view("(no name)") : name);
  }
}

// The names one thread hashes for SharedNames are at least this many.
constexpr std::size_t kLeastHashedPerThread = 8192;

// Which records show a name that another one shows too: statics of one
// name, matched or not, and with --short-names the overloads of one, which
// their lines would not tell apart by name alone. By position in the
// comparison's functions.
std::vector<bool> SharedNames(const Comparison& comparison, const DiffOptions& options) {
  const std::vector<FunctionComparison>& all = comparison.functions;
  std::vector<bool> shared(all.size(), false);
  if (options.short_names) {
    std::unordered_map<std::string, std::size_t> first;
    for (std::size_t i = 0; i < all.size(); ++i) {
      const auto [at, added] = first.emplace(ShortTextName(all[i].name), i);
      if (!added) shared[at->second] = shared[i] = true;
    }
    return shared;
  }
  // The names hashed in ranges at once (each is a wait on memory), then
  // found in an open table at most half full, by the first record of each.
  std::vector<std::size_t> hashes(all.size());
  const std::size_t ranges = std::clamp<std::size_t>(all.size() / kLeastHashedPerThread, 1,
                                                     static_cast<std::size_t>(WriterThreads()));
  AtOnce(ranges, [&](std::size_t r) {
    for (std::size_t i = all.size() * r / ranges; i < all.size() * (r + 1) / ranges; ++i) {
      hashes[i] = std::hash<std::string_view>{}(all[i].name);
    }
  });
  std::size_t size = 16;
  while (size < 2 * all.size()) size *= 2;
  std::vector<std::size_t> slots(size, SIZE_MAX);
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (std::size_t at = hashes[i] & (size - 1);; at = (at + 1) & (size - 1)) {
      const std::size_t j = slots[at];
      if (j == SIZE_MAX) {
        slots[at] = i;
        break;
      }
      if (hashes[j] == hashes[i] && all[j].name == all[i].name) {
        shared[j] = shared[i] = true;
        break;
      }
    }
  }
  return shared;
}

// Whether `f`, one of the comparison's functions, shows a shared name.
bool IsShared(const Comparison& comparison, const std::vector<bool>& shared,
              const FunctionComparison& f) {
  // The index comes from the address, so `f` must refer to the element itself and not to a copy.
  // It is the position in the comparison, which holds however the printed list was ordered or cut.
  return shared[static_cast<std::size_t>(&f - comparison.functions.data())];
}

// The name of the function's line: for an ambiguous one, and one whose name
// another record has too, which entry of each report it is, "step (base
// [4], new [7])".
void AppendFunctionName(std::string& out, const FunctionComparison& f, const DiffOptions& options,
                        bool shared) {
  AppendName(out, f.name, options);
  if (f.status != CompareStatus::kAmbiguous && !shared) return;
  // Opens the bracket unless the base part already has: a function with only a new entry gives "
  // (new [7])".
  const char* separator = " (";
  if (f.base_entry != nullptr) {
    out.append(" (base [");
    AppendNumber(out, f.base.index);
    out.push_back(']');
    separator = ", ";
  }
  if (f.new_entry != nullptr) {
    out.append(separator);
    out.append("new [");
    AppendNumber(out, f.now.index);
    out.push_back(']');
  }
  // Closes the bracket either branch above opened, so a function that gets this far needs at least
  // one entry.
  out.push_back(')');
}

void AppendHeader(std::string& out, const Comparison& comparison, const DiffOptions& options) {
  out.append("Comparison of two gprof reports\n");
  out.append("base: ");
  AppendPrintable(out, options.base_path);
  out.append("\nnew:  ");
  AppendPrintable(out, options.new_path);
  out.append("\ntotal self time: ");
  out.append(TotalsChange(comparison));
  out.push_back('\n');
  // A factor of 1 means the base times stand as read. Otherwise the total line above shows the
  // scaled base, and this line gives the unscaled one beside the factor.
  if (comparison.base_scale != 1) {
    out.append("base times normalised by a factor of ");
    AppendFormatted(out, "%.4f", comparison.base_scale);
    out.append(" (base total ");
    out.append(Seconds(comparison.base_total_seconds));
    out.append(" s as read), so both totals are equal\n");
  }
  if (comparison.noise_seconds > 0) {
    out.append("~ marks a change within the noise: at most ");
    out.append(Seconds(comparison.noise_seconds));
    out.append(" s, two sample periods\n");
  } else {
    out.append("no sample period given: no change is marked as within the noise\n");
  }
  // Indexed by the value of the status, so these must stay within 0 to 4; another status needs a
  // larger array and a place in the list below. Counts the whole comparison, also when --top cuts
  // the functions printed.
  std::size_t counts[5] = {};
  for (const FunctionComparison& f : comparison.functions) ++counts[static_cast<int>(f.status)];
  out.append("functions: ");
  // The order shown is set here, not by the enum. kChanged comes first and so takes no comma; a
  // new first status would have to take over that test.
  for (const CompareStatus status :
       {CompareStatus::kChanged, CompareStatus::kSame, CompareStatus::kNew, CompareStatus::kGone,
        CompareStatus::kAmbiguous}) {
    if (status != CompareStatus::kChanged) out.append(", ");
    AppendNumber(out, static_cast<long long>(counts[static_cast<int>(status)]));
    out.push_back(' ');
    out.append(StatusWord(status));
  }
  out.append("\n\n");
}

// Shared by the heads and the lines, so that a changed width moves both.
constexpr std::size_t kSecondsWidth = 10;
constexpr std::size_t kPercentWidth = 9;
constexpr std::size_t kCallsWidth = 14;

void AppendColumnHeads(std::string& out) {
  // One head spans the seconds and the percent, 10 + 9 = 19 characters. The "+ 1" in later heads
  // stands for the blank AppendLine puts before that column.
  AppendRight(out, "self change", kSecondsWidth + kPercentWidth);
  AppendRight(out, "total change", kSecondsWidth + kPercentWidth + 1);
  out.append("  ");
  AppendRight(out, "calls before", kCallsWidth);
  AppendRight(out, "calls after", kCallsWidth + 1);
  out.append("  status     name\n");
}

void AppendLine(std::string& out, const Comparison& comparison, const FunctionComparison& f,
                const DiffOptions& options, bool shared) {
  const double self = SelfChange(f);
  const double total = TotalChange(f);
  AppendRight(out, SignedSeconds(self), kSecondsWidth);
  AppendColumn(out, SignedPercent(self, BaseSelf(f)), kPercentWidth);
  out.push_back(' ');
  AppendRight(out, SignedSeconds(total), kSecondsWidth);
  AppendColumn(out, SignedPercent(total, BaseTotal(f)), kPercentWidth);
  out.append(ChangeWithinNoise(comparison, f) ? " ~" : "  ");
  AppendColumn(out, f.base_entry != nullptr ? Calls(f.base.calls, f.base.recursive_calls) : "-",
               kCallsWidth);
  out.push_back(' ');
  AppendRight(out, f.new_entry != nullptr ? Calls(f.now.calls, f.now.recursive_calls) : "-",
              kCallsWidth);
  out.append("  ");
  const std::string_view status = StatusWord(f.status);
  out.append(status);
  out.append(11 - status.size(), ' ');
  AppendFunctionName(out, f, options, shared);
  out.push_back('\n');
}

// "before -> after" of a figure, "-" for a side the function lacks.
void AppendBeforeAfter(std::string& out, const std::string& before, const std::string& after) {
  out.append(before);
  out.append(" -> ");
  out.append(after);
}

// The arcs are written in the order they are held, and all of them: --top limits functions, not
// their arcs. A side without a count or time shows "-", as in "calls - -> 3".
void AppendArcs(std::string& out, const char* heading, const std::vector<CompareArc>& arcs,
                const DiffOptions& options) {
  out.append("  ");
  out.append(heading);
  if (arcs.empty()) {
    out.append(" none\n");
    return;
  }
  out.append(" (calls before -> after, time before -> after)\n");
  for (const CompareArc& arc : arcs) {
    out.append("    ");
    AppendName(out, arc.name, options);
    out.append("  calls ");
    AppendBeforeAfter(out, Calls(arc.base_calls), Calls(arc.new_calls));
    out.append(", time ");
    AppendBeforeAfter(out, Seconds(arc.base_seconds), Seconds(arc.new_seconds));
    out.append(" s\n");
  }
}

void AppendDetails(std::string& out, const FunctionComparison& f, const DiffOptions& options,
                   bool shared) {
  out.push_back('\n');
  AppendFunctionName(out, f, options, shared);
  out.append(": ");
  out.append(StatusWord(f.status));
  // The figures of a side are read only when it has an entry. "-" can therefore mean a missing
  // entry or a blank figure within one.
  const bool base = f.base_entry != nullptr;
  const bool now = f.new_entry != nullptr;
  out.append("\n  self ");
  AppendBeforeAfter(out, base ? Seconds(f.base.self_seconds) : "-",
                    now ? Seconds(f.now.self_seconds) : "-");
  out.append(" s, children ");
  AppendBeforeAfter(out, base ? Seconds(f.base.children_seconds) : "-",
                    now ? Seconds(f.now.children_seconds) : "-");
  out.append(" s, calls ");
  AppendBeforeAfter(out, base ? Calls(f.base.calls, f.base.recursive_calls) : "-",
                    now ? Calls(f.now.calls, f.now.recursive_calls) : "-");
  out.push_back('\n');
  AppendArcs(out, "callers:", f.parents, options);
  AppendArcs(out, "callees:", f.children, options);
}

}  // namespace

void WriteDiffText(const Comparison& comparison, const OutputSink& sink,
                   const DiffOptions& options) {
  const std::vector<const FunctionComparison*> functions = OrderedFunctions(comparison, options);
  const std::vector<bool> shared = SharedNames(comparison, options);
  std::string header;
  AppendHeader(header, comparison, options);
  AppendColumnHeads(header);
  sink(header);
  // A line per function, then each one's details: item i < n is the line of
  // function i, item n + i its details. The lines take about a tenth of what
  // the details take.
  const std::size_t n = functions.size();
  const auto format = [&](std::size_t begin, std::size_t end, std::string& out) {
    for (std::size_t i = begin; i < end; ++i) {
      const FunctionComparison& f = *functions[i < n ? i : i - n];
      if (i < n) {
        AppendLine(out, comparison, f, options, IsShared(comparison, shared, f));
      } else {
        AppendDetails(out, f, options, IsShared(comparison, shared, f));
      }
    }
  };
  WriteRuns(2 * n, kDiffRunFunctions, WriterThreads(), format, sink);
}

std::vector<std::string> SlowerLines(const Comparison& comparison,
                                     const std::vector<SlowerTime>& slower,
                                     const DiffOptions& options) {
  std::vector<std::string> lines;
  if (slower.empty()) return lines;
  const std::vector<bool> shared = SharedNames(comparison, options);
  lines.reserve(slower.size());
  for (const SlowerTime& time : slower) {
    std::string line;
    if (time.function == nullptr) {
      line.append("the total self time");
    } else {
      AppendFunctionName(line, *time.function, options,
                         IsShared(comparison, shared, *time.function));
    }
    line.push_back(' ');
    line.append(SignedSeconds(time.change));
    line.append(" (");
    AppendBeforeAfter(line, Seconds(time.base_seconds), Seconds(time.new_seconds));
    line.push_back(')');
    lines.push_back(std::move(line));
  }
  return lines;
}
