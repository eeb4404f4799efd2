// User-defined functions end to end: scalars by value, arrays by reference,
// untouched arguments becoming the caller's array, locals and local arrays
// in recursion, argument evaluation, return values, `next` inside a
// function, and runaway recursion.
#include <gtest/gtest.h>

#include "tests/e2e/harness.h"

using e2e::Case;

namespace {

// Arrays are shared with the callee and scalars are copied. An argument that is still untouched
// when passed becomes an array in the caller as soon as the callee subscripts it, even through a
// second call.
TEST(EvalCall, Binding) {
  // In return_keeps_value_kind, s() returns the string constant "10", so "10" < 9 compares as text
  // and gives 1. fld() returns the numeric field 10, so 10 < 9 gives 0 and fld() + 1 gives 11. In
  // return_real_and_integer, 6 / 3 is real, so CONVFMT "%.1f" turns it into "2.0", while the
  // integer 6 - 4 becomes "2".
  const Case cases[] = {
      {"scalar_by_value", "function f(a) { a = 5 } BEGIN { x = 1; f(x); print x }", "", "1\n", "", 0},
      {"array_by_reference", "function f(a) { a[\"k\"] = 1; delete a[\"old\"] } "
                             "BEGIN { arr[\"old\"]; f(arr); for (k in arr) print k, arr[k] }",
       "", "k 1\n", "", 0},
      {"untouched_becomes_callers_array",
       "function f(a) { a[\"k\"] = 1; a[\"j\"] = 2 } BEGIN { f(arr); print arr[\"k\"]; for (k in arr) print k }", "",
       "1\nj\nk\n", "", 0},
      {"untouched_through_two_calls",
       "function g(b) { b[\"z\"] = 3 } function f(a) { g(a); a[\"k\"] = 1 } BEGIN { f(arr); for (k in arr) print k, arr[k] }",
       "", "k 1\nz 3\n", "", 0},
      {"untouched_used_as_scalar_stays_untouched",
       "function f(a) { a = 1 } function g(b) { f(b) } BEGIN { g(u); u[1] = 2; print u[1] }", "", "2\n", "", 0},
      {"return_keeps_value_kind",
       "function s() { return \"10\" } function fld() { return $1 } { print (s() < 9), (fld() < 9), fld() + 1 }",
       "10\n", "1 0 11\n", "", 0},
      {"return_real_and_integer",
       "function r() { return 6 / 3 } function i() { return 6 - 4 } BEGIN { CONVFMT = \"%.1f\"; print r() \"\", i() \"\" }",
       "", "2.0 2\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// Each call of a function gets its own fresh locals, and local array elements never appear in
// SYMTAB.
TEST(EvalCall, Locals) {
  const Case cases[] = {
      {"local_arrays_per_call",
       "function f(n,  t, k, s) { t[n] = n; if (n > 0) f(n - 1); for (k in t) s = s k \",\"; print n, s } "
       "BEGIN { f(3); for (k in SYMTAB) if (k ~ /^t\\[/) print \"left\", k }",
       "", "0 0,\n1 1,\n2 2,\n3 3,\n", "", 0},
      {"local_array_cleared_on_return",
       "function f(a,  t) { t[1] = a; t[a] = a; return t[1] } "
       "BEGIN { print f(5); print f(6); for (k in SYMTAB) if (k ~ /^t/) print \"left\", k }",
       "", "5\n6\n", "", 0},
      {"local_array_filled_by_callee",
       "function fill(arr, n) { if (n > 0) { arr[n] = n; fill(arr, n - 1) } } "
       "function g(  loc, k, s) { fill(loc, 3); for (k in loc) s = s k; return s } "
       "BEGIN { print g(); print g(); for (k in SYMTAB) if (k ~ /^loc/) print \"left\", k }",
       "", "123\n123\n", "", 0},
      {"local_scalar_fresh_each_call", "function f(  x) { x++; return x } BEGIN { print f(), f(), f() }", "",
       "1 1 1\n", "", 0},
      {"local_named_like_global",
       "function f(x) { x = \"local\"; return x } BEGIN { x = \"global\"; print f(), x }", "", "local global\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// A trace of the first record, "2 10": cmp($1, $2) compares two numeric fields, so 2 < 10 gives
// 100. cmp("10", $2) compares a string constant with a field as text, so it gives 010. On "abc
// 10", both comparisons are textual and "abc" sorts after "10", giving 001.
TEST(EvalCall, ArgumentsAndReturn) {
  // Further worked cases: w(w("1")) is "1111", and adding 1 gives 1112. The surplus argument g()
  // is never evaluated, so "g called" does not appear. In caller_bindings_for_all_arguments, f(1,
  // 0) calls f(2, 1), which calls f(3, 2), which returns "3 2". Depth 60000 must still succeed,
  // while unbounded recursion is fatal under Errors.
  const Case cases[] = {
      // Parameters compared with each other: numbers, string constants,
      // untouched arguments and locals, fields (numeric strings or not).
      {"parameters_compared",
       "function cmp(a, b) { return (a < b) \"\" (a == b) \"\" (a > b) } function loc(a,  u) { return cmp(u, a) } "
       "BEGIN { print cmp(2, 10), cmp(\"2\", \"10\"), cmp(x, 0), cmp(x, \"\"), cmp(1.5, 1.50), loc(0), loc(\"\") } "
       "{ print cmp($1, $2), cmp($1, 10), cmp(\"10\", $2) }",
       "2 10\nabc 10\n", "100 001 010 010 010 010 010\n100 100 010\n001 001 010\n", "", 0},
      {"returned_texts_outlive_the_call",
       "function w(s,  t) { t = s s; return t } BEGIN { a = w(\"ab\"); b = w(\"xyz\") w(\"q\"); print a, b, w(w(\"1\")) + 1 }",
       "", "abab xyzxyzqq 1112\n", "", 0},
      {"missing_result_is_zero", "function f() { } function g() { return } "
                                 "BEGIN { x = f(); print x; y = g(); print y, y + 1, (y == 0) }",
       "", "0\n0 1 1\n", "", 0},
      {"missing_argument_untouched",
       "function f(a, b) { return b } BEGIN { x = f(1); print \"[\" x \"]\", (x == 0), (x == \"\") }", "",
       "[] 1 1\n", "", 0},
      {"surplus_not_evaluated",
       "function g() { print \"g called\"; return 1 } function f(a) { return a } BEGIN { print f(1, g()) }", "",
       "1\n", "", 0},
      {"left_to_right", "function f(a, b) { return a \",\" b } BEGIN { i = 1; print f(i++, i++) }", "", "1,2\n", "",
       0},
      {"caller_bindings_for_all_arguments",
       "function f(a, b) { if (a < 3) return f(a + 1, a); return a \" \" b } BEGIN { print f(1, 0) }", "", "3 2\n", "",
       0},
      {"recursion", "function fib(n) { return n < 2 ? n : fib(n - 1) + fib(n - 2) } BEGIN { print fib(20) }", "",
       "6765\n", "", 0},
      {"deep_recursion_below_limit",
       "function f(n) { if (n == 60000) return n; return f(n + 1) } BEGIN { print f(1) }", "", "60000\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// `next` run inside a function ends the statement that called it and then
// the pass: the remaining rules do not run and nothing leaks into later
// records or the END pass.
TEST(EvalCall, NextInsideFunction) {
  // In value_is_zero, the print statement still finishes, with f() valued 0, so "v0" appears
  // before the pass ends. In assignment_statement, END prints 3 2, showing that both records were
  // counted. In from_pattern, record 1 is selected by no rule. In later_calls_skipped, g never
  // runs, so exit 3 never happens and the status stays 0.
  const Case cases[] = {
      {"expression_statement",
       "function f() { next } { print \"a\", $0; f(); print \"no\" } { print \"r2\" }", "1\n2\n", "a 1\na 2\n", "",
       0},
      {"value_is_zero", "function f() { next } { print \"v\" f() } { print \"r2\" }", "1\n", "v0\n", "", 0},
      {"assignment_statement",
       "function f() { next } { print \"a\", $0; x = f(); print \"no\" } { print \"r2\" } END { print 1.5 * 2, NR }",
       "1\n2\n", "a 1\na 2\n3 2\n", "", 0},
      {"from_pattern",
       "function f() { if ($1 == 1) next; return 1 } f() { print \"sel\", $0 } { print \"all\", $0 }", "1\n2\n",
       "sel 2\nall 2\n", "", 0},
      {"from_loop_condition",
       "function f() { if ($1 == 1) next; return 1 } { while (f()) { print \"body\"; break }; print \"after\", $0 }",
       "1\n2\n", "body\nafter 2\n", "", 0},
      {"from_if_condition",
       "function f() { if ($1 == 1) next; return 1 } { if (f()) print \"then\"; print \"after\", $0 }", "1\n2\n",
       "then\nafter 2\n", "", 0},
      {"through_nested_calls",
       "function g() { next } function f() { g(); print \"no\" } { f(); print \"no\" } { print \"r2\" } END { print NR }",
       "1\n2\n", "2\n", "", 0},
      {"later_calls_skipped",
       "function f() { next } function g() { print \"g\"; exit 3 } { x = f() + g() } END { print \"end\" }", "1\n",
       "end\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// A function called from the right operand of a compound assignment or a
// comparison deletes the element the left side holds: the expression ends
// with the values it had, and the element is gone afterwards.
TEST(EvalCall, ElementsDeletedWhileHeld) {
  // In recursive_comparisons_over_deleted_array, f(0) clears b and returns 0. Then f(1) gives 1 ==
  // 0 + 1, which is 1, and f(2) gives 2 == 1 + 2, which is 0. This alternates up to f(5), which
  // gives 5 == 0 + 5, so the program prints 1. In nested_compound_assignments, the outer += keeps
  // the 5 it read, so x is 5 + 1 = 6, and "y" is absent at the end.
  const Case cases[] = {
      {"compound_target_deleted",
       "function f() { delete a[\"y\"]; return 1 } BEGIN { a[\"y\"] = 1; x = (a[\"y\"] += f()); print x, (\"y\" in a) }",
       "", "2 0\n", "", 0},
      {"compound_target_array_cleared",
       "function f() { delete a; return 1 } BEGIN { a[\"y\"] = 1; a[\"z\"] = 2; x = (a[\"y\"] *= f() + 2); "
       "print x, (\"y\" in a), (\"z\" in a) }",
       "", "3 0 0\n", "", 0},
      {"pow_assign_target_deleted",
       "function f() { delete a[\"y\"]; return 2 } BEGIN { a[\"y\"] = 5; x = (a[\"y\"] ^= f()); print x }", "",
       "25\n", "", 0},
      {"nested_compound_assignments",
       "function g() { delete a[\"y\"]; return 2 } function f() { a[\"y\"] += g(); return 1 } "
       "BEGIN { a[\"y\"] = 5; x = (a[\"y\"] += f()); print x, (\"y\" in a) }",
       "", "6 0\n", "", 0},
      {"comparison_left_deleted",
       "function f() { delete a[\"y\"]; return \"abc\" } BEGIN { a[\"y\"] = \"abc\"; print (a[\"y\"] == f()), (\"y\" in a) }",
       "", "1 0\n", "", 0},
      {"comparison_left_cleared_by_split",
       "function f() { split(\"p q\", a); return \"abc\" } BEGIN { a[\"y\"] = \"abc\"; print (a[\"y\"] == f()), (\"y\" in a), a[1] }",
       "", "1 0 p\n", "", 0},
      {"recursive_comparisons_over_deleted_array",
       "function f(n) { if (n > 0) { b[n] = n; return (b[n] == f(n - 1) + n) } delete b; return 0 } BEGIN { print f(5) }",
       "", "1\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// The position prefix names the pass the program was in (BEGIN, END or NR=n). For mutual
// recursion, the message names b, the function whose call went past the limit. In
// getline_into_array_parameter, /dev/null gives end of file and standard input holds one line, so
// there is text to store into the parameter that holds x's array.
TEST(EvalCall, Errors) {
  const Case cases[] = {
      {"runaway_recursion_begin", "function f(n) { return f(n + 1) } BEGIN { f(1) }", "", "",
       "vawk: line 1 (BEGIN): function \"f\" nesting level too deep\n", 1},
      {"runaway_recursion_main", "function g(n) { g(n + 1) } NR == 2 { g(1) }", "a\nb\n", "",
       "vawk: line 1 (NR=2): function \"g\" nesting level too deep\n", 1},
      {"runaway_mutual_recursion", "function a(n) { return b(n) } function b(n) { return a(n + 1) } END { a(1) }", "",
       "", "vawk: line 1 (END): function \"b\" nesting level too deep\n", 1},
      {"forin_over_scalar_parameter", "function f(p) { for (k in p) print k } BEGIN { f(1) }", "", "",
       "vawk: line 1 (BEGIN): internal execution tree error at \"for: invalid array\"\n", 1},
      {"forin_over_untouched_parameter", "function f(p) { for (k in p) print k } BEGIN { f(u) }", "", "",
       "vawk: line 1 (BEGIN): internal execution tree error at \"for: invalid array\"\n", 1},
      {"parameter_scalar_as_array", "function f(p) { p[1] = 1 } function g(q) { f(q) } BEGIN { x = 2; g(x) }", "", "",
       "vawk: line 1 (BEGIN): scalar \"p\" cannot be used as array\n", 1},
      // A parameter holding an array is not given a scalar value.
      {"scalar_into_array_parameter", "function f(a) { a = 5 } function g(b) { f(b) } BEGIN { x[1] = 1; g(x); print \"no\" }",
       "", "", "vawk: line 1 (BEGIN): array \"a\" cannot be used as a scalar\n", 1},
      {"getline_into_array_parameter",
       "function f(a) { getline a < \"/dev/null\"; getline a } function g(b) { f(b) } BEGIN { x[1] = 1; g(x); print \"no\" }",
       "line\n", "", "vawk: line 1 (BEGIN): array \"a\" cannot be used as a scalar\n", 1},
  };
  for (const auto& c : cases) e2e::check(c);
}

}  // namespace
