#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "call_graph_reader.h"

#include "decimal_text.h"
#include "diff_runs.h"
#include "diff_writers.h"
#include "parallel_parts.h"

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
constexpr std::size_t kMostSortThreads = 8;

// The threads a sort of `count` keys uses: 1 below kLeastKeysForThreads.
std::size_t SortThreads(std::size_t count) {
  return std::min<std::size_t>(
      {static_cast<std::size_t>(UsableCores()), kMostSortThreads, count / kLeastKeysForThreads});
}

using KeyIt = std::vector<OrderKey>::iterator;

// How many of the first `d` keys of the merge of sorted [a, a + a_size) and
// [b, b + b_size) come from the first: the least i for which a[i] comes
// after b[d - i - 1] (the merge path's crossing of diagonal d).
std::size_t MergeSplit(KeyIt a, std::size_t a_size, KeyIt b, std::size_t b_size, std::size_t d) {
  std::size_t lo = d > b_size ? d - b_size : 0;
  std::size_t hi = std::min(d, a_size);
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (KeyBefore(b[static_cast<std::ptrdiff_t>(d - mid - 1)],
                  a[static_cast<std::ptrdiff_t>(mid)])) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return lo;
}

// Sorts `keys` by KeyBefore: in runs sorted at once on threads, then merged
// pairwise level by level into a second array and back, each merge cut
// along its merge path into parts that are merged at once, so the last
// levels use every thread too. KeyBefore is a total order, so the result is
// the one std::sort makes.
void SortKeys(std::vector<OrderKey>& keys) {
  const std::size_t runs = SortThreads(keys.size());
  if (runs < 2) {
    std::sort(keys.begin(), keys.end(), KeyBefore);
    return;
  }
  std::vector<std::size_t> bounds;  // run r is [bounds[r], bounds[r + 1])
  for (std::size_t r = 0; r <= runs; ++r) bounds.push_back(keys.size() * r / runs);
  const auto at = [](std::vector<OrderKey>& of, std::size_t position) {
    return of.begin() + static_cast<std::ptrdiff_t>(position);
  };
  AtOnce(runs, [&](std::size_t r) {
    std::sort(at(keys, bounds[r]), at(keys, bounds[r + 1]), KeyBefore);
  });
  std::vector<OrderKey> other(keys.size());
  for (std::size_t width = 1; width < runs; width *= 2) {
    const std::size_t merges = (runs + 2 * width - 1) / (2 * width);
    const std::size_t parts = std::max<std::size_t>(1, runs / merges);
    AtOnce(merges * parts, [&](std::size_t job) {
      const std::size_t m = job / parts;
      const std::size_t part = job % parts;
      const std::size_t first = bounds[std::min(runs, 2 * width * m)];
      const std::size_t middle = bounds[std::min(runs, 2 * width * m + width)];
      const std::size_t last = bounds[std::min(runs, 2 * width * m + 2 * width)];
      const std::size_t a_size = middle - first;
      const std::size_t b_size = last - middle;
      const std::size_t d_begin = (a_size + b_size) * part / parts;
      const std::size_t d_end = (a_size + b_size) * (part + 1) / parts;
      const KeyIt a = at(keys, first);
      const KeyIt b = at(keys, middle);
      const std::size_t i_begin = MergeSplit(a, a_size, b, b_size, d_begin);
      const std::size_t i_end = MergeSplit(a, a_size, b, b_size, d_end);
      std::merge(a + static_cast<std::ptrdiff_t>(i_begin), a + static_cast<std::ptrdiff_t>(i_end),
                 b + static_cast<std::ptrdiff_t>(d_begin - i_begin),
                 b + static_cast<std::ptrdiff_t>(d_end - i_end), at(other, first + d_begin),
                 KeyBefore);
    });
    keys.swap(other);
  }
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
  const std::size_t ranges = std::max<std::size_t>(SortThreads(all.size()), 1);
  AtOnce(ranges, [&](std::size_t r) {
    for (std::size_t i = all.size() * r / ranges; i < all.size() * (r + 1) / ranges; ++i) {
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
    SortKeys(keys);
  }
  std::vector<const FunctionComparison*> functions;
  functions.reserve(keys.size());
  for (const OrderKey& key : keys) functions.push_back(key.function);
  return functions;
}

namespace {

double Time(double seconds) { return IsAbsent(seconds) ? 0.0 : seconds; }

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
  return WithinNoise(comparison, SelfChange(function)) &&
         WithinNoise(comparison, TotalChange(function));
}
