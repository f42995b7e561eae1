// The comparison of two reports of one program, a base and a new one, as a
// plain value: which function of one is which of the other, and how each
// one's figures and arcs changed. The diff writers and the window's change
// columns read it; it depends on the profile model only.
//
// Matching. A function is matched by its name with a cycle member's
// " <cycle N>" left out (MatchName): gprof renumbers its [N] indices and its
// cycles in every report, so neither is ever used. The "<cycle N as a
// whole>" entries are no functions and are left out altogether, as is a
// later entry of an index a report repeats (IsFirstEntry). Where one report
// holds several functions of one name (static functions of different
// files), those of the two reports are told apart by the set of their
// callers' names, and those still alike by the set of their callees' names;
// when after that one function of the name is left on each side, the two
// are each other's. Those still alike are told apart the same way by their
// callers and callees with each matched one taken as its pair rather than
// its name, round after round while a round matches some: a static called
// by statics of one name in each file is told apart once those are. The
// rest of the name are kAmbiguous, one record per function, rather than
// guessed; a name only one report holds is kNew or kGone.
//
// The work is one pass over each list with hash maps by name (the rounds
// only over the names whose functions are still alike and whose neighbours
// were matched since they were last looked at), so two reports of a million
// functions compare in about the time it takes to read them.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "call_graph.h"
#include "function_list.h"
#include "report_lines.h"

enum class CompareStatus : std::uint8_t {
  kSame,       // in both; self, children, calls and recursive calls all equal
  kChanged,    // in both; at least one of those figures differs
  kNew,        // in the new report only
  kGone,       // in the base report only
  kAmbiguous,  // its name is shared by functions that could not be told apart
};

// The figures of one side of a function, as compared: the base side's times
// are scaled by Comparison::base_scale (and rounded to the nanosecond, as
// every time worked out here is: a scaled, summed or subtracted time of
// hundredths reads as the hundredths it is, not 1.6600000000000001).
struct CompareSide {
  std::int32_t index = 0;                   // gprof's [N] in that report
  double self_seconds = kAbsent;            // time in the function itself; absent when blank
  double children_seconds = kAbsent;        // time propagated from its children; absent when blank
  std::int64_t calls = kNoCount;            // "a" of the called column; kNoCount when blank
  std::int64_t recursive_calls = kNoCount;  // "b" of "a+b"; kNoCount without "+"
};

// One caller or callee of a function, by its MatchName, with what the arcs of
// that name carried on each side (several arcs of one name, to two statics of
// one name, are added up). A side without such an arc has kNoCount and
// kAbsent.
struct CompareArc {
  std::string_view name;               // MatchName of the caller or callee, in its report's names
  std::int64_t base_calls = kNoCount;  // calls along the arc in the base report
  std::int64_t new_calls = kNoCount;   // the same in the new report
  // The time gprof propagated along the arc: the callee's self + children
  // due to it (for a parent arc, this function's time spent for the caller;
  // for a child arc, the callee's time spent for this function). Absent where
  // gprof left it blank (a call to itself or within a cycle) or the side has
  // no arc. The base side is scaled by Comparison::base_scale.
  double base_seconds = kAbsent;
  double new_seconds = kAbsent;
};

struct FunctionComparison {
  std::string_view name;  // MatchName: the name without " <cycle N>", in its report's list
  CompareStatus status = CompareStatus::kSame;
  const FunctionElement* base_entry = nullptr;  // its entry in the base report, or nullptr
  const FunctionElement* new_entry = nullptr;   // its entry in the new report, or nullptr
  CompareSide base;                             // the figures of base_entry; meaningless without it
  CompareSide now;                              // the figures of new_entry; meaningless without it
  // new - base, for a function in both reports (kSame or kChanged), with a
  // blank figure taken as 0 (a spontaneous function's blank calls are no
  // calls); absent (kNoCount for calls) for a function with one side. Times
  // are rounded to the nanosecond, so 0.69 - 0.28 reads 0.41, as printed.
  double delta_self_seconds = kAbsent;
  double delta_children_seconds = kAbsent;
  std::int64_t delta_calls = kNoCount;
  // Callers and callees by name: the base entry's in its report order, then
  // those only the new entry has, in its order. A function with one side has
  // that side's arcs, the other side's figures kNoCount and kAbsent. Arcs
  // to a "<cycle N as a whole>" entry are left out, as the entry is.
  std::vector<CompareArc> parents;
  std::vector<CompareArc> children;
};

