// A program to profile for the fuzz seeds: recursion (fact) and a cycle (even/odd).
#include <stdio.h>
static volatile long sink;
void work(int n) {
  for (int i = 0; i < n * 1000; i++) sink += i;
}
int fact(int n) {
  work(1);
  return n <= 1 ? 1 : n * fact(n - 1);
}
int odd(int n);
int even(int n) {
  work(2);
  return n == 0 ? 1 : odd(n - 1);
}
int odd(int n) {
  work(2);
  return n == 0 ? 0 : even(n - 1);
}
void leaf(void) { work(5); }
int main(void) {
  for (int k = 0; k < 200; k++) {
    fact(10);
    even(20);
    leaf();
  }
  printf("%ld\n", sink);
  return 0;
}
