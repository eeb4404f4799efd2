// Golden listings: each row is a small program and the exact listing it
// compiles to, one row per construct, so that any change of tree shape, pool
// order or flags shows as a diff. Every row's image must also survive the
// round trips bytes -> listing -> bytes and listing -> bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/compiler/compile_util.h"
#include "tools/image/image_bytes.h"
#include "tools/image/listing_reader.h"
#include "tools/image/listing_writer.h"

namespace {

// One golden row. name names the gtest instance, and program is awk source compiled with the
// helper's default options. listing is the complete expected text, ending in a newline: a header
// line of Image flags, then "pool N" with one line per entry (index, kind, flags, text, and "=
// init" where present), then a "func" block per user function, then the "program" tree, in which
// "-" marks an absent child such as a rule with no pattern.
struct Golden {
  const char* name;
  const char* program;
  // Raw strings keep backslashes as written, so an escape such as \n inside a listing is the
  // listing's own two-character escape text, not a newline byte.
  const char* listing;
};

// gtest finds this by argument-dependent lookup and uses it to print a parameter in test names and
// failure messages; printing only the row name keeps the multi-line program and listing out of
// that output.
void PrintTo(const Golden& g, std::ostream* os) { *os << g.name; }

// clang-format off
const Golden goldens[] = {
    {"empty_program",
     R"awk()awk",
     R"lst(header format=0x00CC second=0x0000 has_main=0 eager_split=0 use_environ=0
pool 0
program
  -
)lst"},
    {"begin_empty_action",
     R"awk(BEGIN { })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=0 eager_split=0 use_environ=0
pool 0
program
  (RULE (BEGIN))
)lst"},
    {"main_rule_action",
     R"awk({ print })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 0
program
  (RULE - (PRINT))
)lst"},
    {"pattern_without_action",
     R"awk(NR == 1)awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 2
  0 VARIABLE 0x0440 "NR" = "0"
  1 CONSTANT 0x0440 "1"
program
  (RULE (EQ (VARIABLE#0 0x0440 "NR") (CONSTANT#1 0x0440 "1")) (PRINT))
)lst"},
    {"range_pattern",
     R"awk(/a/, /b/)awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 2
  0 REGEX 0x0200 "a"
  1 REGEX 0x0200 "b"
program
  (RULE (LIST (REGEX#0 "a") (REGEX#1 "b")) (PRINT))
)lst"},
    {"end_rule_sets_has_main",
     R"awk(END { print "done" })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 1
  0 CONSTANT 0x0101 "done"
program
  (RULE (END) (PRINT (CONSTANT#0 0x0101 "done")))
)lst"},
    {"rules_chain",
     R"awk(BEGIN { x = 1 }
{ y = 2 }
END { z = 3 })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 6
  0 VARIABLE 0x0500 "x"
  1 CONSTANT 0x0440 "1"
  2 VARIABLE 0x0500 "y"
  3 CONSTANT 0x0440 "2"
  4 VARIABLE 0x0500 "z"
  5 CONSTANT 0x0440 "3"
program
  (LIST
    (RULE (BEGIN) (ASSIGN (VARIABLE#0 0x0500 "x") (CONSTANT#1 0x0440 "1")))
    (RULE - (ASSIGN (VARIABLE#2 0x0500 "y") (CONSTANT#3 0x0440 "2")))
    (RULE (END) (ASSIGN (VARIABLE#4 0x0500 "z") (CONSTANT#5 0x0440 "3"))))
)lst"},
    {"blocks_flatten",
     R"awk(BEGIN { a = 1; { b = 2; c = 3 } ; ; d = 4 })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=0 eager_split=0 use_environ=0
pool 8
  0 VARIABLE 0x0500 "a"
  1 CONSTANT 0x0440 "1"
  2 VARIABLE 0x0500 "b"
  3 CONSTANT 0x0440 "2"
  4 VARIABLE 0x0500 "c"
  5 CONSTANT 0x0440 "3"
  6 VARIABLE 0x0500 "d"
  7 CONSTANT 0x0440 "4"
program
  (RULE
    (BEGIN)
    (LIST
      (ASSIGN (VARIABLE#0 0x0500 "a") (CONSTANT#1 0x0440 "1"))
      (ASSIGN (VARIABLE#2 0x0500 "b") (CONSTANT#3 0x0440 "2"))
      (ASSIGN (VARIABLE#4 0x0500 "c") (CONSTANT#5 0x0440 "3"))
      (ASSIGN (VARIABLE#6 0x0500 "d") (CONSTANT#7 0x0440 "4"))))
)lst"},
    {"if_without_else",
     R"awk({ if (x) print })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 1
  0 VARIABLE 0x0500 "x"
program
  (RULE - (IF (VARIABLE#0 0x0500 "x") (ELSE (PRINT))))
)lst"},
    {"if_with_else",
     R"awk({ if (x) y = 1; else { y = 2; z = 3 } })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 6
  0 VARIABLE 0x0500 "x"
  1 VARIABLE 0x0500 "y"
  2 CONSTANT 0x0440 "1"
  3 CONSTANT 0x0440 "2"
  4 VARIABLE 0x0500 "z"
  5 CONSTANT 0x0440 "3"
program
  (RULE
    -
    (IF
      (VARIABLE#0 0x0500 "x")
      (ELSE
        (ASSIGN (VARIABLE#1 0x0500 "y") (CONSTANT#2 0x0440 "1"))
        (LIST
          (ASSIGN (VARIABLE#1 0x0500 "y") (CONSTANT#3 0x0440 "2"))
          (ASSIGN (VARIABLE#4 0x0500 "z") (CONSTANT#5 0x0440 "3"))))))
)lst"},
    {"while_and_do",
     R"awk({ while (i < 3) i++; do i--; while (i > 0) })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 3
  0 VARIABLE 0x0500 "i"
  1 CONSTANT 0x0440 "3"
  2 CONSTANT 0x0440 "0"
program
  (RULE
    -
    (LIST
      (WHILE
        (LT (VARIABLE#0 0x0500 "i") (CONSTANT#1 0x0440 "3"))
        (POSTINC (VARIABLE#0 0x0500 "i")))
      (DO (GT (VARIABLE#0 0x0500 "i") (CONSTANT#2 0x0440 "0")) (POSTDEC (VARIABLE#0 0x0500 "i")))))
)lst"},
    {"for_loop",
     R"awk({ for (i = 0; i < n; i++) s += i })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 4
  0 VARIABLE 0x0500 "i"
  1 CONSTANT 0x0440 "0"
  2 VARIABLE 0x0500 "n"
  3 VARIABLE 0x0500 "s"
program
  (RULE
    -
    (FOR
      (LIST
        (ASSIGN (VARIABLE#0 0x0500 "i") (CONSTANT#1 0x0440 "0"))
        (LT (VARIABLE#0 0x0500 "i") (VARIABLE#2 0x0500 "n"))
        (POSTINC (VARIABLE#0 0x0500 "i")))
      (ADDASSIGN (VARIABLE#3 0x0500 "s") (VARIABLE#0 0x0500 "i"))))
)lst"},
    {"for_empty_parts",
     R"awk({ for (;;) break })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 0
program
  (RULE - (FOR (LIST - - -) (BREAK)))
)lst"},
    {"for_in_and_delete",
     R"awk({ for (k in a) delete a[k]; delete a })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 2
  0 VARIABLE 0x0500 "k"
  1 VARIABLE 0x0500 "a"
program
  (RULE
    -
    (LIST
      (FORIN
        (IN (VARIABLE#0 0x0500 "k") (VARIABLE#1 0x0500 "a"))
        (DELETE (INDEX (VARIABLE#1 0x0500 "a") (VARIABLE#0 0x0500 "k"))))
      (DELETE (VARIABLE#1 0x0500 "a"))))
)lst"},
    {"membership",
     R"awk({ print (k in a), ((i, j) in a), a[i, j] })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 4
  0 VARIABLE 0x0500 "a"
  1 VARIABLE 0x0500 "k"
  2 VARIABLE 0x0500 "i"
  3 VARIABLE 0x0500 "j"
program
  (RULE
    -
    (PRINT
      (LIST
        (IN (VARIABLE#0 0x0500 "a") (VARIABLE#1 0x0500 "k"))
        (IN (VARIABLE#0 0x0500 "a") (LIST (VARIABLE#2 0x0500 "i") (VARIABLE#3 0x0500 "j")))
        (INDEX (VARIABLE#0 0x0500 "a") (LIST (VARIABLE#2 0x0500 "i") (VARIABLE#3 0x0500 "j"))))))
)lst"},
    {"getline_forms",
     R"awk({ getline; getline x; getline < "f"; getline x < "f"; "cmd" | getline; "cmd" | getline a[1] })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 5
  0 VARIABLE 0x0500 "x"
  1 CONSTANT 0x0101 "f"
  2 CONSTANT 0x0101 "cmd"
  3 VARIABLE 0x0500 "a"
  4 CONSTANT 0x0440 "1"
program
  (RULE
    -
    (LIST
      (GETLINE)
      (GETLINE (VARIABLE#0 0x0500 "x"))
      (GETLINE - (LT (CONSTANT#1 0x0101 "f")))
      (GETLINE (VARIABLE#0 0x0500 "x") (LT (CONSTANT#1 0x0101 "f")))
      (GETLINE - (PIPEIN (CONSTANT#2 0x0101 "cmd")))
      (GETLINE
        (INDEX (VARIABLE#3 0x0500 "a") (CONSTANT#4 0x0440 "1"))
        (PIPEIN (CONSTANT#2 0x0101 "cmd")))))
)lst"},
    {"getline_in_conditions",
     R"awk({ while ((getline line < file) > 0) n++; while (("ls" | getline) > 0) m++ })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 6
  0 VARIABLE 0x0500 "line"
  1 VARIABLE 0x0500 "file"
  2 CONSTANT 0x0440 "0"
  3 VARIABLE 0x0500 "n"
  4 CONSTANT 0x0101 "ls"
  5 VARIABLE 0x0500 "m"
program
  (RULE
    -
    (LIST
      (WHILE
        (GT
          (GETLINE (VARIABLE#0 0x0500 "line") (LT (VARIABLE#1 0x0500 "file")))
          (CONSTANT#2 0x0440 "0"))
        (POSTINC (VARIABLE#3 0x0500 "n")))
      (WHILE
        (GT (GETLINE - (PIPEIN (CONSTANT#4 0x0101 "ls"))) (CONSTANT#2 0x0440 "0"))
        (POSTINC (VARIABLE#5 0x0500 "m")))))
)lst"},
    {"print_forms",
     R"awk({ print; print $1, $2; print > "f"; print "a" >> "f"; print "s" | "sort" })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 6
  0 CONSTANT 0x0440 "1"
  1 CONSTANT 0x0440 "2"
  2 CONSTANT 0x0101 "f"
  3 CONSTANT 0x0101 "a"
  4 CONSTANT 0x0101 "s"
  5 CONSTANT 0x0101 "sort"
program
  (RULE
    -
    (LIST
      (PRINT)
      (PRINT (LIST (FIELD (CONSTANT#0 0x0440 "1")) (FIELD (CONSTANT#1 0x0440 "2"))))
      (PRINT - (OUTFILE (CONSTANT#2 0x0101 "f")))
      (PRINT (CONSTANT#3 0x0101 "a") (APPENDFILE (CONSTANT#2 0x0101 "f")))
      (PRINT (CONSTANT#4 0x0101 "s") (PIPEOUT (CONSTANT#5 0x0101 "sort")))))
)lst"},
    {"print_parenthesised_list",
     R"awk({ print (a, b) > "out" n })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 4
  0 VARIABLE 0x0500 "a"
  1 VARIABLE 0x0500 "b"
  2 CONSTANT 0x0101 "out"
  3 VARIABLE 0x0500 "n"
program
  (RULE
    -
    (PRINT
      (LIST (VARIABLE#0 0x0500 "a") (VARIABLE#1 0x0500 "b"))
      (OUTFILE (CONCAT (CONSTANT#2 0x0101 "out") (VARIABLE#3 0x0500 "n")))))
)lst"},
    {"printf_forms",
     R"awk({ printf "%d\n", 1; printf("%s-%s\n", a, b) > "/dev/stderr"; printf "x" })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 7
  0 CONSTANT 0x0101 "%d\n"
  1 CONSTANT 0x0440 "1"
  2 CONSTANT 0x0101 "%s-%s\n"
  3 VARIABLE 0x0500 "a"
  4 VARIABLE 0x0500 "b"
  5 CONSTANT 0x0101 "/dev/stderr"
  6 CONSTANT 0x0101 "x"
program
  (RULE
    -
    (LIST
      (PRINTF (LIST (CONSTANT#0 0x0101 "%d\n") (CONSTANT#1 0x0440 "1")))
      (PRINTF
        (LIST (CONSTANT#2 0x0101 "%s-%s\n") (VARIABLE#3 0x0500 "a") (VARIABLE#4 0x0500 "b"))
        (OUTFILE (CONSTANT#5 0x0101 "/dev/stderr")))
      (PRINTF (CONSTANT#6 0x0101 "x"))))
)lst"},
    {"conditional_and_logic",
     R"awk({ x = a ? b : c ? d : e; y = a && b || !c })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 7
  0 VARIABLE 0x0500 "x"
  1 VARIABLE 0x0500 "a"
  2 VARIABLE 0x0500 "b"
  3 VARIABLE 0x0500 "c"
  4 VARIABLE 0x0500 "d"
  5 VARIABLE 0x0500 "e"
  6 VARIABLE 0x0500 "y"
program
  (RULE
    -
    (LIST
      (ASSIGN
        (VARIABLE#0 0x0500 "x")
        (COND
          (VARIABLE#1 0x0500 "a")
          (BRANCHES
            (VARIABLE#2 0x0500 "b")
            (COND
              (VARIABLE#3 0x0500 "c")
              (BRANCHES (VARIABLE#4 0x0500 "d") (VARIABLE#5 0x0500 "e"))))))
      (ASSIGN
        (VARIABLE#6 0x0500 "y")
        (OR (AND (VARIABLE#1 0x0500 "a") (VARIABLE#2 0x0500 "b")) (NOT (VARIABLE#3 0x0500 "c"))))))
)lst"},
    {"unary_and_power",
     R"awk({ x = -y; x = +y; x = -2; x = - 3; x = -2^2; x = 2^3^2; x = 2^-1 })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 8
  0 VARIABLE 0x0500 "x"
  1 CONSTANT 0x0440 "0"
  2 VARIABLE 0x0500 "y"
  3 CONSTANT 0x0440 "-2"
  4 CONSTANT 0x0440 "-3"
  5 CONSTANT 0x0440 "2"
  6 CONSTANT 0x0440 "3"
  7 CONSTANT 0x0440 "-1"
program
  (RULE
    -
    (LIST
      (ASSIGN (VARIABLE#0 0x0500 "x") (SUB (CONSTANT#1 0x0440 "0") (VARIABLE#2 0x0500 "y")))
      (ASSIGN (VARIABLE#0 0x0500 "x") (ADD (VARIABLE#2 0x0500 "y") (CONSTANT#1 0x0440 "0")))
      (ASSIGN (VARIABLE#0 0x0500 "x") (CONSTANT#3 0x0440 "-2"))
      (ASSIGN (VARIABLE#0 0x0500 "x") (CONSTANT#4 0x0440 "-3"))
      (ASSIGN
        (VARIABLE#0 0x0500 "x")
        (SUB (CONSTANT#1 0x0440 "0") (POW (CONSTANT#5 0x0440 "2") (CONSTANT#5 0x0440 "2"))))
      (ASSIGN
        (VARIABLE#0 0x0500 "x")
        (POW (CONSTANT#5 0x0440 "2") (POW (CONSTANT#6 0x0440 "3") (CONSTANT#5 0x0440 "2"))))
      (ASSIGN (VARIABLE#0 0x0500 "x") (POW (CONSTANT#5 0x0440 "2") (CONSTANT#7 0x0440 "-1")))))
)lst"},
    {"arithmetic",
     R"awk({ x = a + b - c * d / e % f })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 7
  0 VARIABLE 0x0500 "x"
  1 VARIABLE 0x0500 "a"
  2 VARIABLE 0x0500 "b"
  3 VARIABLE 0x0500 "c"
  4 VARIABLE 0x0500 "d"
  5 VARIABLE 0x0500 "e"
  6 VARIABLE 0x0500 "f"
program
  (RULE
    -
    (ASSIGN
      (VARIABLE#0 0x0500 "x")
      (SUB
        (ADD (VARIABLE#1 0x0500 "a") (VARIABLE#2 0x0500 "b"))
        (MOD
          (DIV (MUL (VARIABLE#3 0x0500 "c") (VARIABLE#4 0x0500 "d")) (VARIABLE#5 0x0500 "e"))
          (VARIABLE#6 0x0500 "f")))))
)lst"},
    {"concatenation",
     R"awk({ x = a b c; y = a (b c); z = "a" -1 })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 8
  0 VARIABLE 0x0500 "x"
  1 VARIABLE 0x0500 "a"
  2 VARIABLE 0x0500 "b"
  3 VARIABLE 0x0500 "c"
  4 VARIABLE 0x0500 "y"
  5 VARIABLE 0x0500 "z"
  6 CONSTANT 0x0101 "a"
  7 CONSTANT 0x0440 "1"
program
  (RULE
    -
    (LIST
      (ASSIGN
        (VARIABLE#0 0x0500 "x")
        (CONCAT (CONCAT (VARIABLE#1 0x0500 "a") (VARIABLE#2 0x0500 "b")) (VARIABLE#3 0x0500 "c")))
      (ASSIGN
        (VARIABLE#4 0x0500 "y")
        (CONCAT (VARIABLE#1 0x0500 "a") (CONCAT (VARIABLE#2 0x0500 "b") (VARIABLE#3 0x0500 "c"))))
      (ASSIGN (VARIABLE#5 0x0500 "z") (SUB (CONSTANT#6 0x0101 "a") (CONSTANT#7 0x0440 "1")))))
)lst"},
    {"comparisons_and_matches",
     R"awk({ print a < b, a <= b, a != b, a == b, a >= b, (a > b), a ~ /re/, a !~ "re", /re/ })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 4
  0 VARIABLE 0x0500 "a"
  1 VARIABLE 0x0500 "b"
  2 REGEX 0x0200 "re"
  3 CONSTANT 0x0101 "re"
program
  (RULE
    -
    (PRINT
      (LIST
        (LT (VARIABLE#0 0x0500 "a") (VARIABLE#1 0x0500 "b"))
        (LE (VARIABLE#0 0x0500 "a") (VARIABLE#1 0x0500 "b"))
        (NE (VARIABLE#0 0x0500 "a") (VARIABLE#1 0x0500 "b"))
        (EQ (VARIABLE#0 0x0500 "a") (VARIABLE#1 0x0500 "b"))
        (GE (VARIABLE#0 0x0500 "a") (VARIABLE#1 0x0500 "b"))
        (GT (VARIABLE#0 0x0500 "a") (VARIABLE#1 0x0500 "b"))
        (MATCH (VARIABLE#0 0x0500 "a") (REGEX#2 "re"))
        (NOMATCH (VARIABLE#0 0x0500 "a") (CONSTANT#3 0x0101 "re"))
        (REGEX#2 "re"))))
)lst"},
    {"assignments",
     R"awk({ a = b; a += 1; a -= 1; a *= 2; a /= 2; a %= 3; a ^= 2; a **= 2; $1 = b[1] = 0 })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 6
  0 VARIABLE 0x0500 "a"
  1 VARIABLE 0x0500 "b"
  2 CONSTANT 0x0440 "1"
  3 CONSTANT 0x0440 "2"
  4 CONSTANT 0x0440 "3"
  5 CONSTANT 0x0440 "0"
program
  (RULE
    -
    (LIST
      (ASSIGN (VARIABLE#0 0x0500 "a") (VARIABLE#1 0x0500 "b"))
      (ADDASSIGN (VARIABLE#0 0x0500 "a") (CONSTANT#2 0x0440 "1"))
      (SUBASSIGN (VARIABLE#0 0x0500 "a") (CONSTANT#2 0x0440 "1"))
      (MULASSIGN (VARIABLE#0 0x0500 "a") (CONSTANT#3 0x0440 "2"))
      (DIVASSIGN (VARIABLE#0 0x0500 "a") (CONSTANT#3 0x0440 "2"))
      (MODASSIGN (VARIABLE#0 0x0500 "a") (CONSTANT#4 0x0440 "3"))
      (POWASSIGN (VARIABLE#0 0x0500 "a") (CONSTANT#3 0x0440 "2"))
      (POWASSIGN (VARIABLE#0 0x0500 "a") (CONSTANT#3 0x0440 "2"))
      (ASSIGN
        (FIELD (CONSTANT#2 0x0440 "1"))
        (ASSIGN (INDEX (VARIABLE#1 0x0500 "b") (CONSTANT#2 0x0440 "1")) (CONSTANT#5 0x0440 "0")))))
)lst"},
    {"increments",
     R"awk({ x++; x--; ++x; --x; a[i]++; $i++; ++$i })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 3
  0 VARIABLE 0x0500 "x"
  1 VARIABLE 0x0500 "a"
  2 VARIABLE 0x0500 "i"
program
  (RULE
    -
    (LIST
      (POSTINC (VARIABLE#0 0x0500 "x"))
      (POSTDEC (VARIABLE#0 0x0500 "x"))
      (PREINC (VARIABLE#0 0x0500 "x"))
      (PREDEC (VARIABLE#0 0x0500 "x"))
      (POSTINC (INDEX (VARIABLE#1 0x0500 "a") (VARIABLE#2 0x0500 "i")))
      (POSTINC (FIELD (VARIABLE#2 0x0500 "i")))
      (PREINC (FIELD (VARIABLE#2 0x0500 "i")))))
)lst"},
    {"fields",
     R"awk({ print $0, $NF - 1, $(NF - 1), $-1, $i++ })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 5
  0 CONSTANT 0x0440 "0"
  1 VARIABLE 0x0444 "NF" = "0"
  2 CONSTANT 0x0440 "1"
  3 CONSTANT 0x0440 "-1"
  4 VARIABLE 0x0500 "i"
program
  (RULE
    -
    (PRINT
      (LIST
        (FIELD (CONSTANT#0 0x0440 "0"))
        (SUB (FIELD (VARIABLE#1 0x0444 "NF")) (CONSTANT#2 0x0440 "1"))
        (FIELD (SUB (VARIABLE#1 0x0444 "NF") (CONSTANT#2 0x0440 "1")))
        (FIELD (CONSTANT#3 0x0440 "-1"))
        (POSTINC (FIELD (VARIABLE#4 0x0500 "i"))))))
)lst"},
    {"builtin_calls",
     R"awk({ print length, length(), length($1), substr(s, 2), index(s, "x"), toupper(s), close("f") })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 5
  0 CONSTANT 0x0440 "1"
  1 VARIABLE 0x0500 "s"
  2 CONSTANT 0x0440 "2"
  3 CONSTANT 0x0101 "x"
  4 CONSTANT 0x0101 "f"
program
  (RULE
    -
    (PRINT
      (LIST
        (CALLBUILTIN (BUILTIN#6 0x0000 "length"))
        (CALLBUILTIN (BUILTIN#6 0x0000 "length"))
        (CALLBUILTIN (BUILTIN#6 0x0000 "length") (FIELD (CONSTANT#0 0x0440 "1")))
        (CALLBUILTIN
          (BUILTIN#11 0x0000 "substr")
          (LIST (VARIABLE#1 0x0500 "s") (CONSTANT#2 0x0440 "2")))
        (CALLBUILTIN
          (BUILTIN#4 0x0000 "index")
          (LIST (VARIABLE#1 0x0500 "s") (CONSTANT#3 0x0101 "x")))
        (CALLBUILTIN (BUILTIN#22 0x0000 "toupper") (VARIABLE#1 0x0500 "s"))
        (CALLBUILTIN (BUILTIN#25 0x0000 "close") (CONSTANT#4 0x0101 "f")))))
)lst"},
    {"split_separators",
     R"awk({ split(s, a); split(s, a, ","); split(s, a, /,+/); split(s, a, / /) })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 5
  0 VARIABLE 0x0500 "s"
  1 VARIABLE 0x0500 "a"
  2 CONSTANT 0x0101 ","
  3 CONSTANT 0x0101 ",+"
  4 CONSTANT 0x0101 "[ ]"
program
  (RULE
    -
    (LIST
      (CALLBUILTIN
        (BUILTIN#8 0x0000 "split")
        (LIST (VARIABLE#0 0x0500 "s") (VARIABLE#1 0x0500 "a")))
      (CALLBUILTIN
        (BUILTIN#8 0x0000 "split")
        (LIST (VARIABLE#0 0x0500 "s") (VARIABLE#1 0x0500 "a") (CONSTANT#2 0x0101 ",")))
      (CALLBUILTIN
        (BUILTIN#8 0x0000 "split")
        (LIST (VARIABLE#0 0x0500 "s") (VARIABLE#1 0x0500 "a") (CONSTANT#3 0x0101 ",+")))
      (CALLBUILTIN
        (BUILTIN#8 0x0000 "split")
        (LIST (VARIABLE#0 0x0500 "s") (VARIABLE#1 0x0500 "a") (CONSTANT#4 0x0101 "[ ]")))))
)lst"},
    {"regex_builtins",
     R"awk({ sub(/a/, "b"); gsub(/a/, "b", s); n = match(s, "x+") })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 5
  0 REGEX 0x0200 "a"
  1 CONSTANT 0x0101 "b"
  2 VARIABLE 0x0500 "s"
  3 VARIABLE 0x0500 "n"
  4 CONSTANT 0x0101 "x+"
program
  (RULE
    -
    (LIST
      (CALLBUILTIN (BUILTIN#17 0x0000 "sub") (LIST (REGEX#0 "a") (CONSTANT#1 0x0101 "b")))
      (CALLBUILTIN
        (BUILTIN#18 0x0000 "gsub")
        (LIST (REGEX#0 "a") (CONSTANT#1 0x0101 "b") (VARIABLE#2 0x0500 "s")))
      (ASSIGN
        (VARIABLE#3 0x0500 "n")
        (CALLBUILTIN
          (BUILTIN#19 0x0000 "match")
          (LIST (VARIABLE#2 0x0500 "s") (CONSTANT#4 0x0101 "x+"))))))
)lst"},
    {"user_functions",
     R"awk(function f(a, b) { return a + b }
function g(a) { return f(a, 1) }
BEGIN { print g(2) })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=0 eager_split=0 use_environ=0
pool 7
  0 USERFUNC 0x0500 "g"
  1 PARAM 0x0100 "a"
  2 USERFUNC 0x0500 "f"
  3 PARAM 0x0100 "a"
  4 PARAM 0x0100 "b"
  5 CONSTANT 0x0440 "1"
  6 CONSTANT 0x0440 "2"
func 0 "g"
  (FUNCBODY
    (PARAM#1 0x0100 "a")
    (RETURN (CALL (USERFUNC#2 0x0500 "f") (LIST (PARAM#1 0x0100 "a") (CONSTANT#5 0x0440 "1")))))
func 2 "f"
  (FUNCBODY
    (LIST (PARAM#3 0x0100 "a") (PARAM#4 0x0100 "b"))
    (RETURN (ADD (PARAM#3 0x0100 "a") (PARAM#4 0x0100 "b"))))
program
  (RULE (BEGIN) (PRINT (CALL (USERFUNC#0 0x0500 "g") (CONSTANT#6 0x0440 "2"))))
)lst"},
    {"call_before_definition",
     R"awk(BEGIN { h(1) }
func h(x,    local) { local = x; return })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=0 eager_split=0 use_environ=0
pool 4
  0 USERFUNC 0x0500 "h"
  1 PARAM 0x0100 "x"
  2 PARAM 0x0100 "local"
  3 CONSTANT 0x0440 "1"
func 0 "h"
  (FUNCBODY
    (LIST (PARAM#1 0x0100 "x") (PARAM#2 0x0100 "local"))
    (LIST (ASSIGN (PARAM#2 0x0100 "local") (PARAM#1 0x0100 "x")) (RETURN)))
program
  (RULE (BEGIN) (CALL (USERFUNC#0 0x0500 "h") (CONSTANT#3 0x0440 "1")))
)lst"},
    {"literal_pool_sharing",
     R"awk({ x = 1; y = "1"; z = 1.0; w = 1e3; v = 007; u = 1; t = 2147483648; s = -2147483648; r = "1" })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 16
  0 VARIABLE 0x0500 "x"
  1 CONSTANT 0x0440 "1"
  2 VARIABLE 0x0500 "y"
  3 CONSTANT 0x0101 "1"
  4 VARIABLE 0x0500 "z"
  5 CONSTANT 0x0880 "1.0"
  6 VARIABLE 0x0500 "w"
  7 CONSTANT 0x0880 "1e3"
  8 VARIABLE 0x0500 "v"
  9 CONSTANT 0x0440 "7"
  10 VARIABLE 0x0500 "u"
  11 VARIABLE 0x0500 "t"
  12 CONSTANT 0x0880 "2147483648"
  13 VARIABLE 0x0500 "s"
  14 CONSTANT 0x0440 "-2147483648"
  15 VARIABLE 0x0500 "r"
program
  (RULE
    -
    (LIST
      (ASSIGN (VARIABLE#0 0x0500 "x") (CONSTANT#1 0x0440 "1"))
      (ASSIGN (VARIABLE#2 0x0500 "y") (CONSTANT#3 0x0101 "1"))
      (ASSIGN (VARIABLE#4 0x0500 "z") (CONSTANT#5 0x0880 "1.0"))
      (ASSIGN (VARIABLE#6 0x0500 "w") (CONSTANT#7 0x0880 "1e3"))
      (ASSIGN (VARIABLE#8 0x0500 "v") (CONSTANT#9 0x0440 "7"))
      (ASSIGN (VARIABLE#10 0x0500 "u") (CONSTANT#1 0x0440 "1"))
      (ASSIGN (VARIABLE#11 0x0500 "t") (CONSTANT#12 0x0880 "2147483648"))
      (ASSIGN (VARIABLE#13 0x0500 "s") (CONSTANT#14 0x0440 "-2147483648"))
      (ASSIGN (VARIABLE#15 0x0500 "r") (CONSTANT#3 0x0101 "1"))))
)lst"},
    {"builtin_variables",
     R"awk({ print FS, RS, NF, NR, FNR, OFS, ORS, OFMT, CONVFMT, SUBSEP, FILENAME, ARGC })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 12
  0 VARIABLE 0x0105 "FS" = " "
  1 VARIABLE 0x0105 "RS" = "\n"
  2 VARIABLE 0x0444 "NF" = "0"
  3 VARIABLE 0x0440 "NR" = "0"
  4 VARIABLE 0x0440 "FNR" = "0"
  5 VARIABLE 0x0101 "OFS" = " "
  6 VARIABLE 0x0101 "ORS" = "\n"
  7 VARIABLE 0x0101 "OFMT" = "%.6g"
  8 VARIABLE 0x0101 "CONVFMT" = "%.6g"
  9 VARIABLE 0x0101 "SUBSEP" = "\x1C"
  10 VARIABLE 0x0101 "FILENAME" = ""
  11 VARIABLE 0x0444 "ARGC"
program
  (RULE
    -
    (PRINT
      (LIST
        (VARIABLE#0 0x0105 "FS")
        (VARIABLE#1 0x0105 "RS")
        (VARIABLE#2 0x0444 "NF")
        (VARIABLE#3 0x0440 "NR")
        (VARIABLE#4 0x0440 "FNR")
        (VARIABLE#5 0x0101 "OFS")
        (VARIABLE#6 0x0101 "ORS")
        (VARIABLE#7 0x0101 "OFMT")
        (VARIABLE#8 0x0101 "CONVFMT")
        (VARIABLE#9 0x0101 "SUBSEP")
        (VARIABLE#10 0x0101 "FILENAME")
        (VARIABLE#11 0x0444 "ARGC"))))
)lst"},
    {"plain_special_names",
     R"awk(BEGIN { print ENVIRON["HOME"], ARGV[0], SYMTAB["x"], RSTART, RLENGTH })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=0 eager_split=0 use_environ=1
pool 8
  0 VARIABLE 0x0500 "ENVIRON"
  1 CONSTANT 0x0101 "HOME"
  2 VARIABLE 0x0500 "ARGV"
  3 CONSTANT 0x0440 "0"
  4 VARIABLE 0x0500 "SYMTAB"
  5 CONSTANT 0x0101 "x"
  6 VARIABLE 0x0500 "RSTART"
  7 VARIABLE 0x0500 "RLENGTH"
program
  (RULE
    (BEGIN)
    (PRINT
      (LIST
        (INDEX (VARIABLE#0 0x0500 "ENVIRON") (CONSTANT#1 0x0101 "HOME"))
        (INDEX (VARIABLE#2 0x0500 "ARGV") (CONSTANT#3 0x0440 "0"))
        (INDEX (VARIABLE#4 0x0500 "SYMTAB") (CONSTANT#5 0x0101 "x"))
        (VARIABLE#6 0x0500 "RSTART")
        (VARIABLE#7 0x0500 "RLENGTH"))))
)lst"},
    {"string_escapes",
     R"awk(BEGIN { print "q\"b\\s\/t\tn\nv\vo\101\0x\x41\q" })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=0 eager_split=0 use_environ=0
pool 1
  0 CONSTANT 0x0101 "q\"b\\s/t\tn\nv\voA\x00xA\\q"
program
  (RULE (BEGIN) (PRINT (CONSTANT#0 0x0101 "q\"b\\s/t\tn\nv\voA\x00xA\\q")))
)lst"},
    {"regex_escapes",
     R"awk(/a\/b\.c\t\"[\]x\-]\101\056/)awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 1
  0 REGEX 0x0200 "a/b\\.c\t\"[]x-]A\\."
program
  (RULE (REGEX#0 "a/b\\.c\t\"[]x-]A\\.") (PRINT))
)lst"},
    {"statements",
     R"awk(function f() { return 1 }
{ next; exit; exit 2; do { break; continue } while (0) })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 4
  0 CONSTANT 0x0440 "2"
  1 CONSTANT 0x0440 "0"
  2 USERFUNC 0x0500 "f"
  3 CONSTANT 0x0440 "1"
func 2 "f"
  (FUNCBODY - (RETURN (CONSTANT#3 0x0440 "1")))
program
  (RULE
    -
    (LIST
      (NEXT)
      (EXIT)
      (EXIT (CONSTANT#0 0x0440 "2"))
      (DO (CONSTANT#1 0x0440 "0") (LIST (BREAK) (CONTINUE)))))
)lst"},
    {"newline_rules",
     R"awk(BEGIN {
  if (a &&
      b ||
      c) x = 1
  else
    y = substr(s,
          2)
  do
    z++
  while (z < 3)
  s = "a" \
      "b"   # comment
})awk",
     R"lst(header format=0x00CC second=0x0000 has_main=0 eager_split=0 use_environ=0
pool 12
  0 VARIABLE 0x0500 "a"
  1 VARIABLE 0x0500 "b"
  2 VARIABLE 0x0500 "c"
  3 VARIABLE 0x0500 "x"
  4 CONSTANT 0x0440 "1"
  5 VARIABLE 0x0500 "y"
  6 VARIABLE 0x0500 "s"
  7 CONSTANT 0x0440 "2"
  8 VARIABLE 0x0500 "z"
  9 CONSTANT 0x0440 "3"
  10 CONSTANT 0x0101 "a"
  11 CONSTANT 0x0101 "b"
program
  (RULE
    (BEGIN)
    (LIST
      (IF
        (OR (AND (VARIABLE#0 0x0500 "a") (VARIABLE#1 0x0500 "b")) (VARIABLE#2 0x0500 "c"))
        (ELSE
          (ASSIGN (VARIABLE#3 0x0500 "x") (CONSTANT#4 0x0440 "1"))
          (ASSIGN
            (VARIABLE#5 0x0500 "y")
            (CALLBUILTIN
              (BUILTIN#11 0x0000 "substr")
              (LIST (VARIABLE#6 0x0500 "s") (CONSTANT#7 0x0440 "2"))))))
      (DO (LT (VARIABLE#8 0x0500 "z") (CONSTANT#9 0x0440 "3")) (POSTINC (VARIABLE#8 0x0500 "z")))
      (ASSIGN (VARIABLE#6 0x0500 "s") (CONCAT (CONSTANT#10 0x0101 "a") (CONSTANT#11 0x0101 "b")))))
)lst"},
    {"regex_or_division",
     R"awk($0 ~ /=/ { a /= 2; x = /=/; y = 1 /2/ 3; z = length / 2 })awk",
     R"lst(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 9
  0 CONSTANT 0x0440 "0"
  1 REGEX 0x0200 "="
  2 VARIABLE 0x0500 "a"
  3 CONSTANT 0x0440 "2"
  4 VARIABLE 0x0500 "x"
  5 VARIABLE 0x0500 "y"
  6 CONSTANT 0x0440 "1"
  7 CONSTANT 0x0440 "3"
  8 VARIABLE 0x0500 "z"
program
  (RULE
    (MATCH (FIELD (CONSTANT#0 0x0440 "0")) (REGEX#1 "="))
    (LIST
      (DIVASSIGN (VARIABLE#2 0x0500 "a") (CONSTANT#3 0x0440 "2"))
      (ASSIGN (VARIABLE#4 0x0500 "x") (REGEX#1 "="))
      (ASSIGN
        (VARIABLE#5 0x0500 "y")
        (DIV (DIV (CONSTANT#6 0x0440 "1") (CONSTANT#3 0x0440 "2")) (CONSTANT#7 0x0440 "3")))
      (ASSIGN
        (VARIABLE#8 0x0500 "z")
        (DIV (CALLBUILTIN (BUILTIN#6 0x0000 "length")) (CONSTANT#3 0x0440 "2")))))
)lst"},
};
// clang-format on

class GoldenListing : public ::testing::TestWithParam<Golden> {};

// The rows pin rules that are easy to break unseen. has_main is 1 for a main rule or an END rule
// but 0 for BEGIN alone, and use_environ becomes 1 once ENVIRON is named. Pool entries are
// numbered in first-appearance order, and a repeated text of the same kind reuses its index, while
// the string "1" and the number 1 get separate entries (literal_pool_sharing).
TEST_P(GoldenListing, CompilesToListing) {
  const Golden& g = GetParam();
  // Several rows show shape chosen before listing. "-2" and "- 3" fold to single negative
  // constants, -y becomes (SUB 0 y) and +y (ADD y 0), -2^2 stays SUB of 0 and a POW, 007 is pooled
  // as "7", and a / / separator given to split becomes the string constant "[ ]".
  vane::img::Image image = testutil::compiletext(g.program);
  // The program text is streamed on failure because PrintTo shows only the row name, and the diff
  // alone does not show which source produced it.
  EXPECT_EQ(vane::img::listimage(image), g.listing) << "program: " << g.program;
}

// Checks that the byte form carries everything the listing shows. The image is serialised with
// writeimage, parsed back with readimage and rendered again, and the result must equal the golden
// listing. Then assemble must turn that listing text straight back into the identical bytes, so
// the listing is a complete text form of the image, including pool init values, flags and function
// order.
TEST_P(GoldenListing, BytesSurviveListingRoundTrip) {
  const Golden& g = GetParam();
  // Compiles afresh rather than sharing state with CompilesToListing, so each test stands alone
  // for every row.
  std::string bytes = vane::img::writeimage(testutil::compiletext(g.program));
  std::string listing = vane::img::listimage(vane::img::readimage(bytes));
  // If this fails while CompilesToListing passes for the same row, the loss is in writeimage or
  // readimage rather than in the compiler.
  EXPECT_EQ(listing, g.listing);
  // The comparison is byte for byte, so any field that assemble fills differently from writeimage,
  // even one the listing does not show, makes this fail.
  EXPECT_EQ(vane::img::assemble(listing), bytes);
}

// Compares only pool texts, to show that user-function entries are created while trees are walked,
// not where functions are defined. The same rule puts g at index 0 before f at 2 in the
// user_functions row, and an uncalled f after the rule constants in the statements row.
TEST(PoolOrder, FunctionsAreNumberedWhereTheyAreFirstCalled) {
  // g's body is walked where the rules first call g, f's where g's body calls
  // it; u is never called and comes after the rules; v is named by no tree.
  vane::awkc::CompileOptions options;
  // A name given only through assignments still gets a pool entry, and it lands after everything
  // reached from the program and its functions.
  options.assignments = {{"v", "1"}};
  // u is defined first in the source yet is expected near the end of the pool, so definition order
  // does not decide numbering.
  vane::img::Image im = testutil::compiletext(
      "function u() { return \"u\" }\nfunction f(p) { return p \"f\" }\n"
      "function g(q) { return f(q) \"g\" }\nBEGIN { x = \"x\"; print g(x), \"end\" }",
      options);
  // Kinds and flags are dropped here, which is why equal texts of different kinds appear as
  // separate, indistinguishable strings in expected.
  std::vector<std::string> texts;
  for (const auto& lit : im.pool) texts.push_back(lit.text);
  // (Variables and string constants of the same text are distinct records.)
  const std::vector<std::string> expected{"x", "x", "g", "q", "f", "p", "f", "g", "end", "u", "u", "v"};
  // Traced: x = "x" adds variable x at 0 and constant "x" at 1. print g(x) adds USERFUNC g at 2,
  // and its x reuses 0. Walking g's body adds param q at 3, and its call f(q) adds USERFUNC f at
  // 4. f's body adds p at 5 and constant "f" at 6. Back in g, constant "g" is 7, and the rule's
  // "end" is 8. The uncalled u then gives 9 and its "u" 10, and v from assignments takes 11.
  EXPECT_EQ(texts, expected);
}


// Runs both TEST_P cases once per row. The lambda names each instance after its row, so a failure
// reads like Rows/GoldenListing.CompilesToListing/for_loop. gtest requires these names to be
// unique and made of letters, digits and underscores only, so a new row's name must follow that.
INSTANTIATE_TEST_SUITE_P(Rows, GoldenListing, ::testing::ValuesIn(goldens),
                         [](const ::testing::TestParamInfo<Golden>& info) {
                           // name is a const char*, and the generator must return std::string, so
                           // it is copied here.
                           return std::string(info.param.name);
                         });

}  // namespace
