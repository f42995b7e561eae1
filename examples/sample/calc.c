/* The sample program whose gprof report calltree opens on start: a small
 * calculator that evaluates a fixed set of arithmetic expressions many times.
 * Its recursive-descent parser makes a cycle (parse_expr -> parse_term ->
 * parse_factor -> parse_expr for every parenthesis) and power() calls itself,
 * so the report shows a call tree, a cycle and direct recursion. */
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>

struct lexer {
  const char *at; /* next character to read */
  char token;     /* current token: an operator, 'n' for a number, 0 at the end */
  long number;    /* value of the current 'n' token */
};

static void next_token(struct lexer *lx) {
  while (isspace((unsigned char)*lx->at)) ++lx->at;
  if (isdigit((unsigned char)*lx->at)) {
    lx->token = 'n';
    lx->number = strtol(lx->at, (char **)&lx->at, 10);
  } else {
    lx->token = *lx->at;
    if (*lx->at) ++lx->at;
  }
}

/* Direct recursion: base to the power exp by halving. */
long power(long base, int exp) {
  if (exp == 0) return 1;
  long half = power(base, exp / 2);
  return exp % 2 ? half * half * base : half * half;
}

long apply_op(char op, long left, long right) {
  switch (op) {
    case '+': return left + right;
    case '-': return left - right;
    case '*': return left * right;
    case '/': return right ? left / right : 0;
    case '^': return power(left, (int)right);
    default: return 0;
  }
}

long parse_expr(struct lexer *lx);

long parse_factor(struct lexer *lx) {
  if (lx->token == '(') {
    next_token(lx);
    long value = parse_expr(lx);
    next_token(lx); /* the closing parenthesis */
    return value;
  }
  long value = lx->number;
  next_token(lx);
  if (lx->token == '^') {
    next_token(lx);
    value = apply_op('^', value, parse_factor(lx));
  }
  return value;
}

long parse_term(struct lexer *lx) {
  long value = parse_factor(lx);
  while (lx->token == '*' || lx->token == '/') {
    char op = lx->token;
    next_token(lx);
    value = apply_op(op, value, parse_factor(lx));
  }
  return value;
}

long parse_expr(struct lexer *lx) {
  long value = parse_term(lx);
  while (lx->token == '+' || lx->token == '-') {
    char op = lx->token;
    next_token(lx);
    value = apply_op(op, value, parse_term(lx));
  }
  return value;
}

long evaluate(const char *text) {
  struct lexer lx = {text, 0, 0};
  next_token(&lx);
  return parse_expr(&lx);
}

static const char *const kExpressions[] = {
    "1 + 2 * 3",
    "(1 + 2) * 3",
    "2 ^ 10 - 24",
    "((7 - 2) * (3 + 4)) / 5",
    "3 ^ 2 ^ 2 + (8 / (4 - 2))",
    "(((((1 + 1) * 2) + 3) * 4) - 5) * 6",
};

int main(void) {
  long checksum = 0;
  for (int round = 0; round < 100000; ++round) {
    for (size_t i = 0; i < sizeof kExpressions / sizeof kExpressions[0]; ++i) {
      checksum += evaluate(kExpressions[i]);
    }
  }
  for (size_t i = 0; i < sizeof kExpressions / sizeof kExpressions[0]; ++i) {
    printf("%-40s = %ld\n", kExpressions[i], evaluate(kExpressions[i]));
  }
  printf("checksum %ld\n", checksum);
  return 0;
}
