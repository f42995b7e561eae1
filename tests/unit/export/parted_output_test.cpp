// An output formatted in parts on several threads: in order however it is
// cut, and a failure in any part or in the sink stops the run and reaches
// the caller.
#include "parted_output.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Item i is "i," and weighs 1 + i % 5.
std::vector<std::size_t> Cut(std::size_t count, const PartPlan& plan) {
  return CutIntoParts(count, plan, [](std::size_t item) { return 1 + item % 5; });
}

void Items(std::size_t begin, std::size_t end, const OutputSink& into) {
  for (std::size_t i = begin; i < end; ++i) into(std::to_string(i) + ",");
}

TEST(PartedOutput, PartsComeOutInOrderWholeAndOnce) {
  for (const std::size_t count : {0, 1, 2, 100, 5000}) {
    std::string expected;
    Items(0, count, [&expected](std::string_view text) { expected.append(text); });
    for (const PartPlan plan : {PartPlan{1, 0}, PartPlan{2, 1}, PartPlan{3, 7}, PartPlan{16, 2},
                                PartPlan{4, 100000}, PartPlan{0, 0}}) {
      const std::vector<std::size_t> starts = Cut(count, plan);
      ASSERT_GE(starts.size(), 2U);
      EXPECT_EQ(starts.front(), 0U);
      EXPECT_EQ(starts.back(), count);
      std::string out;
      std::size_t handed = 0;
      WriteInParts(
          [&](std::string_view text) {
            out.append(text);
            ++handed;
          },
          starts, plan, Items);
      EXPECT_EQ(out, expected) << count << " items, threads " << plan.threads;
      // One hand-over per part, but with one part: the items' own calls.
      if (starts.size() > 2 && plan.threads != 1) {
        EXPECT_EQ(handed, starts.size() - 1);
      }
    }
  }
}

TEST(PartedOutput, AFailureInAPartOrTheSinkReachesTheCaller) {
  const PartPlan plan{8, 1};
  const std::vector<std::size_t> starts = Cut(2000, plan);
  ASSERT_GT(starts.size(), 100U);
  for (const std::size_t failing : {std::size_t{0}, std::size_t{57}, starts.size() - 2}) {
    const std::size_t from = starts[failing];
    EXPECT_THROW(WriteInParts([](std::string_view) {}, starts, plan,
                              [from](std::size_t begin, std::size_t end, const OutputSink& into) {
                                if (begin == from) throw std::runtime_error("part");
                                Items(begin, end, into);
                              }),
                 std::runtime_error)
        << failing;
    std::size_t handed = 0;
    EXPECT_THROW(WriteInParts(
                     [&handed, failing](std::string_view) {
                       if (handed++ == failing) throw std::runtime_error("sink");
                     },
                     starts, plan, Items),
                 std::runtime_error)
        << failing;
    EXPECT_EQ(handed, failing + 1);
  }
}

}  // namespace
