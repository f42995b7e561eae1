// A C++ program to profile for the fuzz seeds: templates, a lambda, std::map.
#include <cstdio>
#include <map>
#include <string>
#include <vector>
namespace {
template <typename T>
struct Box {
  std::vector<T> v;
  __attribute__((noinline)) void put(const T& x) { v.push_back(x); }
  T& operator[](int i) { return v[i]; }
};
}  // namespace
// Being volatile, it makes the compiler keep every addition, so the loops take real time to
// profile.
static volatile long sink;
__attribute__((noinline)) std::string name_of(int i) { return std::to_string(i); }
__attribute__((noinline)) void f(int (&a)[3]) {
  for (int k = 0; k < 30000; ++k) sink += a[k % 3];
}
int main() {
  std::map<std::string, Box<std::string>> m;
  int a[3] = {1, 2, 3};
  auto lam = [&](int n) {
    f(a);
    return n * 2;
  };
  for (int i = 0; i < 3000; ++i) {
    // The 3000 rounds use 50 keys, so each Box gets 60 strings and the program prints 50.
    m[name_of(i % 50)].put(name_of(i));
    sink += lam(i);
  }
  std::printf("%zu\n", m.size());
}
