// Expression evaluation end to end: integer and real arithmetic with their
// overflow rules and printing, string against numeric comparison, truth
// values, concatenation order, increments and compound assignments, array
// keys and SYMTAB, and the fatal messages of expressions with their
// position prefix.
#include <gtest/gtest.h>

#include "tests/e2e/harness.h"

using e2e::Case;

namespace {

// Integers behave as 32-bit values, and a result outside that range becomes real. Reals print with
// six significant digits, so 2147483647 + 1 prints as 2.14748e+09. 46340 * 46340 = 2147395600 fits
// and prints exactly, while 46341 * 46341 = 2147488281 does not. The minimum, -2147483648, still
// fits, but subtracting 1 from it becomes real.
TEST(EvalExpr, IntegerAndRealArithmetic) {
  // In nine_digit_field_is_real, the eight-digit field prints 12345679 as an integer, while the
  // nine-digit field is read as a real and prints 1.23457e+08. The constant 1e6 is real and prints
  // as 1e+06, but 1000000 and 100000 * 10 stay integers.
  const Case cases[] = {
      {"division_is_real_prints_plain", "BEGIN { print 6 / 3, 7 / 2, 1 / 3 }", "", "2 3.5 0.333333\n", "", 0},
      {"division_result_is_real_in_concat", "BEGIN { CONVFMT = \"%.2f\"; x = 6 / 3; y = 6 - 4; print x \"\", y \"\" }",
       "", "2.00 2\n", "", 0},
      {"add_overflow_becomes_real", "BEGIN { x = 2147483647 + 1; print x; print x \"\"; print x - 1 }", "",
       "2.14748e+09\n2.14748e+09\n2.14748e+09\n", "", 0},
      {"sub_at_minimum_stays_integer", "BEGIN { x = 0 - 2147483647 - 1; print x; print x \"\"; print x - 1 }", "",
       "-2147483648\n-2147483648\n-2.14748e+09\n", "", 0},
      {"mul_overflow_becomes_real", "BEGIN { print 65536 * 65536, 46340 * 46340, 46341 * 46341, 2147483647 * 2 }",
       "", "4.29497e+09 2147395600 2.14749e+09 4.29497e+09\n", "", 0},
      {"minimum_times_minus_one", "BEGIN { m = 0 - 2147483647 - 1; print m * -1, m / -1, m % -1 }", "",
       "2.14748e+09 2.14748e+09 0\n", "", 0},
      {"mod_sign_follows_left", "BEGIN { print 7 % -2, -7 % 2, 7 % 2, -7 % -2 }", "", "1 -1 1 -1\n", "", 0},
      {"mod_of_reals", "BEGIN { print 5.5 % 2, -7.5 % 2, 7.5 % -2, 6 % 2.5 }", "", "1.5 -1.5 1.5 1\n", "", 0},
      {"pow_is_real", "BEGIN { print 2 ^ 10, 2 ^ 0.5, 2 ^ 31, 2 ^ -1; CONVFMT = \"%.1f\"; x = 2 ^ 2; print x \"\" }",
       "", "1024 1.41421 2.14748e+09 0.5\n4.0\n", "", 0},
      {"real_constant_and_integer_constant", "BEGIN { print 1e6, 1000000, 100000 * 10, 1e6 + 0, 0.1 + 0.2 }", "",
       "1e+06 1000000 1000000 1e+06 0.3\n", "", 0},
      {"string_operands", "BEGIN { x = \"3.5\"; print x + 1; x = \"3x\"; print x + 1; x = \"abc\"; print x * 2; "
                          "x = \" 12\"; print x + 1; x = \"1e3\"; print x + 0 }",
       "", "4.5\n4\n0\n13\n1000\n", "", 0},
      {"nine_digit_field_is_real", "{ print $1 + 1 }", "12345678\n123456789\n", "12345679\n1.23457e+08\n", "", 0},
      {"untouched_is_zero", "BEGIN { print x + 0, x * 5, -x, x \"\" \"|\" }", "", "0 0 0 |\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

TEST(EvalExpr, IntegerTakenFromValues) {
  // x = $1 keeps the field's text, yet $x uses only its integer part. "1e3" selects field 1, which
  // prints "1e3". "0.9" selects field 0, the whole record "0.9 b". Likewise $(2.9) is $2, and
  // $(0.5) is $0.
  const Case cases[] = {
      // A field number, like a pattern, takes the integer: "1e3" is 1, "0.9" is 0.
      {"field_number_truncates", "{ x = $1; print $x }", "1e3 b\n0.9 b\n", "1e3\n0.9 b\n", "", 0},
      {"real_index_truncates", "BEGIN { $0 = \"a b c\"; print $(2.9), $(-0.5 + 1) }", "", "b a b c\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

TEST(EvalExpr, Comparisons) {
  // A string constant against a number compares as text, so "10" < 9 gives 1 while 10 < 9 gives 0.
  // The field 10 against "10.0" compares as text and is unequal, but the record 10.0 matches it
  // exactly. The fields "0x10" and "abc" are not numeric, so they compare as text with "9": "0x10"
  // sorts before it and "abc" after.
  const Case cases[] = {
      {"constant_strings_compare_as_strings", "BEGIN { print (\"10\" < \"9\"), (\"10\" < 9), (10 < 9), (\"abc\" < \"abd\") }",
       "", "1 1 0 1\n", "", 0},
      {"numeric_fields_compare_as_numbers", "{ print ($1 < 9), ($1 == 10), ($1 == \"10.0\") }", "10\n10.0\n",
       "0 1 0\n0 1 1\n", "", 0},
      {"non_numeric_field_compares_as_string", "{ print ($1 < 9) }", "0x10\nabc\n", "1\n0\n", "", 0},
      {"untouched_equals_zero_and_empty", "BEGIN { print (x == 0), (x == \"\"), (x < 1), (x < \"a\") }", "",
       "1 1 1 1\n", "", 0},
      {"integer_against_real", "BEGIN { print (2 == 2.0), (1 < 1.5), (3 >= 3.0), (2 != 2.000001) }", "",
       "1 1 1 1\n", "", 0},
      {"bytes_compare_unsigned", "BEGIN { print (\"\\351\" > \"z\"), (\"ab\" < \"abc\"), (\"\" < \"a\") }", "",
       "1 1 1\n", "", 0},
      {"result_is_integer", "BEGIN { x = (1 < 2) / 2; print x, (1 < 2) + (2 < 1) }", "", "0.5 1\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// Conditions of if and while decide comparisons of two variables or
// constants straight from their values; each pair must give what the
// comparison gives as a value, for every operator. Output per pair: the
// six results (==, !=, >=, <=, >, <) as values, then as conditions.
TEST(EvalExpr, ComparisonsInConditions) {
  // Each t() call builds r from the six if outcomes and prints it beside the six value results, so
  // every line must show two equal groups. Worked pairs: 9 and 10 are numbers, giving 010101. The
  // string constants "10" and "9" compare as text, also giving 010101. 7 against "7" compares as
  // text and is equal, giving 101100. The two loops take n to 3 and then to 5.
  const char* program =
      "function t(  r) { "
      "  if (x == y) r = r 1; else r = r 0; if (x != y) r = r 1; else r = r 0; "
      "  if (x >= y) r = r 1; else r = r 0; if (x <= y) r = r 1; else r = r 0; "
      "  if (x > y) r = r 1; else r = r 0;  if (x < y) r = r 1; else r = r 0; "
      "  print (x == y) (x != y) (x >= y) (x <= y) (x > y) (x < y), r } "
      "BEGIN { x = \"a\"; y = \"z\"; t(); x = \"z\"; y = \"a\"; t(); x = \"abc\"; y = \"abd\"; t(); "
      "  x = \"ab\"; y = \"abc\"; t(); x = \"same\"; y = \"same\"; t(); x = 9; y = 10; t(); "
      "  x = 10; y = 9; t(); x = \"10\"; y = \"9\"; t(); x = \"\"; y = \"a\"; t(); "
      "  x = \"\\351\"; y = \"a\"; t(); x = -3; y = 2; t(); x = 2.5; y = 2; t(); x = 7; y = \"7\"; t(); "
      "  n = 0; while (n < 3) n = n + 1; while (\"b\" > \"a\" && n != 5) n = n + 1; print n }";
  // One line per t() call, in the order BEGIN makes them, followed by the final value of n.
  const char* expected =
      "010101 010101\n011010 011010\n010101 010101\n010101 010101\n101100 101100\n"
      "010101 010101\n011010 011010\n010101 010101\n010101 010101\n011010 011010\n"
      "010101 010101\n011010 011010\n101100 101100\n5\n";
  // In and_of_comparisons, the first if increments y to 1. The second if has a false left side, so
  // y stays at 1. The while loop then runs twice, leaving x at 4 and y at 3.
  e2e::check({"comparisons_in_conditions", program, "", expected, "", 0});
  // && of two comparisons: the right one only when the left holds, and a
  // right operand with a side effect runs exactly once.
  e2e::check({"and_of_comparisons",
              "BEGIN { x = 1; y = 0; if (x == 1 && y++ > 5) print \"no\"; print y; x = 2; "
              "if (x == 1 && y++ > 5) print \"no\"; print y; if (x == 2 && y == 1) print \"both\"; "
              "while (x < 5 && y < 3) { x++; y++ } print x, y }",
              "", "1\n1\nboth\n4 3\n", "", 0});
  // An expression against an integer constant, every operator, over the
  // kinds of value the expression may give: an integer above, equal and
  // below, a real, a numeric text, a text that is not numeric. Each
  // condition is printed beside the value form of the same comparison.
  e2e::check({"expression_against_integer_constant",
              "function v() { return val } "
              "function t(  r) { "
              "  if (v() == 10) r = r 1; else r = r 0; if (v() != 10) r = r 1; else r = r 0; "
              "  if (v() >= 10) r = r 1; else r = r 0; if (v() <= 10) r = r 1; else r = r 0; "
              "  if (v() > 10) r = r 1; else r = r 0;  if (v() < 10) r = r 1; else r = r 0; "
              "  print (v() == 10) (v() != 10) (v() >= 10) (v() <= 10) (v() > 10) (v() < 10), r } "
              "BEGIN { val = 11; t(); val = 10; t(); val = 9; t(); val = 10.5; t(); val = 1 / 4; t(); "
              "  $0 = \"9 10 abc\"; val = $1; t(); val = $2; t(); val = $3; t(); val = \"\"; t() }",
              "",
              "011010 011010\n101100 101100\n010101 010101\n011010 011010\n010101 010101\n"
              "010101 010101\n101100 101100\n011010 011010\n010101 010101\n",
              "", 0});
  // getline's result in a loop condition: 1, then 0 at the end, -1 for a
  // file that cannot be read; each compared with every operator.
  e2e::check({"getline_result_in_conditions",
              "BEGIN { while ((getline line < \"/nonexistent/x\") > 0) n++; print n + 0; "
              "  if ((getline line < \"/nonexistent/x\") < 0) print \"lt\"; "
              "  if ((getline line < \"/nonexistent/x\") == -1) print \"eq\"; "
              "  if ((getline line < \"/nonexistent/x\") != 0) print \"ne\"; "
              "  while ((\"echo a; echo b\" | getline line) >= 1) { c++; last = line } print c, last }",
              "", "0\nlt\neq\nne\n2 b\n", "", 0});
}

// Conditions comparing a variable with one character, the commonest test of
// a loop that walks a text byte by byte: every kind of value the variable
// may hold, the constant on either side, and a character that looks
// numeric.
TEST(EvalExpr, OneCharacterComparisonsInConditions) {
  // Untouched c compares unequal to both "(" and "1", giving 0100. The number 1, the real 1.0 and
  // 0.5 + 0.5 all equal "1" as text, giving 0101. The split elements and the records "(" and "1"
  // give 1010 and 0101 respectively.
  const char* program = R"(function t(  r) {
      if (c == "(") r = r 1; else r = r 0
      if (c != "(") r = r 1; else r = r 0
      if ("(" == c) r = r 1; else r = r 0
      if (c == "1") r = r 1; else r = r 0
      printf "%s ", r }
    BEGIN { t(); c = "("; t(); c = "(("; t(); c = ""; t(); c = "(x"; t(); c = 1; t(); c = 1.0; t()
      c = "1"; t(); c = 0.5 + 0.5; t(); split("( 1", f, " "); c = f[1]; t(); c = f[2]; t(); print "" }
    { c = $1; t() } END { print "" })";
  e2e::check({"one_character_comparisons", program, "(\n1\n",
              "0100 1010 0100 0100 0100 0101 0101 0101 0101 1010 0101 \n1010 0101 \n", "", 0});
}

// Conditions comparing a variable with another or with an integer constant
// (loop tests): the comparison is numeric or textual by the values the
// variables hold when it runs, also when that changes between runs.
TEST(EvalExpr, VariableComparisonsInConditions) {
  // Trace of u() with y = 10: untouched x gives 1001. x = "10" compares as text, so "10" < "9"
  // holds, x == 10 holds, 9 <= x fails and x != y fails, giving 1100. x = 2147483647 then x++
  // gives the real 2147483648, so it shows 0011. The record " 8 8.0" has two numeric fields, so 8
  // != 8.0 is false, giving 1000.
  const char* program = R"(function u(  r) {
      if (x < 9) r = r 1; else r = r 0
      if (x == 10) r = r 1; else r = r 0
      if (9 <= x) r = r 1; else r = r 0
      if (x != y) r = r 1; else r = r 0
      printf "%s ", r }
    BEGIN { y = 10; u(); x = "10"; u(); x = "abc"; u(); x = 2.5; u(); x = 10; u(); x = 2147483647; x++; u()
      y = "10"; x = 10; u(); y = 1e1; u(); print "" }
    { x = $1; y = $2; u() } END { print "" })";
  e2e::check({"variable_comparisons", program, "10 10\n9 x\n 8 8.0\n",
              "1001 1100 0011 1001 0110 0011 0110 0110 \n0110 0011 1000 \n", "", 0});
}

// "0" as a string constant is a non-empty text, so it is true. The fields 0.0, .0 and -0 are
// numeric, so they are false. The fields abc and 0x are not numeric, so they are true because they
// are non-empty.
TEST(EvalExpr, TruthValues) {
  const Case cases[] = {
      {"not", "BEGIN { print !x, !\"a\", !\"0\", !0, !\"\", !1.5, !0.0 }", "", "1 0 0 1 1 0 1\n", "", 0},
      {"string_zero_constant_is_true", "BEGIN { if (\"0\") print \"taken\"; if (0) print \"no\"; if (\"\") print \"no\" }",
       "", "taken\n", "", 0},
      {"numeric_fields_by_value",
       "{ if ($1) print $1, \"true\"; else print $1, \"false\" }", "0\n0.0\n.0\n-0\nabc\n0x\n1\n",
       "0 false\n0.0 false\n.0 false\n-0 false\nabc true\n0x true\n1 true\n", "", 0},
      {"and_or_short_circuit",
       "function g() { print \"called\"; return 1 } "
       "BEGIN { a = 0 && g(); b = 1 || g(); c = 1 && g(); d = 0 || 0; print a, b, c, d }", "",
       "called\n0 1 1 0\n", "", 0},
      {"cond_yields_branch_value", "BEGIN { x = 1; print (x ? \"yes\" : \"no\"), (!x ? 1 : 2.5) }", "", "yes 2.5\n",
       "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

TEST(EvalExpr, ConcatenationOrder) {
  // The right operand of a concatenation runs first. In i++ " " i++, the right i++ yields 1 and
  // sets i to 2, and the left then yields 2, giving "2 1". In calls_from_last_to_first, g collects
  // "cba". With CONVFMT "%.3g", 1/3 becomes 0.333, while the integers 1 and -4 stay plain.
  const Case cases[] = {
      {"right_operand_first", "BEGIN { i = 1; print i++ \" \" i++ }", "", "2 1\n", "", 0},
      {"three_operands", "BEGIN { j = 1; print j \" \" j++ \" \" j++ }", "", "3 2 1\n", "", 0},
      {"assignment_in_right_operand", "BEGIN { x = \"a\"; y = x (x = \"b\"); print y }", "", "bb\n", "", 0},
      {"calls_from_last_to_first",
       "function f(s) { g = g s; return s } BEGIN { print f(\"a\") f(\"b\") f(\"c\"); print g }", "", "abc\ncba\n",
       "", 0},
      {"numbers_in_chain", "BEGIN { CONVFMT = \"%.3g\"; print 1 2.5 (1/3) (0-4) }", "", "12.50.333-4\n", "", 0},
      // Partial results survive statements run by calls in later operands.
      {"calls_running_many_statements",
       "function f(x,  i, s) { for (i = 0; i < 60; i++) s = s x; return substr(s, 1, 2) } "
       "BEGIN { print \"<\" f(\"a\") \"-\" f(\"b\") \"-\" f(\"c\") \">\" }",
       "", "<aa-bb-cc>\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// var = var e appends e's text to the variable's own: e runs first, and the
// variable's value after e is the one joined.
TEST(EvalExpr, AppendingAnExpressionToAVariable) {
  // In number_variable, "3" joined with "4" gives "34", and adding 1 prints 35. In
  // both_sides_converted, 0.5 and 0.25 both go through CONVFMT "%.2f". In records_one_byte_each,
  // the empty record adds nothing, so the length is 3. A 60000-byte text is allowed, but 70000
  // bytes is fatal.
  const Case cases[] = {
      {"right_side_assigns_the_variable", "BEGIN { s = \"a\"; s = s (s = \"b\"); print s }", "", "bb\n", "", 0},
      {"number_variable", "BEGIN { n = 3; n = n sprintf(\"%d\", 4); print n + 1 }", "", "35\n", "", 0},
      {"untouched_variable", "BEGIN { t = t substr(\"xyz\", 2); print t, length(t) }", "", "yz 2\n", "", 0},
      {"both_sides_converted",
       "BEGIN { CONVFMT = \"%.2f\"; x = 0.5; x = x (1/4); print x }", "", "0.500.25\n", "", 0},
      {"own_text_as_right_side", "BEGIN { s = \"ab\"; s = s substr(s, 2); s = s s; print s }", "",
       "abbabb\n", "", 0},
      {"records_one_byte_each", "{ s = s substr($0, 1, 1) } END { print s, length(s) }", "xy\nz\n\nw\n",
       "xzw 3\n", "", 0},
      {"long_text", "BEGIN { for (i = 0; i < 60000; i++) s = s (i % 10); print length(s), substr(s, 59991) }",
       "", "60000 0123456789\n", "", 0},
      {"too_long", "BEGIN { for (i = 0; i < 70000; i++) s = s (i % 10) }", "", "",
       "vawk: line 1 (BEGIN): insufficient memory for string storage\n", 1},
      {"value_of_the_assignment", "BEGIN { s = \"p\"; print (s = s toupper(\"q\")) \"!\" }", "", "pQ!\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

TEST(EvalExpr, IncrementsAndCompoundAssignments) {
  // In compound_integer_and_overflow, j goes 8, -2, -8, and q = p++ + p++ is 3 + 4, leaving p at
  // 5. In old_value_before_right_operand, x is read as 1 before f sets it to 10, giving 2. For ^=,
  // the right side runs first, so y becomes 3 and then 3^2 = 9. In each_operator, 4.5 % 2 gives
  // 0.5, and 0.5^3 gives 0.125.
  const Case cases[] = {
      {"post_and_pre", "BEGIN { print ++v, v++, v, --w, w--, w }", "", "1 1 2 -1 -1 -2\n", "", 0},
      {"string_real_post_increment", "BEGIN { x = \"2.5\"; print x++, x }", "", "2 3.5\n", "", 0},
      {"real_post_increment_keeps_real", "BEGIN { r = 1.5; print r++, r }", "", "1.5 2.5\n", "", 0},
      {"increment_overflows_to_real", "BEGIN { x = 2147483647; x++; print x; y = 0 - 2147483647 - 1; y--; print y }",
       "", "2.14748e+09\n-2.14748e+09\n", "", 0},
      {"compound_integer_and_overflow",
       "BEGIN { j = 5; j += 3; j -= 10; j *= 4; k = 2147483647; k += 1; m = 0 - 2147483647; m -= 2; "
       "n = 65536; n *= 65536; p = 3; q = p++ + p++; print j, k, m, n, p, q }",
       "", "-8 2.14748e+09 -2.14748e+09 4.29497e+09 5 7\n", "", 0},
      {"increment_of_string_and_real_values", "BEGIN { z = \"7\"; z++; e = 1e3; e++; f = 0.5; f += 2; print z, e, f }",
       "", "8 1001 2.5\n", "", 0},
      {"subscript_evaluated_once",
       "function s() { print \"sub\"; return \"k\" } BEGIN { a[\"k\"] = 1; a[s()]++; a[s()] += 5; print a[\"k\"] }", "",
       "sub\nsub\n7\n", "", 0},
      {"old_value_before_right_operand",
       "function f() { x = 10; return 1 } BEGIN { x = 1; x += f(); print x }", "", "2\n", "", 0},
      {"pow_assign_right_operand_first",
       "function g() { y = 3; return 2 } BEGIN { y = 2; y ^= g(); print y }", "", "9\n", "", 0},
      {"nested_compound_in_call",
       "function f() { z *= 3; return 2 } BEGIN { z = 5; z += f(); print z }", "", "7\n", "", 0},
      {"each_operator", "BEGIN { x = 5; x += 2; a = x; x -= 1; b = x; x *= 3; c = x; x /= 4; d = x; x %= 2; e = x; "
                        "x ^= 3; print a, b, c, d, e, x }",
       "", "7 6 18 4.5 0.5 0.125\n", "", 0},
      {"field_increment", "BEGIN { $0 = \"a 7 c\"; $2++; print; $2 += 0.5; print $2 }", "", "a 8 c\n8.5\n", "", 0},
      // An integer variable and an expression on the right: the variable's
      // integer is read first; a real, numeric or other text on the right,
      // overflow, and a right side that changes the variable's kind.
      {"compound_with_expression_on_the_right",
       "BEGIN { $0 = \"3 2.5 abc 2147483647\"; n = 1; n += $1; a = n; n += $2; b = n; m = 4; m -= $3; c = m; "
       "m *= length(\"abc\"); d = m; k = 2147483647; k += length(\"x\"); e = k; q = 7; q += 1/2; print a, b, c, d, e, q }",
       "", "4 6.5 4 12 2.14748e+09 7.5\n", "", 0},
      {"right_side_gives_target_a_text", "function f() { n = \"abc\"; return 2 } BEGIN { n = 1; n += f(); print n, n + 0 }",
       "", "3 3\n", "", 0},
      {"right_side_gives_target_a_real", "function g() { n = 0.5; return 1 } BEGIN { n = 3; n += g(); print n }", "",
       "4\n", "", 0},
      {"sum_of_fields", "{ s += $2; t += $1 } END { print s, t }", "a 1\nb 2\nc x\nd -5\n2147483647 0\n", "-2 2.14748e+09\n",
       "", 0},
      // var = var + k and var = var - k, the step of a counting loop, over
      // every kind of value the variable may hold.
      {"step_by_constant",
       "BEGIN { i = 2147483646; i = i + 1; a = i; i = i + 1; b = i; j = 0 - 2147483647; j = j - 1; c = j; j = j - 1; "
       "s = \"7\"; s = s + 1; r = 2.5; r = r - 1; u = u + 3; $0 = \"x 40\"; f = $2; f = f - 2; "
       "print a, b, c, j, s, r, u, f; n = 0; while (n < 5) n = n + 2; print n }",
       "", "2147483647 2.14748e+09 -2147483648 -2.14748e+09 8 1.5 3 38\n6\n", "", 0},
  };
  // In sum_of_fields, the non-numeric fields count as 0, so s = 1 + 2 + 0 - 5 + 0 = -2. The
  // ten-digit field is read as a real, as nine digits are in nine_digit_field_is_real, so t prints
  // 2.14748e+09. In step_by_constant, i reaches 2147483647 as an integer and the next step makes
  // it real. The field "40" minus 2 gives 38.
  for (const auto& c : cases) e2e::check(c);
}

TEST(EvalExpr, ArraysAndKeys) {
  // Testing "y" in a does not create "y", but reading a["y"] does, so m counts 2. Each element
  // appears in SYMTAB as the array name, "]" and the key. The default SUBSEP separator in a[1, 2]
  // is shown as <SEP>. The real subscript 3.14159 becomes "3.14" through CONVFMT, while print
  // still shows 3.14159.
  const Case cases[] = {
      {"membership_does_not_create",
       "BEGIN { a[\"x\"]; if (\"y\" in a) print \"no\"; for (k in a) n++; print n; if (a[\"y\"] == \"\") m = 0; "
       "for (k in a) m++; print m }",
       "", "1\n2\n", "", 0},
      {"keys_are_symbols",
       "BEGIN { count[\"x\"] = 1; count[\"y\"] = 1; a[1, 2] = 3; for (k in SYMTAB) if (k ~ /^(count|a)\\]/) "
       "{ gsub(/\\034/, \"<SEP>\", k); print k } }",
       "", "a]1<SEP>2\ncount]x\ncount]y\n", "", 0},
      {"subsep_joins", "BEGIN { SUBSEP = \":\"; a[1, 2]; a[\"x\", \"y\", \"z\"]; for (k in a) print k; "
                       "if ((1, 2) in a) print \"in\"; if (!((2, 1) in a)) print \"out\" }",
       "", "x:y:z\n1:2\nin\nout\n", "", 0},
      {"convfmt_for_real_subscripts",
       "BEGIN { CONVFMT = \"%.2f\"; x = 3.14159; a[x]; a[3]; for (k in a) print k; print x, x \"\" }", "",
       "3\n3.14\n3.14159 3.14\n", "", 0},
      {"long_keys", "BEGIN { k = sprintf(\"%60s\", \"x\"); a[k] = 1; a[k \"y\"] = 2; print a[k], a[k \"y\"], (k in a) }",
       "", "1 2 1\n", "", 0},
      {"untouched_becomes_array", "BEGIN { y[1] = 2; print y[1] }", "", "2\n", "", 0},
      {"array_read_through_flags", "BEGIN { a[1]; x = a; print \"[\" x \"]\", (a == 0) }", "", "[] 1\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

TEST(EvalExpr, Symtab) {
  // SYMTAB reaches variables by name. Assigning SYMTAB["NR"] sets NR, and SYMTAB["newv"] creates
  // newv. The walk lists NR, FS and the assigned zz, but not untouchedv, which was only read.
  const Case cases[] = {
      {"index_reaches_variable",
       "BEGIN { SYMTAB[\"NR\"] = 5; print NR; x = 3; print SYMTAB[\"x\"]; SYMTAB[\"newv\"] = 7; print newv }", "",
       "5\n3\n7\n", "", 0},
      {"walk_lists_assigned_not_untouched",
       "BEGIN { zz = 1; if (untouchedv) print \"no\"; for (k in SYMTAB) if (k == \"zz\" || k == \"NR\" || "
       "k == \"FS\" || k == \"untouchedv\") print k }",
       "", "FS\nNR\nzz\n", "", 0},
      {"two_indices", "BEGIN { print SYMTAB[1, 2] }", "", "",
       "vawk: line 1 (BEGIN): SYMTAB must have exactly one index\n", 1},
  };
  for (const auto& c : cases) e2e::check(c);
}

TEST(EvalExpr, FatalMessages) {
  const Case cases[] = {
      {"div_zero_main", "{ x = $1 / 0 }", "1\n2\n", "", "vawk: line 1 (NR=1): division (/ or %) by zero\n", 1},
      {"div_zero_at_record_3", "NR == 3 { x = 1 / $2 }", "a\nb\nc 0\n", "",
       "vawk: line 1 (NR=3): division (/ or %) by zero\n", 1},
      {"mod_zero_main", "{ x = $1 % 0 }", "1\n", "", "vawk: line 1 (NR=1): division (/ or %) by zero\n", 1},
      {"mod_real_zero_end", "END { x = 1 % 0.0 }", "1\n", "", "vawk: line 1 (END): division (/ or %) by zero\n", 1},
      {"real_mod_zero_begin", "BEGIN { x = 1.5 % 0 }", "", "", "vawk: line 1 (BEGIN): division (/ or %) by zero\n",
       1},
      {"div_assign_zero", "BEGIN { x /= 0 }", "", "", "vawk: line 0 (BEGIN): division (/ or %) by zero\n", 1},
      {"mod_assign_zero", "BEGIN { x %= 0 }", "", "", "vawk: line 0 (BEGIN): division (/ or %) by zero\n", 1},
      {"output_before_fatal_kept", "BEGIN { print \"before\"; x = 0; print 1 / x }", "", "before\n",
       "vawk: line 1 (BEGIN): division (/ or %) by zero\n", 1},
      {"regex_operand_then_division", "BEGIN { print (/x/) / 0 }", "", "",
       "vawk: line 0 (BEGIN): division (/ or %) by zero\n", 1},
      {"array_as_scalar_arith", "BEGIN { a[1]; print a + 1 }", "", "",
       "vawk: line 0 (BEGIN): array \"a\" cannot be used as a scalar\n", 1},
      {"array_as_scalar_condition", "{ a[1]; if (a) print 1 }", "r\n", "",
       "vawk: line 0 (NR=1): array \"a\" cannot be used as a scalar\n", 1},
      {"scalar_as_array", "{ x[1] = 2 }", "r\n", "", "vawk: line 1 (NR=1): scalar \"x\" cannot be used as array\n", 1,
       {"x=1", "-"}},
      {"empty_string_scalar_as_array", "{ x[1] }", "r\n", "", "vawk: line 1 (NR=1): scalar \"x\" cannot be used as array\n",
       1, {"x=", "-"}},
      {"concatenation_over_65535_bytes",
       "BEGIN { s = sprintf(\"%2000s\", \"x\"); while (length(s) < 40000) s = s s; print length(s); t = s s; print \"no\" }",
       "", "64000\n", "vawk: line 1 (BEGIN): insufficient memory for string storage\n", 1},
      {"bad_dynamic_regex", "BEGIN { r = \"a(\"; if (\"x\" ~ r) print }", "", "",
       "vawk: line 1 (BEGIN): /a(/: ( ) or \\( \\) inbalance\n", 1},
  };
  for (const auto& c : cases) e2e::check(c);
}

}  // namespace
