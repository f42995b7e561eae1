// A small C++ program to profile with gprof, made to give the report the
// names C++ developers meet: templates, namespaces, an anonymous namespace,
// lambdas, operators, a function returning std::string ("[abi:cxx11]"),
// standard containers whose instantiations have names of several hundred
// characters sharing long prefixes, and a constant-propagated clone (in
// clone.cpp). Everything it does is fixed, so every run makes the same call
// counts.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "clone.h"

namespace geometry {

template <typename T>
struct Vec {
  T x;
  T y;
  Vec operator+(const Vec& other) const { return {x + other.x, y + other.y}; }
  T dot(const Vec& other) const { return x * other.x + y * other.y; }
};

template <typename T>
T Length2(const Vec<T>& v) {
  return v.dot(v);
}

}  // namespace geometry

// A fixed-size array with a checked operator[].
class Arr {
 public:
  int& operator[](int i) { return data_[i % 3]; }

 private:
  int data_[3] = {0, 0, 0};
};

namespace {

int SumOfThree(int (&values)[3]) { return values[0] + values[1] + values[2]; }

}  // namespace

std::string WordFor(int i) {
  static const char* const kWords[] = {"alpha", "beta", "gamma", "delta", "epsilon"};
  return std::string(kWords[i % 5]) + std::to_string(i % 7);
}

int main() {
  geometry::Vec<int> vi{0, 0};
  geometry::Vec<double> vd{0.5, 0.25};
  for (int i = 0; i < 1000; ++i) {
    vi = vi + geometry::Vec<int>{i % 3, 1};
    vd = vd + geometry::Vec<double>{0.5, 0.125};
  }
  long lengths = geometry::Length2(vi) + static_cast<long>(geometry::Length2(vd));

  Arr arr;
  for (int i = 0; i < 30; ++i) arr[i] += i;
  int three[3] = {arr[0], arr[1], arr[2]};
  int sum = SumOfThree(three);

  // Word -> positions where it occurs: std::map<std::string, std::vector<int>>.
  std::map<std::string, std::vector<int>> index;
  for (int i = 0; i < 200; ++i) index[WordFor(i)].push_back(i);

  std::vector<int> order;
  for (int i = 0; i < 64; ++i) order.push_back((i * 37) % 64);
  auto by_descending = [](int a, int b) { return a > b; };
  std::sort(order.begin(), order.end(), by_descending);
  int evens = 0;
  std::for_each(order.begin(), order.end(), [&evens](int v) { evens += v % 2 == 0; });

  std::printf("lengths %ld, sum %d, words %zu, first %d, evens %d, scaled %d\n", lengths, sum,
              index.size(), order.front(), evens, ScaleAll(40));
  return 0;
}
