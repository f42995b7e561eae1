#include "clone.h"

namespace {

// Always called with factor 3, so -O2 makes Scale.constprop.0 without it.
__attribute__((noinline)) int Scale(int value, int factor) {
  int result = 0;
  for (int i = 0; i < factor; ++i) result += value ^ i;
  return result;
}

}  // namespace

int ScaleAll(int n) {
  int total = 0;
  for (int i = 0; i < n; ++i) total += Scale(i, 3);
  return total;
}
