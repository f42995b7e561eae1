#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "decimal_text.h"
#include "diff_writers.h"
#include "parallel_parts.h"
#include "parallel_sort.h"

namespace {

// A function as OrderedFunctions orders it: what ComesBefore compares, taken
// once, in a small record that a sort moves about instead of reaching into
// the comparison for every step; the name's first eight bytes as a number
// settle most ties of the size without reading the name.
struct OrderKey {
  double size = 0;           // ChangeSize, 0 for kName
  std::uint64_t prefix = 0;  // the name's first bytes, big end first, zeros past its end
  std::string_view name;     // the MatchName
  const FunctionComparison* function = nullptr;
};

std::uint64_t NamePrefix(std::string_view name) {
  std::uint64_t prefix = 0;
  const std::size_t bytes = std::min<std::size_t>(name.size(), 8);
  for (std::size_t i = 0; i < 8; ++i) {
    prefix = prefix << 8 | (i < bytes ? static_cast<unsigned char>(name[i]) : 0u);
  }
  return prefix;
}

// ComesBefore, then the comparison's order for ties: each outcome the same
// as theirs, so a sort makes the same order. Two prefixes that differ order
// as their names do (a name's end reads as zeros, which no byte is below).
bool KeyBefore(const OrderKey& a, const OrderKey& b) {
  if (a.size != b.size) return a.size > b.size;
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  if (a.name != b.name) return a.name < b.name;
  return a.function < b.function;
}

// Below this many keys a sort is one thread's.
constexpr std::size_t kLeastKeysForThreads = 8192;

// The threads a sort of `count` keys, and the pass that makes them, use.
unsigned OrderThreads(std::size_t count) {
  return SortThreads(count, static_cast<unsigned>(UsableCores()), kLeastKeysForThreads);
}

}  // namespace

std::vector<const FunctionComparison*> OrderedFunctions(const Comparison& comparison,
                                                        const DiffOptions& options,
                                                        bool with_ambiguous) {
  // The keys in ranges at once: each reaches its function's record and the
  // start of its name, which lie all over memory.
  const std::vector<FunctionComparison>& all = comparison.functions;
  std::vector<OrderKey> keys(all.size());
  const bool by_size = options.sort != CompareSort::kName;
  ForEachPart(
      all.size(), OrderThreads(all.size()), [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
          const FunctionComparison& f = all[i];
          keys[i] = {by_size ? ChangeSize(f, options.sort) : 0.0, NamePrefix(f.name), f.name, &f};
        }
      });
  if (!with_ambiguous) {
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [](const OrderKey& key) {
                                return key.function->status == CompareStatus::kAmbiguous;
                              }),
               keys.end());
  }
  // Ties (functions of one name) in the comparison's order, so the order is
  // total and the top is the same whichever way it is found.
  const std::size_t top = options.top >= 0 ? static_cast<std::size_t>(options.top) : SIZE_MAX;
  if (top < keys.size()) {
    // Only the first N are ordered: a top 40 of a million functions is
    // one pass, not a sort of them all.
    std::partial_sort(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(top), keys.end(),
                      KeyBefore);
    keys.resize(top);
  } else {
    ParallelSort(keys, KeyBefore, OrderThreads(keys.size()));
  }
  std::vector<const FunctionComparison*> functions;
  functions.reserve(keys.size());
  for (const OrderKey& key : keys) functions.push_back(key.function);
  return functions;
}

namespace {

double Time(double seconds) { return IsAbsent(seconds) ? 0.0 : seconds; }

// A function with one side counts with its whole time: 2 s self and 3 s in children make a total
// change of +5 s when new and -5 s when gone. An ambiguous one has no change.
double Change(const FunctionComparison& f, bool total) {
  const CompareSide& one = f.new_entry != nullptr ? f.now : f.base;
  const double size = Time(one.self_seconds) + (total ? Time(one.children_seconds) : 0.0);
  switch (f.status) {
    case CompareStatus::kSame:
    case CompareStatus::kChanged: return total ? DeltaTotalSeconds(f) : f.delta_self_seconds;
    case CompareStatus::kNew: return size;
    case CompareStatus::kGone: return -size;
    case CompareStatus::kAmbiguous: break;
  }
  return kAbsent;
}

}  // namespace

const char* StatusWord(CompareStatus status) {
  switch (status) {
    case CompareStatus::kSame: return "same";
    case CompareStatus::kChanged: return "changed";
    case CompareStatus::kNew: return "new";
    case CompareStatus::kGone: return "gone";
    case CompareStatus::kAmbiguous: return "ambiguous";
  }
  return "";
}

