// Command-line assignments: escape decoding of the value, classification,
// where in the input they take effect, and the names that are refused.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/harness.h"

using e2e::Case;

namespace {

// Each row runs the program with a single command-line assignment and no file operand, so the
// assignment is in effect by END and the decoded value is printed between brackets. The operands
// are C++ literals: "x=a\\tb" reaches the program as x=a, backslash, t, b.
TEST(CmdAssign, Escapes) {
  struct Row {
    const char* name;
    const char* operand;
    const char* value;
  };
  // Worked rows: \x4142 reads all four hex digits and keeps the last two, giving B. \501 is octal
  // 321, whose low 8 bits are 65, giving A. \1 with one octal digit stays a backslash and a 1,
  // while \12 with two digits becomes a newline. \x0 followed by a non-digit yields a zero byte,
  // and the value ends there, leaving "ab".
  const Row rows[] = {
      {"tab", "x=a\\tb", "a\tb"},
      {"octal_and_hex", "x=\\101\\x42", "AB"},
      {"hex_keeps_last_two_digits", "x=\\x4142", "B"},
      {"hex_stops_at_non_digit", "x=\\x41g", "Ag"},
      {"hex_upper_digits", "x=\\x4A\\x4b", "JK"},
      {"single_octal_digit_stays", "x=\\1", "\\1"},
      {"two_octal_digits", "x=\\12", "\n"},
      {"fourth_digit_is_ordinary", "x=\\1012", "A2"},
      {"octal_low_8_bits", "x=\\501", "A"},
      {"other_escape_kept", "x=\\q\\\"", "\\q\\\""},
      {"controls", "x=\\a\\b\\f\\n\\r\\v", "\a\b\f\n\r\v"},
      {"backslash", "x=a\\\\b", "a\\b"},
      {"backslash_newline_dropped", "x=a\\\nb", "ab"},
      {"further_equals", "x=a=b", "a=b"},
      {"empty", "x=", ""},
      {"hex_digits_run_on", "x=ab\\x0cd", "ab\xcd"},
      {"hex_then_other", "x=ab\\x0cz", "ab\fz"},
      {"nul_ends_value", "x=ab\\x0g", "ab"},
      {"hex_without_digits_is_nul", "x=ab\\xyz", "ab"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The empty string is the standard input, which is read after the assignment operand and gives
    // no records.
    e2e::Result res = e2e::awk("END { printf \"[%s]\", x }", "", {r.operand});
    EXPECT_EQ(res.out, std::string("[") + r.value + "]");
    // Unrecognised escapes such as \q are kept as they stand, with no diagnostic, so the error
    // stream must stay empty for every row.
    EXPECT_EQ(res.err, "");
    EXPECT_EQ(res.status, 0);
  }
}

TEST(CmdAssign, Behaviour) {
  std::string dir = e2e::tempdir();
  // The file named a=b exists only so that the last check can show that such an operand is still
  // treated as an assignment.
  std::string f1 = dir + "/f1", f2 = dir + "/f2", eqfile = dir + "/a=b";
  e2e::writefile(f1, "one\n");
  e2e::writefile(f2, "two\n");
  e2e::writefile(eqfile, "never read\n");
  const std::string between = f1 + " 1\n" + f2 + " 2\n";
  const Case cases[] = {
      {"numeric_looking", "END { print (x == 3.0), (x < 10), (y < 10) }", "", "1 1 0\n", "", 0, {"x=3", "y=abc"}},
      {"real_looking", "END { print (x == 0.5), x + 1 }", "", "1 1.5\n", "", 0, {"x=.5"}},
      {"applied_between_files", "{ print FILENAME, x }", "", between.c_str(), "", 0,
       {"x=1", f1, "x=2", f2}},
      {"not_in_begin", "BEGIN { print \"[\" x \"]\" } END { print x }", "", "[]\nv\n", "", 0, {"x=v"}},
      {"after_last_file_before_end", "{ print x } END { print x }", "", "\nlate\n", "", 0, {f1, "x=late"}},
      {"stdin_after_assignment", "{ print x, $0 }", "in\n", "v in\n", "", 0, {"x=v"}},
      {"fs_colon", "{ print $2 }", "a:b:c\n", "b\n", "", 0, {"FS=:", "-"}},
      {"fs_tab_escape", "{ print $2 }", "a b\tc\n", "c\n", "", 0, {"FS=\\t", "-"}},
      {"fs_regex", "{ print $3 }", "a12b3c\n", "c\n", "", 0, {"FS=[0-9]+", "-"}},
      {"rs", "{ print NR \": \" $0 }", "a;b;c", "1: a\n2: b\n3: c\n", "", 0, {"RS=;", "-"}},
      {"argv_unchanged", "END { print ARGV[1], x }", "", "x=1\\t2 1\t2\n", "", 0, {"x=1\\t2"}},
      {"any_name", "END { print SYMTAB[\"my var\"] }", "", "ok\n", "", 0, {"my var=ok"}},
      {"builtin_name", "END { print \"x\" }", "", "",
       "vawk: line 0 (NR=0): attempt to redefine builtin function\n", 1, {"length=1"}},
      {"keyword_name", "END { print \"x\" }", "", "",
       "vawk: line 0 (NR=0): inadmissible use of reserved keyword\n", 1, {"if=1"}},
      {"getline_name", "END { print \"x\" }", "", "",
       "vawk: line 0 (NR=0): inadmissible use of reserved keyword\n", 1, {"getline=1"}},
      {"eof_in_string", "END { print \"x\" }", "", "", "vawk: line 0 (NR=0): EOF in string\n", 1, {"x=abc\\"}},
      {"newline_in_string", "END { print \"x\" }", "", "", "vawk: line 0 (NR=0): Newline in string\n", 1,
       {"x=a\nb"}},
      {"after_records", "{ print } END { print x }", "", "one\n",
       "vawk: line 0 (NR=1): EOF in string\n", 1, {f1, "x=\\"}},
      {"function_name", "function f() { return 1 } END { print f() }", "", "",
       "vawk: line 0 (NR=0): cannot assign to function \"f\"\n", 1, {"f=1"}},
      {"array_name", "BEGIN { a[1] = 1 } END { print \"x\" }", "", "",
       "vawk: line 0 (NR=0): array \"a\" cannot be used as a scalar\n", 1, {"a=1"}},
  };
  for (const auto& c : cases) e2e::check(c);
  // An operand with "=" is an assignment even when it names an existing file.
  e2e::Options opt;
  // The program runs inside dir, so "a=b" also names the existing file; output "0 b" shows that no
  // record was read and that a holds b.
  opt.cwd = dir;
  e2e::Result r = e2e::awk("END { print NR, a }", "", {"a=b"}, opt);
  EXPECT_EQ(r.out, "0 b\n");
  EXPECT_EQ(r.status, 0);
  // The checks above are EXPECT rather than ASSERT, so a failure does not return early and the
  // directory is still removed.
  e2e::removetree(dir);
}

}  // namespace