struct CompareOptions {
  // Scale the base report's times by new total / base total, so runs of
  // different length compare by their shares of the time.
  bool normalize = false;
  // Set from another thread to stop the comparison early: it is looked at
  // every few thousand steps, and CompareGraphs then returns at once with
  // Comparison::cancelled and no functions. nullptr: it runs to its end.
  const std::atomic<bool>* cancel = nullptr;
  // At most this many threads make the records; 0: by the cores, one for
  // every 16,384 records or more. The result is the same whatever the number.
  int threads = 0;
};

struct Comparison {
  // Base's functions in its report order (matched, gone and its ambiguous
  // ones), then the new report's new and ambiguous ones in its order.
  std::vector<FunctionComparison> functions;
  double base_total_seconds = 0;  // sum of base's entries' self seconds, as read (not scaled)
  double new_total_seconds = 0;   // the same for the new report
  double base_scale = 1;          // factor on every base time: new/base total with
                                  // `normalize` (1 when either total is 0 or
                                  // not finite), else 1
  double base_sample_seconds = kAbsent;  // "Each sample counts as" of each; absent if none
  double new_sample_seconds = kAbsent;
  // Twice the larger sample period: a change no larger than this is within
  // the sampling noise (WithinNoise). 0 when neither report gives a period.
  double noise_seconds = 0;
  const CallGraph* base_graph = nullptr;  // the graphs compared, which the entries point into
  const CallGraph* new_graph = nullptr;
  bool cancelled = false;  // CompareOptions::cancel stopped it; `functions` is empty
};

// `name` without a trailing " <cycle N>"; `name` itself otherwise.
std::string_view MatchName(std::string_view name);

// Compares `base` with `now`. Both graphs must outlive the result: its
// entries, its names and its graph pointers point into them. Memory failures
// throw std::bad_alloc.
Comparison CompareGraphs(const CallGraph& base, const CallGraph& now,
                         const CompareOptions& options = {});

// Whether a change of `seconds` is within the noise of `comparison`: its size
// is at most noise_seconds. An absent change is not.
bool WithinNoise(const Comparison& comparison, double seconds);

// The change of total time (self + children), new - base, or absent when the
// function is not in both reports.
double DeltaTotalSeconds(const FunctionComparison& function);

// How the diff writers order the functions.
enum class CompareSort : std::uint8_t {
  kSelf,    // by the size of the change of self time, largest first
  kTime,    // by the size of the change of self + children
  kCalls,   // by the size of the change of calls
  kName,    // by name, alphabetically (bytewise)
  kFaster,  // by how much the self time went down, most first (the most grown last)
};

// Whether `a` comes before `b` in the order of `sort` (see SortFunctions).
bool ComesBefore(const FunctionComparison& a, const FunctionComparison& b, CompareSort sort);

// What SortFunctions orders `function` by for `sort` (not kName), largest
// first: the size of its change, or for a function without a delta (new,
// gone, ambiguous) the size of its one side's figure; for kFaster the fall
// of its self time (negative when it grew), a function without a delta
// taken as if its other side were 0 (a gone one fell by its base self time,
// a new one grew by its own).
double ChangeSize(const FunctionComparison& function, CompareSort sort);

// Orders `functions` by `sort`: functions without a delta (new, gone,
// ambiguous) by the size of their one side's figure, as if the other were 0;
// ties by name, then by the order they had. Stable and total.
void SortFunctions(std::vector<FunctionComparison>& functions, CompareSort sort);