namespace {

// `value`, finite, with its sign always, as printf's "%+.Nf" writes it.
std::string Signed(double value, int places) {
  char text[kFixedMost + 2];
  char* p = text;
  *p++ = std::signbit(value) ? '-' : '+';
  p = PutFixed(p, std::fabs(value), places);
  return std::string(text, p);
}

// Whether tenths of the "%.1f" of a value can be found exactly by the
// comparisons below: 20 times a double (53 bits times 5, 3 bits) fits a long
// double's digits, so each product and its comparison is exact.
constexpr bool kExactTwentieths = std::numeric_limits<long double>::digits >= 56;
constexpr double kOnePlaceMost = 1e14;

// A non-negative `value` below kOnePlaceMost with one decimal place, as
// printf's "%.1f" writes it: its exact binary value rounded to the nearest
// tenth, a tie to the even one. The tenths near value * 10 are within one of
// the answer; value is then held against the halfway points to the tenths
// beside them, (2 * tenths -+ 1) / 20, in exact products.
char* PutOnePlace(char* p, double value) {
  auto tenths = static_cast<std::uint64_t>(std::llround(value * 10));
  const long double twenty = static_cast<long double>(value) * 20;
  const auto half_above = static_cast<long double>(2 * tenths + 1);
  if (twenty > half_above || (twenty == half_above && tenths % 2 == 1)) {
    ++tenths;
  } else if (tenths > 0) {
    const auto half_below = static_cast<long double>(2 * tenths - 1);
    if (twenty < half_below || (twenty == half_below && tenths % 2 == 1)) --tenths;
  }
  p = PutUnsigned(p, tenths / 10);
  *p++ = '.';
  *p++ = static_cast<char>('0' + tenths % 10);
  return p;
}

}  // namespace

std::string SignedSeconds(double seconds) {
  if (IsAbsent(seconds)) return "";
  // -0.001 would print as -0.00: a change that rounds to nothing shows "+".
  if (std::fabs(seconds) < 0.005) return "+0.00 s";
  if (std::isfinite(seconds)) return Signed(seconds, 2) + " s";
  char text[400];
  std::snprintf(text, sizeof text, "%+.2f s", seconds);
  return text;
}

std::string SignedPercent(double change, double base) {
  // No share of an infinite change or base: it would read "-nan%" or "+inf%".
  if (!std::isfinite(change) || !std::isfinite(base) || !(base > 0)) return "";
  const double percent = 100 * change / base;
  if (kExactTwentieths && std::fabs(percent) < kOnePlaceMost) {
    char text[32];
    char* p = text;
    *p++ = std::signbit(percent) ? '-' : '+';
    p = PutOnePlace(p, std::fabs(percent));
    *p++ = '%';
    return std::string(text, p);
  }
  char text[400];
  std::snprintf(text, sizeof text, "%+.1f%%", percent);
  return text;
}

std::string SignedChange(double change, double base) {
  std::string text = SignedSeconds(change);
  const std::string percent = SignedPercent(change, base);
  if (!percent.empty()) text += " (" + percent + ")";
  return text;
}

// A base scale other than 1 means the base was normalised to the new report's total, so that total
// stands for both.
double ComparedBaseTotal(const Comparison& comparison) {
  return comparison.base_scale != 1 ? comparison.new_total_seconds : comparison.base_total_seconds;
}

std::string TotalsChange(const Comparison& comparison) {
  const double base_total = ComparedBaseTotal(comparison);
  const double new_total = comparison.new_total_seconds;
  char totals[800];
  std::snprintf(totals, sizeof totals, "%.2f s -> %.2f s, ", base_total, new_total);
  // A time too large for a double (hundreds of digits) makes a total
  // infinite: a change from or to it is no figure.
  const bool base_finite = std::isfinite(base_total);
  const bool new_finite = std::isfinite(new_total);
  if (!base_finite || !new_finite) {
    return totals + std::string(!base_finite && !new_finite ? "no change: neither total is finite"
                                : !base_finite ? "no change: the base total is not finite"
                                               : "no change: the new total is not finite");
  }
  return totals + SignedChange(new_total - base_total, base_total);
}

// No base entry gives kAbsent, while an entry whose time is absent counts as 0; SignedPercent
// leaves the percentage out for both.
double BaseSelf(const FunctionComparison& function) {
  return function.base_entry == nullptr ? kAbsent : Time(function.base.self_seconds);
}

double BaseTotal(const FunctionComparison& function) {
  if (function.base_entry == nullptr) return kAbsent;
  return Time(function.base.self_seconds) + Time(function.base.children_seconds);
}

double SelfChange(const FunctionComparison& function) { return Change(function, false); }
double TotalChange(const FunctionComparison& function) { return Change(function, true); }

bool ChangeWithinNoise(const Comparison& comparison, const FunctionComparison& function) {
  if (function.status == CompareStatus::kSame || function.status == CompareStatus::kAmbiguous) {
    return false;
  }
  // Both must be small: a function whose own time held still may have callees that became much
  // slower.
  return WithinNoise(comparison, SelfChange(function)) &&
         WithinNoise(comparison, TotalChange(function));
}
