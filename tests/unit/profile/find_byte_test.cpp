// The scan for line ends finds what memchr finds: the first match, or none,
// whatever the run's length and where it starts, with the byte before, on
// and after every 16-byte boundary, bytes above 0x7F, and runs that end
// exactly where their memory ends (a load past it is an overrun the
// sanitizers catch).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "find_byte.h"

namespace {

using Finder = const char* (*)(const char*, std::size_t, char);

std::vector<Finder> Finders() {
  std::vector<Finder> finders{FindByte};
#if defined(CALLTREE_FIND_BYTE_SSE2)
  finders.push_back(FindByteSse2);
#endif
  return finders;
}

// `size` bytes of `fill` in memory of exactly that size, with `wanted` at
// each of `places`.
std::unique_ptr<char[]> RunOf(std::size_t size, char fill, char wanted,
                              const std::vector<std::size_t>& places) {
  std::unique_ptr<char[]> run(new char[size == 0 ? 1 : size]);
  std::memset(run.get(), fill, size);
  for (std::size_t place : places) run[place] = wanted;
  return run;
}

TEST(FindByte, FirstMatchAsMemchrFindsIt) {
  struct Case {
    char wanted;
    char fill;
  };
  const Case cases[] = {{'\n', ' '}, {'\r', '\n'}, {'\xFF', '\x7F'}, {'\0', '\x80'}};
  for (const Finder find : Finders()) {
    for (const Case& c : cases) {
      for (std::size_t size = 0; size <= 70; ++size) {
        // None, then one match at every place, then two (the first wins).
        std::vector<std::vector<std::size_t>> layouts{{}};
        for (std::size_t at = 0; at < size; ++at) {
          layouts.push_back({at});
          if (at + 1 < size) layouts.push_back({at, size - 1});
        }
        for (const auto& places : layouts) {
          const auto run = RunOf(size, c.fill, c.wanted, places);
          SCOPED_TRACE(::testing::Message() << "size " << size << " first at "
                                            << (places.empty() ? -1 : int(places[0])));
          const void* expected = std::memchr(run.get(), c.wanted, size);
          EXPECT_EQ(static_cast<const void*>(find(run.get(), size, c.wanted)), expected);
        }
      }
    }
  }
}

// Runs starting at each offset of a block, so unaligned starts and ends
// meet every position of a 16-byte load.
TEST(FindByte, AnyStartInALongerRun) {
  const std::string text = std::string(100, 'a') + "\n" + std::string(40, 'b') + "\n";
  for (const Finder find : Finders()) {
    for (std::size_t from = 0; from < text.size(); ++from) {
      const std::size_t size = text.size() - from;
      SCOPED_TRACE(from);
      EXPECT_EQ(static_cast<const void*>(find(text.data() + from, size, '\n')),
                std::memchr(text.data() + from, '\n', size));
      EXPECT_EQ(find(text.data() + from, size, '\r'), nullptr);
    }
  }
}

}  // namespace
