// What the window shows of the comparison with a base report, as texts: the
// change of each function's self and total time beside the report's own
// figures, the change of each arc's time, and the before and after of the
// tooltips. Without a base report every one is empty, so the window shows
// the report alone. The comparison is compare/'s (browser_state.h).
#pragma once

#include <cstdint>
#include <string>

#include "function_list.h"

struct Browser;     // browser_state.h
struct CompareArc;  // comparison.h

// A change of `seconds` as the lists show it, to the hundredth as gprof
// prints times: "+0.41", "-0.12", and "0.00" for one that rounds to none;
// "" for an absent change.
std::string ChangeText(double seconds);

// What marks a function of the report on show that has no change: "new"
// when the base report has no function of its name, "?" when several
// functions share its name and could not be told apart.
inline constexpr const char* kNewMark = "new";
inline constexpr const char* kAmbiguousMark = "?";

// The change of `entry`'s self time and of its total time (self +
// children) since the base report: ChangeText of each for a function of
// both reports, kNewMark or kAmbiguousMark in both for one without a match;
// "" without a base report or for an entry not of the report on show.
struct FunctionChangeTexts {
  std::string self;
  std::string total;
};
FunctionChangeTexts FunctionChanges(const Browser& browser, const FunctionElement& entry);

// The compared arc of arc `i` of `chosen`, a parent's when `parent` (else a
// child's): the first of the comparison's arcs of its name. nullptr for a
// function without a comparison or an ambiguous one (its arcs are one
// side's only), and for an arc to a whole cycle, which compare/ leaves out.
const CompareArc* LiveCompareArc(const Browser& browser, const FunctionElement& chosen, bool parent,
                                 std::int32_t i);

// The change of the time along arc `i` of `chosen`, a parent's when
// `parent` (else a child's), since the base report: ChangeText of it,
// kNewMark for an arc the base report does not have, "" where either side
// printed no time (a call to itself or within a cycle), for a function
// without a match, and without a base report. Arcs to several functions of
// one name count as one, as compare/ adds them up.
std::string ArcChangeText(const Browser& browser, const FunctionElement& chosen, bool parent,
                          std::int32_t i);

// The lines a tooltip of `entry` gains from the comparison, each ending in
// "\r\n": "Before: calls 400000, self 0.28 s, total 0.28 s" and "Change:
// self +0.41 s, total +0.41 s, calls +400000" ("(within the noise)" after
// it when both times changed by no more than two sample periods); for a
// function without a match, why ("Before: not in base.log"). "" without a
// base report.
std::string ComparisonTipLines(const Browser& browser, const FunctionElement& entry);
