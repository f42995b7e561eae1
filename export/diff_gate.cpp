// The gate of calltree-print --diff --fail-if-slower (see diff_writers.h).
#include <algorithm>
#include <cmath>
#include <vector>

#include "diff_writers.h"

namespace {

// A difference of the printed hundredths to the nanosecond, as the
// comparison's own deltas are: 0.72 - 0.30 is 0.42, not 0.41999999999999998,
// so that a growth of exactly T is not taken for more than T.
double Rounded(double seconds) {
  if (!(std::fabs(seconds) < 1e6)) return seconds;
  return std::round(seconds * 1e9) / 1e9;
}

double Time(double seconds) { return IsAbsent(seconds) ? 0.0 : seconds; }

// Whether a growth of `change` crosses the gate: more than T, and more than
// the noise. An absent or not-a-number change crosses nothing.
bool Crosses(const Comparison& comparison, double change, double limit_seconds) {
  return !IsAbsent(change) && change > limit_seconds && !WithinNoise(comparison, change);
}

}  // namespace

double LimitSeconds(const Comparison& comparison, const SlowerLimit& limit) {
  if (!limit.percent) return limit.amount;
  return Rounded(limit.amount / 100 * ComparedBaseTotal(comparison));
}

std::vector<SlowerTime> SlowerTimes(const Comparison& comparison, double limit_seconds) {
  std::vector<SlowerTime> slower;
  const double base_total = ComparedBaseTotal(comparison);
  const double new_total = comparison.new_total_seconds;
  // Equal totals changed by nothing, even infinite ones.
  const double total_change = base_total == new_total ? 0.0 : Rounded(new_total - base_total);
  if (Crosses(comparison, total_change, limit_seconds)) {
    slower.push_back({nullptr, base_total, new_total, total_change});
  }
  const std::size_t functions_from = slower.size();
  for (const FunctionComparison& f : comparison.functions) {
    const double change = SelfChange(f);  // a new function's from 0, absent for an ambiguous one
    if (!Crosses(comparison, change, limit_seconds)) continue;
    const double before = f.base_entry != nullptr ? Time(f.base.self_seconds) : 0.0;
    const double after = f.new_entry != nullptr ? Time(f.now.self_seconds) : 0.0;
    slower.push_back({&f, before, after, change});
  }
  std::stable_sort(slower.begin() + static_cast<std::ptrdiff_t>(functions_from), slower.end(),
                   [](const SlowerTime& a, const SlowerTime& b) {
                     if (a.change != b.change) return a.change > b.change;
                     return a.function->name < b.function->name;
                   });
  return slower;
}
