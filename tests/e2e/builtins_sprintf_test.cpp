// printf and sprintf at the level of the language: arguments taken per
// conversion, "*", l/L, %c of numbers and strings, letters the engine does
// not know, the sprintf limit and missing arguments.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/harness.h"

using e2e::Case;

namespace {

// In char, %c takes the first byte of a string, and it prints A for 65 and for 321, which is 256 +
// 65. In star a negative width from * left-justifies: -6 with 7 gives "7" and five blanks.
// unknown_letters prints the letter itself, and neither 5 nor 6 appears.
TEST(BuiltinsSprintf, Conversions) {
  // format_changed_by_argument expects "a|zz": the format text is read before its arguments
  // reassign f. sprintf_value compares the sprintf result as a string, so "10" < 9 gives 1.
  // nul_inside expects a length of 1, the result ending at the NUL byte.
  const Case cases[] = {
      {"mixed", R"(BEGIN { printf "%5.2f|%-5d|%05d\n", 3.14159, 42, 42 })", "", " 3.14|42   |00042\n", "", 0},
      {"char", R"(BEGIN { printf "%c%c%c|%3c|%-2c|\n", 65, "ABC", 321, "x", 66 })", "", "AAA|  x|B |\n", "", 0},
      {"char_of_numeric_field", "{ printf \"%c|%c\\n\", $1, $2 }", "65 x65\n", "A|x\n", "", 0},
      {"int_of_string", R"(BEGIN { printf "%d %s\n", "3abc", 0.1 + 0.2 })", "", "3 0.3\n", "", 0},
      {"star", R"(BEGIN { printf "%*d|%-*d|%*.*f|\n", -6, 7, 3, 1, 8, 2, 3.14159 })", "",
       "7     |1  |    3.14|\n", "", 0},
      {"flags", R"(BEGIN { printf "%+d|% +d|%#x|%#X|%.3d|%-05d\n", 0, 5, 255, 255, -5, 42 })", "",
       "0| 5|0xff|0xFF|-05|00042\n", "", 0},
      {"long_ignored", R"(BEGIN { printf "%ld %lx %Lf\n", 42, 255, 1.5 })", "", "42 ff 1.500000\n", "", 0},
      {"unknown_letters", R"(BEGIN { printf "%D|%5%|%U\n", 5, 6 })", "", "D|%|U\n", "", 0},
      {"percent_keeps_args", R"(BEGIN { printf "100%% %d\n", 7 })", "", "100% 7\n", "", 0},
      {"format_ends_in_spec", R"(BEGIN { printf "50%"; printf "|%-5" ; print "" })", "", "50%|%-5\n", "", 0},
      {"reals", R"(BEGIN { printf "%e|%.2e|%g|%G\n", 0, 12345, 0.00001, 1e-10 })", "",
       "0.000000e+00|1.23e+04|0.00001|1E-10\n", "", 0},
      {"format_from_variable", R"(BEGIN { f = "<%s>\n"; printf f, "x"; printf(f, "y") })", "", "<x>\n<y>\n", "", 0},
      {"numeric_format", R"(BEGIN { printf 12; printf 1.5; print "" })", "", "121.5\n", "", 0},
      {"sprintf_value", R"(BEGIN { s = sprintf("%03d-%s", 7, "x"); print s, length(s), (sprintf("%d", 10) < 9) })",
       "", "007-x 5 1\n", "", 0},
      {"sprintf_no_conversions", R"(BEGIN { print sprintf("plain"), sprintf("a", 1, 2) })", "", "plain a\n", "", 0},
      {"format_changed_by_argument", R"(BEGIN { f = "%s|%s\n"; printf f, "a", (f = "zz") })", "", "a|zz\n", "", 0},
      {"nul_inside", R"(BEGIN { s = sprintf("a%cb", 0); print length(s) })", "", "1\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

TEST(BuiltinsSprintf, UnusedArgumentsNotEvaluated) {
  // f() stands past the only conversion, and the absent "called" line shows that surplus arguments
  // are not evaluated.
  e2e::check({"surplus", R"(function f() { print "called"; return 1 } BEGIN { printf "%d\n", 1, f() })", "", "1\n", "",
              0});
}

TEST(BuiltinsSprintf, Errors) {
  // insufficient expects "1 " on standard output before the error, so text up to the failing
  // conversion is written. The sprintf limit covers the whole result: 2057 bytes pass, and 2058
  // fail whether they come from one field or from pieces of 2000 and 58.
  const Case cases[] = {
      {"insufficient", R"(BEGIN { printf "%d %d\n", 1 })", "", "1 ",
       "vawk: line 1 (BEGIN): insufficient arguments to printf or sprintf\n", 1},
      {"no_arguments", R"(BEGIN { x = sprintf() })", "", "",
       "vawk: line 1 (BEGIN): insufficient arguments to printf or sprintf\n", 1},
      {"insufficient_star", R"(BEGIN { x = sprintf("%*d", 5) })", "", "",
       "vawk: line 1 (BEGIN): insufficient arguments to printf or sprintf\n", 1},
      {"insufficient_main_pass", R"({ x = sprintf("%s") })", "r\n", "",
       "vawk: line 1 (NR=1): insufficient arguments to printf or sprintf\n", 1},
      {"longest_sprintf", R"(BEGIN { s = sprintf("%2057s", "x"); print length(s) })", "", "2057\n", "", 0},
      {"too_long_sprintf", R"(BEGIN { s = sprintf("%2058s", "x"); print "not reached" })", "", "",
       "vawk: line 1 (BEGIN): panic: sprintf() string longer than 2058 characters\n", 1},
      {"too_long_pieces", R"(BEGIN { s = sprintf("%2000s%58s", "x", "y") })", "", "",
       "vawk: line 1 (BEGIN): panic: sprintf() string longer than 2058 characters\n", 1},
  };
  for (const auto& c : cases) e2e::check(c);
}

TEST(BuiltinsSprintf, LongPrintfIsNotLimited) {
  // printf has no sprintf limit here: a width of 5000 pads x with 4999 blanks.
  e2e::Result r = e2e::awk(R"(BEGIN { printf "%5000s\n", "x" })", "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string(4999, ' ') + "x\n");
}

}  // namespace
