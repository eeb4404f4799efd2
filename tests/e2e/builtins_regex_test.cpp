// sub, gsub and match end to end: replacement rules, empty matches, targets
// and their assignment, RSTART and RLENGTH, dynamic patterns.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/harness.h"

using e2e::Case;

namespace {

// Each row's n is the count of replacements that sub or gsub returns. In target_evaluated_twice
// the expected i of 2 shows a[i++] is evaluated once to read and once to store. The text is read
// from a[0], which holds "x", and the "y" lands in a[1], so a[0] a[1] prints "xy".
TEST(BuiltinsRegex, SubGsub) {
  // Each row gives a name, the program, its standard input, the expected standard output, the
  // expected standard error and the expected exit status. In no_match_still_assigns the number 10
  // comes back as the string "10", so n < 9 compares text; "10" sorts before "9", and it prints 1.
  const Case cases[] = {
      {"record_sub", "{ n = sub(/a/, \"b\"); print n, $0 }", "aaa\n", "1 baa\n", "", 0},
      {"record_gsub", "{ n = gsub(/a/, \"b\"); print n, $0 }", "aaa\n", "3 bbb\n", "", 0},
      {"record_resplit", "{ gsub(/,/, \" \"); print NF, $2 }", "a,b,c\n", "3 b\n", "", 0},
      {"field_rebuilds_record", "BEGIN { OFS = \"-\" } { sub(/b/, \"B\", $2); print; print NF }", "a b  c\n",
       "a-B-c\n3\n", "", 0},
      {"empty_matches", R"(BEGIN { s = "abc"; n = gsub(/x*/, "-", s); t = ""; m = gsub(/x*/, "-", t); print n, s, m, t })",
       "", "3 -a-b-c 1 -\n", "", 0},
      {"ampersand", R"(BEGIN { s = "foo"; gsub(/o/, "[&]", s); t = "foo"; gsub(/o/, "\\&", t); print s, t })", "",
       "f[o][o] f&&\n", "", 0},
      {"groups", R"(BEGIN { s = "abc"; sub(/(a)(b)/, "\\2\\1", s); print s })", "", "bac\n", "", 0},
      {"no_match_still_assigns", R"(BEGIN { n = 10; r = sub(/x/, "y", n); print r, n, (n < 9) })", "", "0 10 1\n", "",
       0},
      {"target_evaluated_twice", R"(BEGIN { i = 0; a[0] = "x"; a[1] = "x"; sub(/x/, "y", a[i++]); print i, a[0] a[1] })",
       "", "2 xy\n", "", 0},
      {"dynamic_pattern", R"(BEGIN { s = "a.b.c"; p = "."; n = gsub(p, "-", s); print n, s; t = "a.b"; gsub("\\.", "", t); print t })",
       "", "5 -----\nab\n", "", 0},
      {"numeric_replacement", R"(BEGIN { s = "a1a"; gsub(/a/, 7, s); x[5] = "q"; gsub(/q/, 1.5, x[2 + 3]); print s, x[5] })",
       "", "717 1.5\n", "", 0},
      {"first_only", R"(BEGIN { s = "aXbXc"; print sub(/X/, "-", s), s })", "", "1 a-bXc\n", "", 0},
      {"element_target", R"(BEGIN { a["k"] = "hello"; gsub(/l/, "L", a["k"]); print a["k"] })", "", "heLLo\n", "", 0},
      {"parameter_target", R"(function f(p) { gsub(/o/, "0", p); return p } BEGIN { x = "foo"; print f(x), x })", "",
       "f00 foo\n", "", 0},
      {"not_assignable", R"(BEGIN { sub(/a/, "b", "text") })", "", "",
       "vawk: line 1 (BEGIN): lvalue required in assignment\n", 1},
      {"bad_dynamic_pattern", R"(BEGIN { s = "x"; sub("(", "y", s) })", "", "",
       "vawk: line 1 (BEGIN): /(/: ( ) or \\( \\) inbalance\n", 1},
  };
  // Every row goes through the same check, so a new case needs only a row in the array.
  for (const auto& c : cases) e2e::check(c);
}

// split() with a regular-expression separator: separators at the ends,
// runs, the empty text, and a separator of its own alternating with FS.
TEST(BuiltinsRegex, SplitRegexSeparator) {
  // Prints a[1] to a[n], each in brackets, then an empty string and n. OFS therefore puts one
  // blank before the count, as in "[1][2][3][] 4".
  const char* const show = R"(for (i = 1; i <= n; i++) printf "[%s]", a[i]; print "", n)";
  // A one-byte class with separators at both ends: "/a b//c " splits into "", a, b, "", c and "",
  // six fields, the first and last empty.
  const std::string ends = std::string(R"(BEGIN { n = split("/a b//c ", a, /[ \/]/); )") + show + " }";
  // With + a run of separators counts once, so "  a//b  " gives "", a, b and "", four fields.
  const std::string runs = std::string(R"(BEGIN { n = split("  a//b  ", a, /[ \/]+/); )") + show + " }";
  const std::string general = std::string(R"(BEGIN { n = split("1ab2cd3ab", a, /ab|cd/); )") + show + " }";
  // In separator_and_fs_take_turns the record "p::q" splits on /:/ into p, "" and q, three
  // elements, while FS [:]+ gives two fields. The empty a[2] shows as two blanks in a row.
  const Case cases[] = {
      {"class_at_ends", ends.c_str(), "", "[][a][b][][c][] 6\n", "", 0},
      {"class_run_at_ends", runs.c_str(), "", "[][a][b][] 4\n", "", 0},
      {"general_regex", general.c_str(), "", "[1][2][3][] 4\n", "", 0},
      {"empty_text", R"(BEGIN { n = split("", a, /[ ]/); print n, length(a) })", "", "0 0\n", "", 0},
      {"separator_and_fs_take_turns",
       R"(BEGIN { FS = "[:]+" } { n = split($0, a, /[,]/); m = split($0, b, /:/); print n, m, NF, $2, a[2], b[3] })",
       "p:q,r:s\np::q\n", "2 3 3 q,r r:s s\n1 3 2 q  q\n", "", 0},
      {"dynamic_separator", R"({ n = split($2, a, $1); print n, a[2] })", "[.] x.y\n,, a,,b\n", "2 y\n2 b\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// sub and gsub on the record: a pattern that matches nowhere still
// assigns (the record is split again with the FS of the moment), long
// records, anchors and runs of a byte class.
TEST(BuiltinsRegex, SubGsubRecord) {
  // 3000 bytes of a, then " b": a length of 3002 and two fields, and 3003 once gsub turns b into
  // yy.
  const std::string longrec = std::string(3000, 'a') + " b\n";
  // In no_match_resplits_with_current_fs, $3 = "x" rebuilds the record as "a,b c x". sub finds no
  // z yet still assigns $0, which is split again with the new FS ",", leaving two fields with $1
  // "a".
  const Case cases[] = {
      {"no_match_resplits_with_current_fs", R"({ $3 = "x"; FS = ","; n = sub(/z/, ""); print n, NF, $1 })", "a,b c\n",
       "0 2 a\n", "", 0},
      {"no_match_long_record", R"({ n = gsub(/z/, "y"); print n, length($0), NF })", longrec.c_str(), "0 3002 2\n", "",
       0},
      {"match_long_record", R"({ n = gsub(/b/, "yy"); print n, length($0), NF, $2 })", longrec.c_str(),
       "1 3003 2 yy\n", "", 0},
      {"class_runs_at_ends", R"({ n = gsub(/[0-9]+/, "#"); print n, $0, NF })", "12a3b 45\n", "3 #a#b # 2\n", "", 0},
      {"leading_blanks", R"({ n = sub(/^ +/, ""); print n, "[" $0 "]", NF })", "   x  y\nz \n", "1 [x  y] 2\n0 [z ] 1\n",
       "", 0},
      {"trailing_blanks", R"({ gsub(/ +$/, ""); print "[" $0 "]" })", "x   \n", "[x]\n", "", 0},
      {"empty_matches_on_record", R"({ gsub(/x*/, "-"); print })", "abc\n", "-a-b-c\n", "", 0},
      {"no_match_number_becomes_string", R"(BEGIN { x = 5; n = gsub(/[a-z]+/, "", x); print n, (x < 10) })", "",
       "0 0\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// first_alternative expects the leftmost match, taking the first alternative that fits rather than
// the longest: /a|ab/ sets RLENGTH 1 and /ab|a/ sets 2. A failed match leaves RSTART and RLENGTH
// both 0. In integers RSTART 2 divides to 1, and RLENGTH "" prints as 2.
TEST(BuiltinsRegex, Match) {
  const Case cases[] = {
      {"found", R"(BEGIN { print match("foobar", /o+/), RSTART, RLENGTH })", "", "2 2 2\n", "", 0},
      {"not_found", R"(BEGIN { print match("abc", /x/), RSTART, RLENGTH })", "", "0 0 0\n", "", 0},
      {"empty_match", R"(BEGIN { print match("abc", /b*/), RSTART, RLENGTH })", "", "1 1 0\n", "", 0},
      {"first_alternative", R"(BEGIN { print match("abc", /a|ab/), RLENGTH, match("abc", /ab|a/), RLENGTH })", "",
       "1 1 1 2\n", "", 0},
      {"number_text_survives", R"(BEGIN { print match(12345, 3), RLENGTH })", "", "3 1\n", "", 0},
      {"untouched_before", R"(BEGIN { print "[" RSTART "]"; match("x", /x/); print RSTART, RLENGTH })", "",
       "[]\n1 1\n", "", 0},
      {"integers", R"(BEGIN { match("aXXb", /X+/); print RSTART / 2, RLENGTH "" })", "", "1 2\n", "", 0},
      {"dynamic", R"({ if (match($2, $1)) print RSTART, RLENGTH })", "b abc\n", "2 1\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

}  // namespace
