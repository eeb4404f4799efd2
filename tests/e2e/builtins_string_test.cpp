// String built-ins end to end: index, length, substr, split, toupper,
// tolower, ord, asort and close.
#include <gtest/gtest.h>

#include "tests/e2e/harness.h"

using e2e::Case;

namespace {

// later_argument_changes_first expects 2, the place of "y" in "xyz": the first argument's value is
// taken before the second argument reassigns s, and reading s afterwards would give 1.
// numbers_keep_own_text searches the number's text, so 0.5 becomes "0.5" and 5 sits at position 3.
TEST(BuiltinsString, Index) {
  const Case cases[] = {
      {"table",
       R"(BEGIN { print index("abc", ""), index("", ""), index("", "a"), index("abcabc", "ca"), index("abc", "abcd"), index("abc", "c") })",
       "", "1 1 0 3 0 3\n", "", 0},
      {"numbers_keep_own_text", R"(BEGIN { print index(12345, 3), index(123, 123), index(0.5, 5) })", "", "3 1 3\n",
       "", 0},
      {"later_argument_changes_first", R"(BEGIN { s = "xyz"; print index(s, (s = "y")) })", "", "2\n", "", 0},
      {"fields", "{ print index($0, $2) }", "ab cd\n", "4\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// Numbers are measured by their text: 1/4 is "0.25", four bytes, and -7 is two. In convfmt,
// CONVFMT "%.3f" turns 0.1 into "0.100", five bytes.
TEST(BuiltinsString, Length) {
  const Case cases[] = {
      {"record", "{ print length(), length }", "hello\n\nab c\n", "5 5\n0 0\n4 4\n", "", 0},
      {"values", R"(BEGIN { print length(12345), length(0.1), length(""), length(1/4), length(-7) })", "",
       "5 3 0 4 2\n", "", 0},
      {"convfmt", R"(BEGIN { CONVFMT = "%.3f"; print length(0.1) })", "", "5\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// substr(s, 1.9, 2.9) expects "he", as if the start were 1 and the count 2. A start below one
// keeps the whole count from position 1: substr(s, -1, 3) is "hel", not "h". A negative count
// takes the rest, a zero count takes nothing, and starts of 65536 and 65538 give empty text.
TEST(BuiltinsString, Substr) {
  // long_text_rest appends 2000 bytes twenty times to reach exactly 40000, so the rest after the
  // first byte is 39999.
  const Case cases[] = {
      {"table",
       R"(BEGIN { s = "hello"; printf "[%s][%s][%s][%s][%s]\n", substr(s, 2), substr(s, 2, 3), substr(s, 0), substr(s, 10), substr(s, 1.9, 2.9) })",
       "", "[ello][ell][hello][][he]\n", "", 0},
      {"start_below_one_keeps_count",
       R"(BEGIN { s = "hello"; printf "[%s][%s][%s]\n", substr(s, 0, 2), substr(s, -1, 3), substr(s, -100, 2) })",
       "", "[he][hel][he]\n", "", 0},
      {"negative_or_zero_count",
       R"(BEGIN { s = "hello"; printf "[%s][%s][%s]\n", substr(s, 2, -1), substr(s, 3, 0), substr(s, 5, 100) })", "",
       "[ello][][o]\n", "", 0},
      {"start_past_the_text", R"(BEGIN { printf "[%s][%s][%s]\n", substr("hello", 6), substr("hello", 65538, 2), substr("hello", 65536) })", "",
       "[][][]\n", "", 0},
      {"number_subject", R"(BEGIN { print substr(123456, 2, 3), substr(3.14159, 1, 4) })", "", "234 3.14\n", "", 0},
      {"result_is_plain_string", R"(BEGIN { x = substr("10", 1); print (x < 9) })", "", "1\n", "", 0},
      {"long_text_rest", R"(BEGIN { s = sprintf("%2000s", "x"); while (length(t) < 40000) t = t s; print length(substr(t, 2)) })",
       "", "39999\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// A record's text ends at its first NUL byte for substr, also after the
// record changed: a new record, an assignment to $0 or a field, getline.
TEST(BuiltinsString, SubstrOfRecordEndsAtNul) {
  // The length argument keeps the embedded NUL bytes, which a plain C string would cut off: the
  // records are "ab\0cd", "xyz" and "q\0r", fourteen bytes in all.
  const std::string input("ab\0cd\nxyz\nq\0r\n", 14);
  // Record 1, "ab\0cd", reads as "ab": substr($0, 1, 5) is "ab" and substr($0, 4, 1) is empty.
  // After $0 = "hello" and $2 = "w" the record is "hello w". Record 2 reads "xyz", then getline
  // brings "q\0r", whose text past position 1 is empty.
  const char* program =
      R"(NR == 1 { printf "[%s][%s][%s]", substr($0, 1, 5), substr($0, 2), substr($0, 4, 1)
                 $0 = "hello"; printf "[%s]", substr($0, 4)
                 $2 = "w"; printf "[%s]\n", substr($0, 1, 7) }
         NR == 2 { printf "[%s][%s]", substr($0, 3), substr($0, 3, 1); getline; printf "[%s][%s]\n", substr($0, 1), substr($0, 3) })";
  e2e::Result r = e2e::awk(program, input);
  EXPECT_EQ(r.out, "[ab][b][][lo][hello w]\n[z][z][q][]\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// c = substr($0, i, 1) into a variable that already holds a text: every
// position from before the record to past its end, a record with a NUL,
// a variable that held a longer text, and a special variable (FS) as the
// target.
TEST(BuiltinsString, SubstrByteOfRecordIntoVariable) {
  const std::string input("abc\nx\0y\n", 8);
  // For "abc", i runs from -1 to 5. Positions -1 and 0 both give "a", as position 1 does, and 4
  // and 5 give empty text. j of 2.5 picks "b". That c compares as text against 1, so c < 1 is 0;
  // the empty c of the second record gives 1 and length 0.
  const char* program =
      R"({ c = "long text"; out = ""
         for (i = -1; i <= length($0) + 2; i++) { c = substr($0, i, 1); out = out "[" c "]" }
         j = 2.5; c = substr($0, j, 1); out = out "<" c ">"
         FS = "z"; FS = substr($0, 1, 1); print out, FS, (c < 1), length(c) })";
  e2e::Result r = e2e::awk(program, input);
  // The five brackets on the second line show that length($0) is 1 for "x\0y", since the loop runs
  // i from -1 to 3.
  EXPECT_EQ(r.out, "[a][a][a][b][c][][]<b> a 0 1\n[x][x][x][][]<> x 1 0\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// In record_replaced_by_separator the third argument sets $0 to "p:q:r" and yields ":", yet the
// old text "a-b c" is split and gives one element. The plain split then applies FS " " to the new
// record, also one element. The three blanks before NF are OFS, FS and OFS.
TEST(BuiltinsString, Split) {
  // parameter_not_emptied expects an array passed as a parameter to keep elements 3 to 5 after
  // split writes two: five elements, with a[3] still 3. elements_classified shows that split's
  // pieces compare as numbers when they look like numbers, so "10" is above "9", and as text
  // otherwise.
  const Case cases[] = {
      {"default_fs", R"(BEGIN { n = split("  a b  c ", x); print n, x[1], x[2], x[3] })", "", "3 a b c\n", "", 0},
      {"single_char", R"(BEGIN { n = split(":a::", x, ":"); print n, "[" x[1] "][" x[2] "][" x[3] "][" x[4] "]" })",
       "", "4 [][a][][]\n", "", 0},
      {"regex_sep", R"(BEGIN { n = split("a1b22c", x, "[0-9]+"); print n, x[1], x[2], x[3] })", "", "3 a b c\n", "",
       0},
      {"empty_text", R"(BEGIN { x[7] = 1; n = split("", x); c = 0; for (k in x) c++; print n, c })", "", "0 0\n", "",
       0},
      {"fs_restored",
       "BEGIN { FS = \",\" } { n = split(\"a:b:c\", arr, \":\"); print n, arr[3], $2, FS }", "1,2\n3,4\n",
       "3 c 2 ,\n3 c 4 ,\n", "", 0},
      // The record split by a separator whose evaluation replaces it: the
      // old text is split. Then FS governs the next split and the fields.
      {"record_replaced_by_separator",
       R"({ n = split($0, a, ($0 = "p:q:r") ? ":" : "-"); m = split($0, b); k = split($0, c, /[:]+/); print n, a[1], m, b[1], k, c[3], $1, FS, NF })",
       "a-b c\n", "1 a-b c 1 p:q:r 3 r p:q:r   1\n", "", 0},
      {"regex_separator_then_fields",
       R"(BEGIN { FS = "," } { n = split($0, a, / +/); print n, a[2], $2, NF }  END { print FS })",
       "x  y,z\nu v,w\n", "2 y,z z 2\n2 v,w w 2\n,\n", "", 0},
      {"uses_current_fs", "BEGIN { FS = \";\" } { n = split($0, a); print n, a[2] }", "x;y;z\n", "3 y\n", "", 0},
      {"old_elements_removed",
       R"(BEGIN { for (i = 1; i <= 5; i++) a[i] = i; n = split("x y", a); c = 0; for (k in a) c++; print n, c, a[1], a[2], (3 in a) })",
       "", "2 2 x y 0\n", "", 0},
      {"parameter_not_emptied",
       R"(function f(p) { return split("x y", p) } BEGIN { for (i = 1; i <= 5; i++) a[i] = i; print f(a); c = 0; for (k in a) c++; print c, a[1], a[2], a[3], a[5] })",
       "", "2\n5 x y 3 5\n", "", 0},
      {"untouched_parameter_becomes_array",
       R"(function f(p) { n = split("u v", p); return p[2] } BEGIN { print f(q), q[1] })", "", "v u\n", "", 0},
      {"local_arrays_by_call_depth",
       R"(function r(d,   loc, s) { split("a" d " b" d, loc); if (d < 2) s = r(d + 1); return loc[1] loc[2] s } BEGIN { print r(0) })",
       "", "a0b0a1b1a2b2\n", "", 0},
      {"empty_text_leaves_variable_untouched", R"(BEGIN { n = split("", u); print n, "[" u "]", length(u) })", "", "0 [] 0\n", "", 0},
      {"element_of_same_array", R"(BEGIN { arr[1] = "p q r"; arr[2] = "gone"; n = split(arr[1], arr); print n, arr[1], arr[3], (4 in arr) })",
       "", "3 p r 0\n", "", 0},
      {"for_in_newest_first", R"(BEGIN { split("a b c", x); for (k in x) printf "%s%s", k, x[k]; print "" })", "",
       "3c2b1a\n", "", 0},
      {"elements_classified", R"(BEGIN { split("10 9 abc", x); print (x[1] > x[2]), (x[3] > x[1]) })", "", "1 1\n", "",
       0},
      {"not_an_array", R"({ n = split("a b", s) })", "r\n", "",
       "vawk: line 1 (NR=1): second parameter to \"split\" must be an array\n", 1, {"s=1", "-"}},
      {"empty_match_separator", R"(BEGIN { n = split("abc", x, "x*") })", "", "",
       "vawk: line 1 (BEGIN): Too many fields (LIMIT: 1024)\n", 1},
      {"bad_regex_separator", R"(BEGIN { n = split("abc", x, "a(") })", "", "",
       "vawk: line 1 (BEGIN): syntax error \"( ) or \\( \\) inbalance\" in /a(/\n", 1},
  };
  for (const auto& c : cases) e2e::check(c);
}

// An array that holds what an earlier split left keeps its elements; the
// result must be the same as emptying it and making the elements anew.
TEST(BuiltinsString, SplitIntoEarlierSplit) {
  // The helper show prints each key=value in for-in order and then length(a), which every expected
  // line shows as 0. fewer_fields expects keys 3 and 4 gone, just as if x had been emptied first.
  // inside_for_in_over_it prints only "2 y": the walk starts at the newest key, 2, and stops once
  // split refills f.
  const Case cases[] = {
      {"fewer_fields", R"(function show(a,   k) { for (k in a) printf "%s=%s ", k, a[k]; print length(a) } BEGIN { split("a b c d", x); n = split("p q", x); show(x); print n, (3 in x), (4 in x) })",
       "", "2=q 1=p 0\n2 0 0\n", "", 0},
      {"more_fields", R"(function show(a,   k) { for (k in a) printf "%s=%s ", k, a[k]; print length(a) } BEGIN { split("a b", x); split("p q r s", x); show(x) })", "",
       "4=s 3=r 2=q 1=p 0\n", "", 0},
      {"no_fields", R"(function show(a,   k) { for (k in a) printf "%s=%s ", k, a[k]; print length(a) } BEGIN { split("a b", x); n = split("", x); show(x); print n })", "",
       "0\n0\n", "", 0},
      {"values_classified_again", R"(BEGIN { split("a b", x); split("10 9", x); print (x[1] > x[2]); split("b a", x); print (x[1] > x[2]) })",
       "", "1\n1\n", "", 0},
      {"numbers_in_the_elements", R"(function show(a,   k) { for (k in a) printf "%s=%s ", k, a[k]; print length(a) } BEGIN { split("a b", x); x[1] = 5; x[2] += 1.5; split("p q r", x); show(x) })",
       "", "3=r 2=q 1=p 0\n", "", 0},
      {"long_texts_then_short", R"(BEGIN { split("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa:b", x, ":"); split("c:dddddddddddddddddddddddddddddddd", x, ":"); print x[1], x[2], length(x[1]) })",
       "", "c dddddddddddddddddddddddddddddddd 1\n", "", 0},
      {"keys_made_in_another_order", R"(function show(a,   k) { for (k in a) printf "%s=%s ", k, a[k]; print length(a) } BEGIN { x[2] = "b"; x[1] = "a"; split("p q", x); show(x) })", "",
       "2=q 1=p 0\n", "", 0},
      {"other_keys_present", R"(function show(a,   k) { for (k in a) printf "%s=%s ", k, a[k]; print length(a) } BEGIN { split("a b", x); x["k"] = 1; split("p", x); show(x) })", "",
       "1=p 0\n", "", 0},
      {"per_record", R"({ n = split($0, f, "/"); printf "%d:", n; for (k in f) printf " %s", f[k]; print "" })",
       "a/b/c\nd\n/e/\n", "3: c b a\n1: d\n3:  e \n", "", 0},
      // Splitting the array a for-in loop walks ends the loop, as emptying it does.
      {"inside_for_in_over_it", R"(BEGIN { split("7 b", f); for (k in f) { n = split("x y z", f); print k, f[k] } })", "",
       "2 y\n", "", 0},
      {"inside_for_in_over_another", R"(BEGIN { split("7 b", g); for (k in g) { split(g[k] " " k, f); print k, f[1], f[2] } })",
       "", "2 b 2\n1 7 1\n", "", 0},
      // The target of a compound assignment is read before its right side.
      {"compound_target_split_away", R"({ split("a/b", f, "/"); f[1] += split($0, f, "/"); print f[1], f[3] })", "x/y/z\n",
       "x z\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// The symbol table's walk order is observable through SYMTAB: elements kept
// by a split stand where elements made anew would. "f]12", "f]21" and
// "g]02" share a bucket; g's element is made between the two splits.
TEST(BuiltinsString, SplitIntoEarlierSplitKeepsTableOrder) {
  // s gets a blank before each of 1 to 25, so each split of s makes twenty-five elements.
  const std::string fill = R"(s = ""; for (i = 1; i <= 25; i++) s = s " " i; )";
  // Walks SYMTAB and prints only the keys that begin with f] or g], which are the elements of f
  // and g.
  const std::string walk = R"(for (k in SYMTAB) if (k ~ /^[fg]\]/) printf "%s ", k; print "")";
  // kept splits into f twice and makes g["02"] between the two splits. fresh empties f with delete
  // before the second split, so a matching walk order shows that keeping the old elements changes
  // nothing visible.
  const std::string kept = "BEGIN { " + fill + R"(split(s, f); g["02"] = 1; split(s, f); )" + walk + " }";
  const std::string fresh = "BEGIN { " + fill + R"(split(s, f); g["02"] = 1; delete f; split(s, f); )" + walk + " }";
  e2e::Result a = e2e::awk(kept, "", {});
  e2e::Result b = e2e::awk(fresh, "", {});
  EXPECT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  // In the shared bucket the newest element comes first, g's last.
  const std::string& out = a.out;
  // ASSERT first: if "f]21 " were missing, find would return npos and the two order checks below
  // would compare nonsense.
  ASSERT_NE(out.find("f]21 "), std::string::npos) << out;
  EXPECT_LT(out.find("f]21 "), out.find("f]12 ")) << out;
  EXPECT_LT(out.find("f]12 "), out.find("g]02 ")) << out;
}

// result_not_numeric expects toupper("10") to compare as text, with "10" before "9". In
// every_byte_every_offset s holds bytes 1 to 255 twice, 510 in all. Starting at offsets 1 to 9
// covers each alignment within an eight-byte word, and bytes 97 to 122 map to A to Z.
TEST(BuiltinsString, CaseMapping) {
  const Case cases[] = {
      {"ascii", R"(BEGIN { print toupper("abc Mixed 123"), tolower("ABC Mixed 123") })", "",
       "ABC MIXED 123 abc mixed 123\n", "", 0},
      {"record_default", "{ print toupper(); print tolower() }", "Hello World\n", "HELLO WORLD\nhello world\n", "", 0},
      {"number", R"(BEGIN { print toupper(1e6) })", "", "1E+06\n", "", 0},
      // 0x81/0x9A and 0x84/0x8E are partners; 0x83 has none; 0xB0 is no letter.
      {"code_page_437", "{ print toupper($0); print tolower($0) }", "\x81\x9a\x83\x84\x8e\xb0z\n",
       "\x9a\x9a\x83\x8e\x8e\xb0Z\n\x81\x81\x83\x84\x84\xb0z\n", "", 0},
      {"result_not_numeric", R"(BEGIN { x = toupper("10"); print (x < 9) })", "", "1\n", "", 0},
      // Long texts are mapped eight bytes at a time where they hold ASCII
      // only: the bytes around the letters stay as they are.
      {"ascii_edges", R"(BEGIN { s = "`abcdefghijklmnopqrstuvwxyz{@ABCDEFGHIJKLMNOPQRSTUVWXYZ[ 09_~"; print toupper(s); print tolower(s) })",
       "", "`ABCDEFGHIJKLMNOPQRSTUVWXYZ{@ABCDEFGHIJKLMNOPQRSTUVWXYZ[ 09_~\n`abcdefghijklmnopqrstuvwxyz{@abcdefghijklmnopqrstuvwxyz[ 09_~\n",
       "", 0},
      // Every byte at every offset in the word: the whole text maps like
      // its characters one by one.
      {"every_byte_every_offset",
       R"(BEGIN { for (i = 1; i < 256; i++) s = s sprintf("%c", i); s = s s; bad = 0
                  for (k = 1; k <= 9; k++) { t = substr(s, k); u = ""; l = ""
                    for (i = 1; i <= length(t); i++) { c = substr(t, i, 1); u = u toupper(c); l = l tolower(c) }
                    if (toupper(t) != u || tolower(t) != l || length(u) != length(t)) bad++ }
                  print length(s), bad, toupper(substr(s, 97, 26)) })",
       "", "510 0 ABCDEFGHIJKLMNOPQRSTUVWXYZ\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// ord gives the first byte as a signed byte: 0xE9 is 233, and 233 - 256 = -23. ord(7) reads the
// text "7" and gives 55, and ord("") gives 0.
TEST(BuiltinsString, Ord) {
  const Case cases[] = {
      {"table", R"(BEGIN { print ord(""), ord("A"), ord("abc"), ord(7) })", "", "0 65 97 55\n", "", 0},
      {"high_bytes_signed", "{ print ord($1), ord($2), ord($3) }", "\xe9 \x80 \xff\n", "-23 -128 -1\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

TEST(BuiltinsString, Asort) {
  // Compares the values under two keys by subtraction and counts its calls in the global calls.
  const char* cmp = "function cmp(a, k1, k2) { calls++; return a[k1] - a[k2] } ";
  const char* first = "function cmp(a, k1, k2) { calls++; return ord(a[k1]) - ord(a[k2]) } ";
  // Values 1, 2, 3 and 10 sit under y, z, x and w, and the walk after asort visits the keys in
  // that order. That is numeric order, since 10 - 3 is positive.
  const std::string byvalue = std::string(cmp) +
                              R"(BEGIN { a["x"] = 3; a["y"] = 1; a["z"] = 2; a["w"] = 10; asort(a, "cmp"); for (k in a) printf "%s ", k; print "" })";
  // Equal keys show the exact gap sequence: the sort is not stable.
  const std::string ties = std::string(first) +
                           R"(BEGIN { a["k1"] = "b1"; a["k2"] = "a1"; a["k3"] = "b2"; a["k4"] = "a2"; a["k5"] = "b3"; a["k6"] = "a3"; a["k7"] = "c1"; asort(a, "cmp"); for (k in a) printf "%s ", k; print calls })";
  // a[3], added after the sort, is walked first, ahead of the sorted 2 and 1.
  const std::string later = std::string(cmp) +
                            R"(BEGIN { a[1] = 2; a[2] = 1; asort(a, "cmp"); a[3] = 0; for (k in a) printf "%s ", k; print "" })";
  // f is called with no argument, so t is a local array sorted in place: the values 0, 1 and 2 sit
  // under r, q and p.
  const std::string local = std::string(cmp) +
                            R"(function f(t) { t["q"] = 1; t["p"] = 2; t["r"] = 0; asort(t, "cmp"); s = ""; for (k in t) s = s k; return s } BEGIN { print f() })";
  const std::string param = std::string(cmp) +
                            R"(function g(arr) { asort(arr, "cmp") } BEGIN { b["m"] = 5; b["n"] = 4; g(b); for (k in b) printf "%s", k; print "" })";
  // The comparison deletes "b" and adds "new" while the sort runs, and the walk afterwards shows
  // new, a and c.
  const std::string deleting =
      R"(function del(a, k1, k2) { delete a["b"]; a["new"] = 1; return k1 > k2 } BEGIN { a["a"]; a["b"]; a["c"]; asort(a, "del"); for (k in a) printf "%s ", k; print "" })";
  // An emptied array is sorted without a single call of cmp, so calls + 0 prints 0.
  const std::string empty = std::string(cmp) +
                            R"(BEGIN { e["z"]; delete e; asort(e, "cmp"); n = 0; for (k in e) n++; print calls + 0, n })";
  // asort gives no value: x prints empty yet equals 0.
  const std::string novalue =
      std::string(cmp) + R"(BEGIN { a[1]; x = asort(a, "cmp"); print "[" x "]", (x == 0) })";
  const Case cases[] = {
      {"by_value", byvalue.c_str(), "", "y z x w \n", "", 0},
      {"shell_sort_ties", ties.c_str(), "", "k4 k6 k2 k1 k3 k5 k7 11\n", "", 0},
      {"new_elements_at_head", later.c_str(), "", "3 2 1 \n", "", 0},
      {"local_array", local.c_str(), "", "rqp\n", "", 0},
      {"parameter_array", param.c_str(), "", "nm\n", "", 0},
      {"comparison_changes_array", deleting.c_str(), "", "new a c \n", "", 0},
      {"empty_array", empty.c_str(), "", "0 0\n", "", 0},
      {"no_value", novalue.c_str(), "", "[] 1\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

TEST(BuiltinsString, AsortErrors) {
  // Both lookup errors end in an extra blank line, so the expected text holds two newlines.
  const Case cases[] = {
      {"no_such_function", R"(BEGIN { a[1]; asort(a, "nosuch") })", "", "",
       "vawk: line 1 (BEGIN): asort: nosuch is not a function\n\n", 1},
      {"variable_not_function", R"(BEGIN { a[1]; v = 1; asort(a, "v") })", "", "",
       "vawk: line 1 (BEGIN): asort: v is not a function\n\n", 1},
      {"not_array", R"(function cmp(a, b, c) { return 0 } BEGIN { asort(5, "cmp") })", "", "",
       "vawk: line 1 (BEGIN): asort function requires an array\n", 1},
  };
  for (const auto& c : cases) e2e::check(c);
}

// close gives 1 for a name never opened or already closed. It gives 0 for an open file, whether
// that file was written with > or read with getline.
TEST(BuiltinsString, Close) {
  // The output file lives under a fresh temporary directory, which is removed once the cases have
  // run.
  std::string dir = e2e::tempdir();
  // The file is written with "x" and closed twice, then written afresh with "y". Since > after a
  // close starts the file over, only y is read back. It is closed, then read and closed.
  std::string prog = "BEGIN { f = \"" + dir + "/out\"; print close(\"never-opened\"); print \"x\" > f; print close(f); print close(f); print \"y\" > f; close(f); while ((getline line < f) > 0) print \"read \" line; print close(f) }";
  const Case cases[] = {
      {"results", prog.c_str(), "", "1\n0\n1\nread y\n0\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
  e2e::removetree(dir);
}

}  // namespace
