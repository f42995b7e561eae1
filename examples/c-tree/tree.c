/* A small C program to profile with gprof: a call tree, direct recursion,
 * mutual recursion (which gprof reports as a cycle), calls through a function
 * pointer, a function called more than ten million times (its count widens
 * the report's called column) and two static functions of the same name in
 * different files. Everything it does is fixed, so every run makes the same
 * call counts. */
#include <stdio.h>
#include <stdlib.h>

#include "mix.h"

struct node {
  struct node *left;
  struct node *right;
  int value;
};

/* Direct recursion: builds a complete binary tree of the given depth. */
static struct node *build_tree(int depth, int value) {
  struct node *n = malloc(sizeof *n);
  if (!n) exit(1);
  n->value = value;
  n->left = depth > 0 ? build_tree(depth - 1, value * 2) : NULL;
  n->right = depth > 0 ? build_tree(depth - 1, value * 2 + 1) : NULL;
  return n;
}

static long sum_tree(const struct node *n) {
  if (!n) return 0;
  return n->value + sum_tree(n->left) + sum_tree(n->right);
}

static void free_tree(struct node *n) {
  if (!n) return;
  free_tree(n->left);
  free_tree(n->right);
  free(n);
}

/* Mutual recursion: is_even and is_odd form a cycle. */
int is_odd(unsigned n);

int is_even(unsigned n) { return n == 0 ? 1 : is_odd(n - 1); }

int is_odd(unsigned n) { return n == 0 ? 0 : is_even(n - 1); }

/* The hot leaf: called once per step of every Collatz sequence. */
unsigned next_collatz(unsigned n) { return (n & 1) ? 3 * n + 1 : n / 2; }

static int collatz_steps(unsigned n) {
  int steps = 0;
  while (n != 1) {
    n = next_collatz(n);
    ++steps;
  }
  return steps;
}

static long square(long x) { return x * x; }
static long cube(long x) { return x * x * x; }

/* Calls whatever it is given: gprof sees arcs from apply to square and cube. */
static long apply(long (*fn)(long), long x) { return fn(x); }

static long fib(int n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); }

int main(void) {
  struct node *root = build_tree(12, 1);
  long total = sum_tree(root);
  free_tree(root);

  int evens = 0;
  for (unsigned i = 0; i < 300; ++i) evens += is_even(i);

  long steps = 0;
  for (unsigned i = 1; i <= 120000; ++i) steps += collatz_steps(i);

  long powers = 0;
  for (long x = 0; x < 50; ++x) powers += apply(x % 2 ? cube : square, x);

  unsigned hashes = hash_words_a("alpha beta gamma") ^ hash_words_b("delta epsilon");

  printf("tree %ld, evens %d, steps %ld, powers %ld, fib %ld, hashes %u\n", total, evens,
         steps, powers, fib(24), hashes);
  return 0;
}
