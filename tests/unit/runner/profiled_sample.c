/* A program to profile with gprof in the Run tests, natively and under Wine.
   Its call counts are fixed: fill calls step 10 times, total calls it 6
   times (3 per call, called twice), so step has 16 calls from 2 parents. */

volatile int sink; /* keeps the results, so nothing is optimised away */

__attribute__((noinline)) int step(int x) { return x * 3 + 1; }

__attribute__((noinline)) void fill(int* values, int count) {
  for (int i = 0; i < count; ++i) values[i] = step(i);
}

__attribute__((noinline)) int total(const int* values, int count) {
  int sum = 0;
  for (int i = 0; i < count; ++i) sum += step(values[i]);
  return sum;
}

int main(void) {
  int values[10];
  fill(values, 10);
  for (int round = 0; round < 2; ++round) sink += total(values, 3);
  return 0;
}
