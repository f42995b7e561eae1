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

TEST(FunctionList, ArraysGrowByTwentyWhenTheCountReachesAMultipleOfTwenty) {
  ListPtr e(NewFunctionElement());
  struct Step {
    int kids_after;  // children added so far
    size_t room;     // size of both children arrays then
  };
  int added = 0;
  for (const Step step : {Step{0, 0}, Step{1, 20}, Step{19, 20}, Step{20, 40}, Step{21, 40},
                          Step{39, 40}, Step{40, 60}, Step{45, 60}}) {
    for (; added < step.kids_after; ++added) AddKid(*e, 100 + added, 1000 + added);
    SCOPED_TRACE(step.kids_after);
    EXPECT_EQ(e->num_kids, step.kids_after);
    EXPECT_EQ(e->kids.size(), step.room);
    EXPECT_EQ(e->kid_calls.size(), step.room);
  }
  for (int i = 0; i < 45; ++i) {
    EXPECT_EQ(e->kids[i], 100 + i);
    EXPECT_EQ(e->kid_calls[i], 1000 + i);
  }
  for (size_t i = 45; i < 60; ++i) EXPECT_EQ(e->kids[i], 0);
  // The parents side is apart.
  EXPECT_EQ(e->num_parents, 0);
  EXPECT_EQ(e->parents.size(), 0u);
  AddParent(*e, 7, 8);
  EXPECT_EQ(e->parents.size(), 20u);
  EXPECT_EQ(e->parent_calls.size(), 20u);
  for (int i = 1; i < 20; ++i) AddParent(*e, i, std::int64_t{i} * 3);
  EXPECT_EQ(e->num_parents, 20);
  EXPECT_EQ(e->parents.size(), 40u);
  EXPECT_EQ(e->parent_calls.size(), 40u);
  EXPECT_EQ(e->parents[0], 7);
  EXPECT_EQ(e->parent_calls[19], 57);
  EXPECT_EQ(e->kids.size(), 60u);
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
  DropFunctionList(nullptr);
  EXPECT_EQ(capture.Text(), "Dropping A\nDropping B\nDropping C\n");
}

TEST(FunctionList, ArcFiguresStayWithTheirArcs) {
  // Parents and children share one vector of figures; a parent added after
  // the children still finds its own, past the room of 8 and the room of 20.
  ListPtr e(NewFunctionElement());
  const auto figures = [](int n) { return ArcFigures{n + 0.25, n + 0.5, n, kNoCount}; };
  for (int i = 0; i < 25; ++i) AddKid(*e, 100 + i, i, figures(100 + i));
  for (int i = 0; i < 25; ++i) AddParent(*e, 200 + i, i, figures(200 + i));
  ASSERT_EQ(e->arc_figures.size(), 50u);
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(KidFigures(*e, i).total, 100 + i);
    EXPECT_EQ(ParentFigures(*e, i).total, 200 + i);
    EXPECT_EQ(ParentFigures(*e, i).self_seconds, 200 + i + 0.25);
  }
  // An arc added without figures has absent ones.
  AddKid(*e, 7, 1);
  EXPECT_TRUE(IsAbsent(KidFigures(*e, 25).self_seconds));
  EXPECT_EQ(KidFigures(*e, 25).total, kNoCount);
}

// Arcs gathered and set at once make the same element as arcs added one by
// one: the same counts, rooms, entries (zero past the count) and figures.
TEST(FunctionList, GatheredArcsMatchArcsAddedOneByOne) {
  const auto figures = [](int n) { return ArcFigures{n + 0.25, n + 0.5, n, kNoCount}; };
  for (const int kids : {0, 1, 19, 20, 45}) {
    for (const int parents : {0, 3, 40}) {
      SCOPED_TRACE(std::to_string(kids) + " children, " + std::to_string(parents) + " parents");
      ListPtr added(NewFunctionElement());
      ListPtr set(NewFunctionElement());
      ArcSide kid_side;
      ArcSide parent_side;
      for (int i = 0; i < kids; ++i) {
        AddKid(*added, 100 + i, i, figures(100 + i));
        GatherKid(kid_side, 100 + i, i, figures(100 + i));
      }
      for (int i = 0; i < parents; ++i) {
        AddParent(*added, 300 + i, std::int64_t{2} * i, figures(300 + i));
        GatherParent(parent_side, 300 + i, std::int64_t{2} * i, figures(300 + i));
      }
      SetArcs(*set, parent_side, kid_side);
      EXPECT_EQ(set->num_kids, added->num_kids);
      EXPECT_EQ(set->num_parents, added->num_parents);
      ASSERT_EQ(set->kids.size(), added->kids.size());
      ASSERT_EQ(set->parent_calls.size(), added->parent_calls.size());
      for (std::size_t i = 0; i < set->kids.size(); ++i) {
        EXPECT_EQ(set->kids[i], added->kids[i]);
        EXPECT_EQ(set->kid_calls[i], added->kid_calls[i]);
      }
      for (std::size_t i = 0; i < set->parents.size(); ++i) {
        EXPECT_EQ(set->parents[i], added->parents[i]);
        EXPECT_EQ(set->parent_calls[i], added->parent_calls[i]);
      }
      ASSERT_EQ(set->arc_figures.size(), added->arc_figures.size());
      for (int i = 0; i < kids; ++i) EXPECT_EQ(KidFigures(*set, i).total, 100 + i);
      for (int i = 0; i < parents; ++i) EXPECT_EQ(ParentFigures(*set, i).total, 300 + i);
    }
  }
}

}  // namespace
