// Faults found in the compiler and the runtime, each kept as the smallest
// program that showed it, with what it must print, say and return now.
// Rows are grouped by fault; a compile error names the program text's
// line and column and ends with status 2.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/e2e/harness.h"
#include "tools/image/listing_reader.h"

using e2e::Case;

namespace {

namespace fs = std::filesystem;

TEST(BugsFixed, Table) {
  const Case cases[] = {
      // "cmd" | getline binds tighter than a concatenation after it.
      {"getline_then_concatenation", R"(BEGIN { y = "s"; a = ("echo A" | getline x y); print a, x })", "", "1s A\n", "", 0},
      {"concatenated_command", R"(BEGIN { "echo " "hi" | getline x; print x })", "", "hi\n", "", 0},
      {"getline_in_conditions",
       R"(BEGIN { while (("echo a; echo b" | getline) > 0) n++; while (("echo c" | getline line) > 0) m++; print n, m, line })",
       "", "2 1 \n", "", 0},
      // print, printf and delete in the head of a for loop.
      {"print_in_for_init", R"(BEGIN { for (print 9; 0;); print "ok" })", "", "9\nok\n", "", 0},
      {"printf_in_for_step", R"(BEGIN { for (i = 0; i < 3; printf "%d", i++); print "" })", "", "012\n", "", 0},
      {"delete_in_for_init", R"(BEGIN { a[1]; for (delete a; (1 in a);) ; print "e" })", "", "e\n", "", 0},
      {"step_after_continue", R"(BEGIN { for (i = 0; i < 3; print "incr", i) { i++; if (i == 2) continue; print "body", i } })",
       "", "body 1\nincr 1\nincr 2\nbody 3\nincr 3\n", "", 0},
      {"exit_in_for_head", R"(BEGIN { for (exit; 0;); })", "", "",
       "vawk: command line:1:14: 'exit' cannot stand in the head of 'for'\n", 2},
      // An untouched variable passed twice down a call chain is one array.
      {"passed_twice_read", R"(function h(b, c) { b[1] = 1; print c[1] } function f(p) { h(p, p) } BEGIN { f(a) })", "",
       "1\n", "", 0},
      {"passed_twice_written",
       R"(function h(b, c) { b[1] = 1; c[2] = 2 } function f(a) { h(a, a); print a[1], a[2] } BEGIN { f(x) })", "",
       "1 2\n", "", 0},
      {"passed_twice_three_deep",
       R"(function k(d, e) { e["k"] = 3 } function h(b, c) { b[1] = 1; k(c, c) } function f(a) { h(a, a) } BEGIN { f(x); print x[1], x["k"], length(x) })",
       "", "1 3 0\n", "", 0},
      // $ takes a signed operand with its own ++, and a ++ after a field.
      {"field_of_signed_increment", R"(BEGIN { $0 = "5 7"; i = 1; x = $+i++; print x, i, $0 })", "", "5 2 5 7\n", "", 0},
      {"field_of_field_increments", R"(BEGIN { $0 = "3 4 5 6 7 8 9"; a = 3; print $$a++++; print })", "", "7\n3 4 6 6 8 8 9\n", "",
       0},
      {"field_of_negated_power", R"(BEGIN { $0 = "a b c d e"; print $-2^2 + 5, $+2^2 })", "", "5 d\n", "", 0},
      {"field_number_evaluated_once", R"(BEGIN { $0 = "1 2 3"; i = 1; $(i++) += 10; $(++i)--; print i, $0 })", "",
       "3 11 2 2\n", "", 0},
      // A scalar into a parameter holding an array.
      {"scalar_into_array_argument", R"(function f(a) { a = 5 } BEGIN { x[1] = 1; f(x); print "ok" })", "", "",
       "vawk: command line:1:43: array 'x' is passed to parameter 'a' of f, which is assigned a scalar value (line 1)\n", 2},
      {"array_into_scalar_parameter", R"(function f(p) { p = 1 } BEGIN { split("a b", s); f(s) })", "", "",
       "vawk: command line:1:50: array 's' is passed to parameter 'p' of f, which is assigned a scalar value (line 1)\n", 2},
      {"parameter_both_ways", R"(function f(a) { a[1] = 1; a = 2 } BEGIN { f(x) })", "", "",
       "vawk: command line:1:29: 'a' is used as an array (line 1) and cannot be assigned a scalar value\n", 2},
      {"variable_both_ways", R"(BEGIN { x[1] = 1 } END { x++ })", "", "",
       "vawk: command line:1:27: 'x' is used as an array (line 1) and cannot be assigned a scalar value\n", 2},
      {"scalar_into_array_at_run_time", R"(function f(a) { a = 5 } function g(b) { f(b) } BEGIN { x[1] = 1; g(x); print "no" })",
       "", "", "vawk: line 1 (BEGIN): array \"a\" cannot be used as a scalar\n", 1},
      // break and continue outside a loop, next in BEGIN and END.
      {"break_outside_loop", "BEGIN { break }", "", "", "vawk: command line:1:9: 'break' outside a loop\n", 2},
      {"continue_in_rule", "{ print; continue }", "", "", "vawk: command line:1:10: 'continue' outside a loop\n", 2},
      {"continue_in_function", "function f() { continue } BEGIN { while (1) f() }", "", "",
       "vawk: command line:1:16: 'continue' outside a loop\n", 2},
      {"break_in_loop_is_fine", "BEGIN { while (1) { if (++n > 2) break }; do { break } while (1); for (k in a) continue; print n }",
       "", "3\n", "", 0},
      {"next_in_begin", "BEGIN { next }", "", "", "vawk: command line:1:9: 'next' cannot be used in a BEGIN action\n", 2},
      {"next_in_end", "END { if (NR) next }", "", "", "vawk: command line:1:15: 'next' cannot be used in an END action\n", 2},
      {"next_in_function_called_from_begin", "function f() { next } BEGIN { f() }", "", "",
       "vawk: command line:1:31: function 'f' runs 'next', which a BEGIN action cannot\n", 2},
      {"next_two_calls_away_from_end", "function g() { next } function f() { g() } END { f() }", "", "",
       "vawk: command line:1:50: function 'f' runs 'next', which an END action cannot\n", 2},
      {"next_in_function_of_the_main_pass", "function f() { next } { f(); print \"no\" } END { print NR }", "a\nb\n", "2\n", "",
       0},
      {"nextfile_unsupported", "{ nextfile }", "", "", "vawk: command line:1:3: 'nextfile' is not supported\n", 2},
      // Faults only the loader found before: now the compiler, with a position.
      {"regex_literal_that_does_not_compile", "BEGIN { if (/a(b/) print }", "", "",
       "vawk: command line:1:13: bad regular expression /a(b/: ( ) or \\( \\) inbalance\n", 2},
      {"split_separator_that_does_not_compile", "BEGIN { split(\"a\", x, /(a/) }", "", "",
       "vawk: command line:1:23: bad regular expression /(a/: ( ) or \\( \\) inbalance\n", 2},
      {"function_named_like_a_variable", "function NR() { }", "", "",
       "vawk: command line:1:10: cannot define a function named like the built-in variable 'NR'\n", 2},
      {"function_named_environ", "function ENVIRON(x) { }", "", "",
       "vawk: command line:1:10: cannot define a function named like the built-in variable 'ENVIRON'\n", 2},
      // A pattern selects as an if condition would.
      {"field_as_pattern", "$1", "abc\n0\n\n1\n0.0\n", "abc\n1\n", "", 0},
      // Back-references match in every caller of the matcher.
      {"match_operator_backreference", R"(BEGIN { print ("aa" ~ "(a)\\1"), ("ab" ~ "(a)\\1"), ("xbby" ~ "(b)\\1") })", "", "1 0 1\n",
       "", 0},
      {"split_on_backreference", R"(BEGIN { n = split("xaayaaz", q, "(a)\\1"); print n, q[1], q[2], q[3] })", "", "3 x y z\n", "",
       0},
      {"field_separator_backreference", R"(BEGIN { FS = "(a)\\1" } { print NF, $2 })", "xaayaaz\n", "3 y\n", "", 0},
      {"regex_value_backreference", R"(BEGIN { re = "(b)\\1"; if ("abba" ~ re) print "yes" })", "", "yes\n", "", 0},
      {"gsub_on_backreference", R"(BEGIN { s = "xaayabb"; n = gsub("([ab])\\1", "-", s); print n, s })", "", "2 x-ya-\n", "", 0},
      // fflush.
      {"fflush_results",
       R"(BEGIN { print "x" > "/dev/null"; print fflush(), fflush("/dev/null"), fflush("nothing"), fflush("/dev/stdout") })", "",
       "0 0 -1 0\n", "", 0},
      {"fflush_argument_count", "BEGIN { fflush(1, 2) }", "", "", "vawk: command line:1:9: fflush takes 0 or 1 arguments, not 2\n",
       2},
  };
  for (const auto& c : cases) e2e::check(c);
}

// fflush writes what a stream holds at once: the file is read back
// complete while it is still open, and standard output reaches its file
// before the program ends.
TEST(BugsFixed, FflushWritesAtOnce) {
  std::string dir = e2e::tempdir();
  e2e::Options opt;
  opt.cwd = dir;
  opt.env = {"VAWK=" + e2e::bin("vawk")};
  e2e::Result r = e2e::run(
      "/bin/sh",
      {"-c", R"("$VAWK" 'BEGIN { print "a" > "f"; r = fflush("f"); getline l < "f"; printf "o"; s = fflush(); getline m < "out"; print r, l, s, m > "/dev/stderr" }' > out)"},
      opt);
  EXPECT_EQ(r.err, "0 a 0 o\n");
  EXPECT_EQ(r.status, 0);
  e2e::removetree(dir);
}

// Run-time errors name the program file and the line of the statement.
TEST(BugsFixed, RuntimeErrorsNameFileAndLine) {
  std::string dir = e2e::tempdir();
  e2e::writefile(dir + "/p.awk", "BEGIN {\n  x = 1\n  y = x / 0\n}\n");
  e2e::writefile(dir + "/lib.awk", "function half(v) {\n  return v / 2\n}\n\nfunction bad(v) {\n  return v % 0\n}\n");
  e2e::writefile(dir + "/main.awk", "{\n  print half($1)\n  print bad($1)\n}\n");
  e2e::Options opt;
  opt.cwd = dir;
  struct Row {
    const char* name;
    std::vector<std::string> args;
    const char* input;
    const char* out;
    const char* err;
  };
  const Row rows[] = {
      {"one_file", {"-f", "p.awk"}, "", "", "vawk: p.awk: line 3 (BEGIN): division (/ or %) by zero\n"},
      {"second_of_two_files", {"-f", "lib.awk", "-f", "main.awk"}, "4\n", "2\n",
       "vawk: lib.awk: line 6 (NR=1): division (/ or %) by zero\n"},
      {"command_line_text", {"BEGIN {\n  x = 1 / 0\n}"}, "", "", "vawk: line 2 (BEGIN): division (/ or %) by zero\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    opt.input = row.input;
    opt.argv0 = "vawk";
    e2e::Result r = e2e::run(e2e::bin("vawk"), row.args, opt);
    EXPECT_EQ(r.out, row.out);
    EXPECT_EQ(r.err, row.err);
    EXPECT_EQ(r.status, 1);
  }
  // A standalone executable made by vanec keeps the names.
  e2e::Result made = e2e::run(e2e::bin("vanec"), {"-x", "-o", "prog", "-f", "p.awk"}, opt);
  ASSERT_EQ(made.status, 0) << made.err;
  opt.argv0 = "prog";
  e2e::Result r = e2e::run(dir + "/prog", {}, opt);
  EXPECT_EQ(r.err, "prog: p.awk: line 3 (BEGIN): division (/ or %) by zero\n");
  e2e::removetree(dir);
}

// vanec -o replaces its target only with a complete result: a failure
// leaves the old file as it was and nothing beside it.
TEST(BugsFixed, VanecOutputIsReplacedWhole) {
  std::string dir = e2e::tempdir();
  e2e::writefile(dir + "/out.img", "old");
  e2e::writefile(dir + "/bad.lst", "header\npool 1\n 0 NOSUCHTYPE 0 \"x\"\n");
  e2e::Options opt;
  opt.cwd = dir;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-o", "out.img", "BEGIN { x = }"}, {"-a", "bad.lst", "-o", "out.img"}}) {
    e2e::Result r = e2e::run(e2e::bin("vanec"), args, opt);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(e2e::readfile(dir + "/out.img"), "old");
  }
  // Success replaces it, with the modes of a new file (an executable's
  // 0755); no temporary file is left.
  ::umask(022);
  EXPECT_EQ(e2e::run(e2e::bin("vanec"), {"-o", "out.img", "BEGIN { print 1 }"}, opt).status, 0);
  EXPECT_NE(e2e::readfile(dir + "/out.img"), "old");
  EXPECT_EQ(fs::status(dir + "/out.img").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(e2e::run(e2e::bin("vanec"), {"-x", "-o", "run", "BEGIN { print 1 }"}, opt).status, 0);
  EXPECT_EQ(fs::status(dir + "/run").permissions() & fs::perms::all,
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                fs::perms::others_exec);
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 3u);  // out.img, bad.lst, run, and nothing else
  e2e::removetree(dir);
}

// vanec lists and assembles fflush, the built-in after the first 24.
TEST(BugsFixed, FflushInListings) {
  e2e::Result l = e2e::run(e2e::bin("vanec"), {"-l", "BEGIN { fflush(); fflush(\"x\") }"});
  ASSERT_EQ(l.status, 0) << l.err;
  EXPECT_NE(l.out.find("(BUILTIN#26 0x0000 \"fflush\")"), std::string::npos) << l.out;
  EXPECT_EQ(vane::img::assemble(l.out).size() > 0, true);
}

}  // namespace
