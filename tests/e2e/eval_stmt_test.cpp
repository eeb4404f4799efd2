// Statement execution end to end: patterns tested by their integer value,
// range patterns, loops and their completion codes, for-in order, deletion
// during for-in and the limit of ten active loops, delete, exit in each
// phase, and the record in BEGIN and END.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/harness.h"

using e2e::Case;

namespace {

// A pattern selects a record exactly when the same expression as an if
// condition is true: a non-empty text, a non-zero number, a numeric text
// by its value.
TEST(EvalStmt, PatternsSelectLikeConditions) {
  // Each Case lists name, program, input, expected output, expected error and status.
  // record_as_pattern keeps " 1" but drops "0.0" and "+0": numeric text is judged by its value,
  // other text by being non-empty.
  const Case cases[] = {
      {"string_without_leading_integer", "\"abc\"", "r1\n", "r1\n", "", 0},
      {"empty_string", "\"\"", "r1\n", "", "", 0},
      {"real_below_one", "0.5", "r1\n", "r1\n", "", 0},
      {"zero", "0", "r1\n", "", "", 0},
      {"string_with_leading_integer", "\"12abc\"", "r1\n", "r1\n", "", 0},
      {"pattern_against_if",
       "$1 { print \"pat\", $1 } { if ($1) print \"if\", $1 }", "0.5\n0\nabc\n12abc\n0.0\n\n",
       "pat 0.5\nif 0.5\npat abc\nif abc\npat 12abc\nif 12abc\n", "", 0},
      {"record_as_pattern", "$0", "0\n0.0\nabc\n 1\n\n+0\n", "abc\n 1\n", "", 0},
      {"field_idiom", "$2", "a 1\nb 0\nc x\nd\n", "a 1\nc x\n", "", 0},
      {"function_result", "function f(x) { return x } f($1)", "0\nabc\n\n7\n", "abc\n7\n", "", 0},
      // substr gives a plain text, never a number: "0" is true.
      {"substr_of_record", "substr($0, 1)", "abc\n\n0\n", "abc\n0\n", "", 0},
      {"assignment", "x = $1", "1\n0\nz\n", "1\nz\n", "", 0},
      {"range_ends", "$1 == \"a\", $2", "a\nb\nc 1\nd\n", "a\nb\nc 1\n", "", 0},
      {"regex_pattern_and_negation", "/b/ { print \"b\", $0 } !/b/ { print \"not\", $0 }", "ab\ncd\n",
       "b ab\nnot cd\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// Traced for reopens: record 1 opens with a, record 2 closes with b, record 3 is outside, record 4
// opens again, and record 5 stays inside because no b follows, giving 1 2 4 5. In
// same_pattern_both_ends the opening record also matches the end, so each range covers one record.
// Calling next after selection leaves the range open, so record 3 still closes it.
TEST(EvalStmt, RangePatterns) {
  const Case cases[] = {
      {"open_to_close", "/a/,/b/", "a\nx\nb\ny\n", "a\nx\nb\n", "", 0},
      {"end_tested_on_opening_record", "/a/,/b/", "ab\nx\n", "ab\n", "", 0},
      {"reopens", "/a/,/b/ { print NR }", "a\nb\nc\na\nd\n", "1\n2\n4\n5\n", "", 0},
      {"same_pattern_both_ends", "/a/,/a/ { print NR }", "a\nx\na\ny\n", "1\n3\n", "", 0},
      {"two_ranges_independent", "NR == 2, NR == 3 { print \"r\", NR } /a/, /a/ { print \"s\", NR }",
       "a\nx\na\ny\n", "s 1\nr 2\nr 3\ns 3\n", "", 0},
      {"next_in_range_action_keeps_it_open", "/a/,/c/ { print NR; next } { print \"other\", NR }",
       "a\nb\nc\nd\n", "1\n2\n3\nother 4\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// Range state outlives a file: f1 opens the range at a and it stays open through y, then f2
// continues it until b, with FNR restarting for each file. When f1 is given again, the range
// reopens at its a.
TEST(EvalStmt, RangeStaysOpenAcrossFiles) {
  std::string dir = e2e::tempdir();
  std::string f1 = dir + "/f1", f2 = dir + "/f2";
  e2e::writefile(f1, "x\na\ny\n");
  e2e::writefile(f2, "p\nb\nq\n");
  const Case cases[] = {
      {"across_files", "/a/,/b/ { print FNR, $0 }", "", "2 a\n3 y\n1 p\n2 b\n", "", 0, {f1, f2}},
      {"end_file_then_reopen", "/a/,/b/ { print FNR, $0 }", "", "2 a\n3 y\n1 p\n2 b\n2 a\n3 y\n", "", 0,
       {f1, f2, f1}},
  };
  for (const auto& c : cases) e2e::check(c);
  e2e::removetree(dir);
}

// In for_continue_runs_increment, i=1 skips to i++, 2 prints, and 3 breaks, giving 0 and 2. In
// do_continue_tests_condition, at i=2 continue jumps to the test 2<4, so the loop goes on to print
// 3 and 4.
TEST(EvalStmt, LoopsAndCompletion) {
  const Case cases[] = {
      {"while_only_breaks", "{ while (1) break; print \"after\", $0 }", "r\n", "after r\n", "", 0},
      {"for_without_condition", "BEGIN { for (;;) { n++; if (n > 3) break }; print n }", "", "4\n", "", 0},
      {"do_runs_body_first", "BEGIN { do { m++ } while (m < 0); print m }", "", "1\n", "", 0},
      {"for_continue_runs_increment",
       "BEGIN { for (i = 0; i < 5; i++) { if (i == 1) continue; if (i == 3) break; print i } }", "", "0\n2\n", "",
       0},
      {"do_continue_tests_condition", "BEGIN { do { i++; if (i == 2) continue; print i } while (i < 4) }", "",
       "1\n3\n4\n", "", 0},
      {"nested_break_leaves_inner_only",
       "BEGIN { for (i = 0; i < 2; i++) for (j = 0; j < 5; j++) { if (j == 1) break; print i, j } }", "",
       "0 0\n1 0\n", "", 0},
      {"next_skips_later_rules", "{ print \"r1\", $0; next; print \"no\" } { print \"r2\", $0 }", "1\n2\n",
       "r1 1\nr1 2\n", "", 0},
      {"next_inside_loop", "{ for (i = 1; i <= 3; i++) if (i == $1) next; print \"none\", $0 }", "2\n7\n",
       "none 7\n", "", 0},
      {"else_branch", "{ if ($1 > 1) print \"big\"; else if ($1 > 0) print \"one\"; else print \"small\" }",
       "2\n1\n0\n", "big\none\nsmall\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// break and continue reach their loop through any number of enclosing
// branches and loops, also past the depth that runs without nested calls
// (deep recursion of a function whose body nests loops and branches).
TEST(EvalStmt, BreakAndContinueThroughDeepNesting) {
  std::string ifs, whiles, closing;
  // Each of the twenty levels adds one if, or one while with its closing "; n++; break }", so n
  // counts the levels left through break.
  for (int k = 0; k < 20; ++k) {
    ifs += "if (1) ";
    whiles += "while (1) { ";
    closing += "; n++; break } ";
  }
  // i=1 appends 1 and a dot, i=2 continues past the dot, i=3 appends 3 and a dot, and i=4 breaks,
  // giving "1.3.".
  const std::string branches =
      "BEGIN { while (i < 6) { i++; " + ifs + "{ if (i == 2) continue; if (i == 4) break; out = out i }; out = out \".\" }; print out }";
  // The innermost loop ends with k=3 and m=2, since k=2 is skipped. Then each of the twenty
  // enclosing while loops increments n once and breaks.
  const std::string loops =
      "BEGIN { " + whiles + "while (k < 3) { k++; if (k == 2) continue; m++ }" + closing + "; print n, k, m }";
  // j=1 and j=2 continue to the test, j=3 and j=4 append to t, and j=5 breaks, giving "5 34".
  const std::string doloops =
      "BEGIN { " + ifs + "do { j++; " + ifs + "{ if (j < 3) continue; if (j == 5) break }; t = t j } while (j < 9); print j, t }";
  // In loops_in_deep_recursion, every call of f continues once at k=1, then at k=2 recurses if
  // n>0, counts itself in c and breaks; f(3000) down to f(0) makes 3001 calls. In
  // next_from_function_in_loop, next inside f leaves the loop and the rule, so "no" is never
  // printed.
  const Case cases[] = {
      {"through_twenty_branches", branches.c_str(), "", "1.3.\n", "", 0},
      {"twenty_loops_deep", loops.c_str(), "", "20 3 2\n", "", 0},
      {"do_loops_deep", doloops.c_str(), "", "5 34\n", "", 0},
      {"loops_in_deep_recursion",
       "function f(n,  k) { while (k < 2) { k++; if (k == 1) continue; if (n > 0) { if (1) f(n - 1) }; c++; break } }"
       " BEGIN { f(3000); print c }",
       "", "3001\n", "", 0},
      {"next_from_function_in_loop", "function f() { next } { while (1) { f(); print \"no\" } } END { print NR }",
       "a\nb\n", "2\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// Loops visit keys newest first: in creation_by_reference_order, b[3], b[1] and b[2] are made in
// that order and come out 2, 1, 3. Keys added during a loop ("yy", "xx") are counted only by the
// second loop, giving 4. In inner_loop_deletes_outer_next the outer loop starts at 3, the inner
// loop deletes 2, and the outer loop skips it. key_is_plain_string compares the keys as text, so
// "9" is not below 10.
TEST(EvalStmt, ForInOrderAndDeletion) {
  // The operands s=5 and - make s a scalar before the main pass; a for-in over it, like one over
  // an untouched name, runs zero times.
  const Case cases[] = {
      {"newest_first", "BEGIN { a[\"x\"]; a[\"y\"]; a[\"z\"]; for (k in a) print k }", "", "z\ny\nx\n", "", 0},
      {"creation_by_reference_order", "BEGIN { b[3] = 1; b[1] = 1; b[2] = 1; for (k in b) print k }", "",
       "2\n1\n3\n", "", 0},
      {"added_in_body_not_visited",
       "BEGIN { a[\"x\"]; a[\"y\"]; for (k in a) { a[k k]; print k }; n = 0; for (k in a) n++; print n }", "",
       "y\nx\n4\n", "", 0},
      {"deleting_next_skips_it",
       "BEGIN { a[\"x\"]; a[\"y\"]; a[\"z\"]; for (k in a) { print k; if (k == \"z\") delete a[\"y\"] } }", "",
       "z\nx\n", "", 0},
      {"deleted_then_recreated_not_visited",
       "BEGIN { a[\"x\"]; a[\"y\"]; a[\"z\"]; for (k in a) { print k; if (k == \"z\") { delete a[\"y\"]; a[\"y\"] } } }",
       "", "z\nx\n", "", 0},
      {"deleting_current_keeps_key",
       "BEGIN { a[\"x\"]; a[\"y\"]; for (k in a) { delete a[k]; print k }; for (k in a) print \"left\", k }", "",
       "y\nx\n", "", 0},
      {"deleting_whole_array_ends_loop",
       "BEGIN { a[\"x\"]; a[\"y\"]; a[\"z\"]; for (k in a) { print k; delete a }; for (k in a) print \"left\" }", "",
       "z\n", "", 0},
      {"inner_loop_deletes_outer_next",
       "BEGIN { a[1]; a[2]; a[3]; for (i in a) { for (j in a) if (j == 2) delete a[j]; print i } }", "",
       "3\n1\n", "", 0},
      {"key_is_plain_string", "BEGIN { a[\"9\"]; a[\"10\"]; for (k in a) print k, (k < 10) ? \"lt\" : \"ge\" }", "",
       "10 ge\n9 ge\n", "", 0},
      {"untouched_or_scalar_runs_zero_times",
       "{ for (k in u) print \"no\"; for (k in s) print \"no\"; print \"done\" }", "r\n", "done\n", "", 0, {"s=5", "-"}},
      {"break_and_continue", "BEGIN { a[1]; a[2]; a[3]; for (k in a) { if (k == 2) continue; print k; break } }",
       "", "3\n", "", 0},
      {"symtab_walk_in_function",
       "function f(  k, n) { for (k in SYMTAB) if (k == \"zz\") n++; return n } BEGIN { zz = 1; print f() }", "",
       "1\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// Ten nested for-in loops over one-element arrays run, while an eleventh ends the run with status
// 1. In through_recursion each call of r opens one loop, so r(10) prints 10 and its call r(11)
// opens the eleventh.
TEST(EvalStmt, ForInLimit) {
  const std::string arrays = "a[1]; b[1]; c[1]; d[1]; e[1]; f[1]; g[1]; h[1]; i[1]; j[1]; k[1]; ";
  const std::string ten =
      "for (x in a) for (x in b) for (x in c) for (x in d) for (x in e) for (x in f) for (x in g) for (x in h) "
      "for (x in i) for (x in j)";
  const std::string ok = "BEGIN { " + arrays + ten + " n++; print n }";
  const std::string eleven = "BEGIN { " + arrays + ten + " for (x in k) n++; print \"no\" }";
  const std::string recursive =
      "function r(d,  k) { for (k in arr) { print d; if (d < 20) r(d + 1) } } BEGIN { arr[1]; r(1) }";
  // This runs thirty for-in loops in all, with at most ten active at once: a finished loop frees
  // its slot, so n reaches 3.
  const std::string loopdone = "BEGIN { " + arrays + "for (y = 0; y < 3; y++) { " + ten + " n++ } print n }";
  // In empty_arrays_take_no_slot the eleventh loop is over an empty array, so it takes no slot and
  // does not stop the run. Its body never runs, so n + 0 prints 0.
  const Case cases[] = {
      {"ten_run", ok.c_str(), "", "1\n", "", 0},
      {"eleven_stop", eleven.c_str(), "", "", "vawk: line 1 (BEGIN): too deeply nested for in loop (LIMIT: 10)\n",
       1},
      {"through_recursion", recursive.c_str(), "", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n",
       "vawk: line 1 (BEGIN): too deeply nested for in loop (LIMIT: 10)\n", 1},
      {"slots_released", loopdone.c_str(), "", "3\n", "", 0},
      {"empty_arrays_take_no_slot",
       "BEGIN { a[1]; for (x1 in a) for (x2 in a) for (x3 in a) for (x4 in a) for (x5 in a) for (x6 in a) "
       "for (x7 in a) for (x8 in a) for (x9 in a) for (x10 in a) for (y in empty) n++; print n + 0 }",
       "", "0\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// The operands x=1 and - make x a scalar before scalar_refused's rule runs on record r. In
// multi_subscript, split on SUBSEP recovers both parts of the remaining key 2,1.
TEST(EvalStmt, Delete) {
  const Case cases[] = {
      {"whole_array_stays_array",
       "BEGIN { a[1]; a[2]; delete a; for (k in a) print \"no\"; a[3] = 1; for (k in a) print k }", "", "3\n", "",
       0},
      {"missing_element_creates_nothing", "BEGIN { a[1]; delete a[5]; for (k in a) print k; print (5 in a) }", "",
       "1\n0\n", "", 0},
      {"untouched_does_nothing", "BEGIN { delete x; print \"ok\"; x[1] = 1; print x[1] }", "", "ok\n1\n", "", 0},
      {"element_removed_from_symtab",
       "BEGIN { a[\"k\"] = 1; delete a[\"k\"]; for (s in SYMTAB) if (s ~ /^a\\]/) print \"left\"; print (\"k\" in a) }",
       "", "0\n", "", 0},
      {"multi_subscript", "BEGIN { a[1, 2]; a[2, 1]; delete a[1, 2]; for (k in a) { split(k, p, SUBSEP); print p[1], p[2] } }",
       "", "2 1\n", "", 0},
      {"through_parameter", "function f(p) { delete p[\"x\"] } BEGIN { a[\"x\"]; a[\"y\"]; f(a); for (k in a) print k }",
       "", "y\n", "", 0},
      {"whole_through_parameter", "function f(p) { delete p } BEGIN { a[\"x\"]; f(a); for (k in a) print k; print \"e\" }",
       "", "e\n", "", 0},
      {"scalar_refused", "{ delete x }", "r\n", "", "vawk: line 1 (NR=1): may delete only array element or array\n", 1,
       {"x=1", "-"}},
  };
  for (const auto& c : cases) e2e::check(c);
}

// The status is the value's low byte: 256+7 gives 7, -1 gives 255, and "3x" gives 3 from its
// leading number. end_exit_without_expression ends with 0 although the main pass exited with 5.
TEST(EvalStmt, Exit) {
  const Case cases[] = {
      {"begin_runs_end_reads_no_input",
       "BEGIN { print \"b\"; exit 3; print \"no\" } { print \"main\" } END { print \"end\", NR }", "r\n",
       "b\nend 0\n", "", 3},
      {"without_expression_is_zero", "BEGIN { exit } END { print \"end\" }", "r\n", "end\n", "", 0},
      {"in_end_ends_at_once", "{ print } END { print \"e1\"; exit 4; print \"no\" } END { print \"e2\" }", "r\n",
       "r\ne1\n", "", 4},
      {"main_runs_end", "NR == 2 { exit 5 } { print } END { print \"end\", NR }", "1\n2\n3\n", "1\nend 2\n", "", 5},
      {"end_exit_without_expression", "NR == 2 { exit 5 } END { exit }", "1\n2\n", "", "", 0},
      {"status_low_byte", "BEGIN { exit 256 + 7 }", "", "", "", 7},
      {"negative_status", "BEGIN { exit -1 }", "", "", "", 255},
      {"status_from_string", "BEGIN { exit \"3x\" }", "", "", "", 3},
      {"inside_function", "function f() { exit 2 } { f(); print \"no\" } END { print \"end\" }", "r\n", "end\n", "",
       2},
      {"inside_loop_in_end", "END { for (;;) { print \"once\"; exit 6 } }", "", "once\n", "", 6},
  };
  for (const auto& c : cases) e2e::check(c);
}

// end_record_empty_fields_kept reads NF on each record, and its END sees $1 as c from the last
// record. end_fields_empty_without_split never touches a field and sees $1 empty; in both cases $0
// is empty.
TEST(EvalStmt, RecordInBeginAndEnd) {
  const Case cases[] = {
      {"begin_record_empty", "BEGIN { print \"[\" $0 \"]\", NF }", "", "[] 0\n", "", 0},
      {"end_record_empty_fields_kept", "{ n = NF } END { print \"[\" $0 \"]\", \"[\" $1 \"]\", NR }", "a b\nc d\n",
       "[] [c] 2\n", "", 0},
      {"end_fields_empty_without_split", "{ n++ } END { print \"[\" $0 \"]\", \"[\" $1 \"]\", NR }", "a b\nc d\n",
       "[] [] 2\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

}  // namespace
