/*
 * Checks how a function element stores its arcs to parents and kids, and how a list of elements is
 * dropped. Gathered fills one ArcSide through GatherKid or GatherParent, SetArcs puts both sides
 * into an element, and the tests then read back its arrays, counts and figures. The drop test
 * links its elements by hand and compares the whole diagnostic text.
 */
#include "function_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tree_dump.h"

namespace {

TEST(FunctionList, NewElementIsEmptyWithNoArraysYet) {
  ListPtr e(NewFunctionElement());
  EXPECT_EQ(e->index, 0);
  EXPECT_EQ(e->name, "");
  EXPECT_EQ(e->num_kids, 0);
  EXPECT_EQ(e->num_parents, 0);
  EXPECT_EQ(e->prev, nullptr);
  EXPECT_EQ(e->next, nullptr);
  for (const auto* array : {&e->kids, &e->parents}) {
    EXPECT_TRUE(array->empty()) << "a side gets its arrays with its first arc";
  }
  for (const auto* array : {&e->kid_calls, &e->parent_calls}) {
    EXPECT_TRUE(array->empty()) << "a side gets its arrays with its first arc";
  }
}

// Every value follows from the position, so a shifted or swapped entry shows. With first_index
// 100, kid 2 gets index 102, 1002 calls, 102.25 self seconds and a total of 102.
ArcSide Gathered(int count, int first_index, bool kids) {
  ArcSide side;
  for (int i = 0; i < count; ++i) {
    // Quarters and halves are exact in binary, so tests can compare the seconds with plain
    // equality.
    const ArcFigures figures{first_index + i + 0.25, first_index + i + 0.5, first_index + i,
                             kNoCount};
    if (kids) {
      GatherKid(side, first_index + i, 1000 + i, figures);
    } else {
      GatherParent(side, first_index + i, std::int64_t{3} * i, figures);
    }
  }
  return side;
}

// Each side's room: none, then 20, then count + 20 from each multiple of 20
// on; the entries in report order and zero past the count.
TEST(FunctionList, SetArcsGivesEachSideItsRoom) {
  struct Step {
    int kids;     // children set
    size_t room;  // size of both children arrays then
  };
  // The counts straddle the multiples of 20: 39 still fits the 40 reached at 20, 40 moves on to
  // 60, and 45 keeps that 60.
  for (const Step step : {Step{0, 0}, Step{1, 20}, Step{19, 20}, Step{20, 40}, Step{21, 40},
                          Step{39, 40}, Step{40, 60}, Step{45, 60}}) {
    SCOPED_TRACE(step.kids);
    ListPtr e(NewFunctionElement());
    // Parents go first; both arguments are ArcSide, so a swap would still compile.
    SetArcs(*e, Gathered(20, 1, false), Gathered(step.kids, 100, true));
    EXPECT_EQ(e->num_kids, step.kids);
    EXPECT_EQ(e->kids.size(), step.room);
    EXPECT_EQ(e->kid_calls.size(), step.room);
    for (int i = 0; i < step.kids; ++i) {
      EXPECT_EQ(e->kids[i], 100 + i);
      EXPECT_EQ(e->kid_calls[i], 1000 + i);
    }
    for (size_t i = static_cast<size_t>(step.kids); i < step.room; ++i) EXPECT_EQ(e->kids[i], 0);
    // The parents side is apart.
    EXPECT_EQ(e->num_parents, 20);
    EXPECT_EQ(e->parents.size(), 40u);
    EXPECT_EQ(e->parent_calls.size(), 40u);
    EXPECT_EQ(e->parents[0], 1);
    EXPECT_EQ(e->parent_calls[19], 57);
  }
}

TEST(FunctionList, DropWritesOneLinePerElementInListOrder) {
  FunctionElement* first = nullptr;
  FunctionElement* last = nullptr;
  for (const char* name : {"A", "B", "C"}) {
    FunctionElement* e = NewFunctionElement();
    e->name = name;
    if (last) {
      last->next = e;
      e->prev = last;
    } else {
      first = e;
    }
    last = e;
  }
  DiagnosticCapture capture;
  DropFunctionList(first);
  // A null list adds no line, which the exact comparison below confirms.
  DropFunctionList(nullptr);
  EXPECT_EQ(capture.Text(), "Dropping A\nDropping B\nDropping C\n");
}

TEST(FunctionList, ArcFiguresStayWithTheirArcs) {
  // Parents and children share one array of figures: the parents' first.
  ListPtr e(NewFunctionElement());
  ArcSide kids = Gathered(25, 100, true);
  // An arc gathered without figures has absent ones.
  GatherKid(kids, 7, 1, ArcFigures{});
  SetArcs(*e, Gathered(25, 200, false), kids);
  // 25 parents and 26 kids make 51, so the last kid's figures are at slot 25 + 25 = 50.
  ASSERT_EQ(e->arc_figures.size(), 51u);
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(KidFigures(*e, i).total, 100 + i);
    EXPECT_EQ(ParentFigures(*e, i).total, 200 + i);
    EXPECT_EQ(ParentFigures(*e, i).self_seconds, 200 + i + 0.25);
  }
  EXPECT_TRUE(IsAbsent(KidFigures(*e, 25).self_seconds));
  EXPECT_EQ(KidFigures(*e, 25).total, kNoCount);
}

}  // namespace
