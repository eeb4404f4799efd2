// Differential runs: a corpus of AWK programs (the first chapters of the
// classic AWK book, and one program per language feature) run by vawk and by
// gawk over the same input. Outputs and exit statuses must match, except for
// the programs listed with a reason: there the runtime's own semantics differ
// from gawk's, and such a row fails if the outputs ever agree, so that the
// list stays true. A second set of everyday programs runs over the real TeX
// logs of the fixtures. Skipped when vawk is not built or gawk is not
// installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/compiler/process_util.h"

namespace {

namespace fs = std::filesystem;

// One program of a table, passed as the only operand in the corpus test and followed by the input
// file in the log test.
struct Program {
  const char* text;
  // Non-null marks a row that must differ from gawk. The text is printed if that row ever agrees.
  const char* difference = nullptr;  // why the runtime differs from gawk here
};

// The employee file of the book's first chapter: name, pay rate, hours.
const char* const EMPLOYEES =
    "Beth\t4.00\t0\nDan\t3.75\t0\nKathy\t4.00\t10\nMark\t5.00\t20\nMary\t5.50\t22\nSusie\t4.25\t18\n";

// clang-format off
const Program corpus[] = {
    {R"awk(BEGIN { x = -3; y = -x; print x, y, -2^2, 2^-1, 2^3^2 })awk"},
    {R"awk(BEGIN { print 1 " " -1 })awk"},
    {R"awk(BEGIN { a["x"]=1; a["y"]=2; n=0; for (k in a) n++; print n, ("x" in a), ("z" in a) })awk"},
    {R"awk(BEGIN { a[1,2]=3; if ((1,2) in a) print "yes"; for (k in a) { split(k, p, SUBSEP); print p[1], p[2] } })awk"},
    {R"awk(BEGIN { s = "hello world"; n = split(s, w, / /); print n, w[1], w[2] })awk"},
    {R"awk(BEGIN { s = "a:b:c"; n = split(s, w, /:/); print n, w[3] })awk"},
    {R"awk(BEGIN { x = 5; x += 2; x -= 1; x *= 3; x /= 2; x %= 4; print x; x ^= 2; print x })awk"},
    {R"awk(BEGIN { i = 0; while (i < 3) { i++; if (i == 2) continue; print i }; do { i-- } while (i > 0); print i })awk"},
    {R"awk(BEGIN { for (i = 0; i < 3; i++) printf "%d,", i; print "" })awk"},
    {R"awk(BEGIN { for (;;) { n++; if (n > 4) break }; print n })awk"},
    {R"awk(function f(a, b) { return a + b } BEGIN { print f(1, 2) })awk"},
    {R"awk(function fact(n) { return n <= 1 ? 1 : n * fact(n - 1) } BEGIN { print fact(10) })awk"},
    {R"awk(BEGIN { print length("abc"), substr("hello", 2, 3), index("hello", "ll"), toupper("abc") })awk"},
    {R"awk(BEGIN { s = "aaa"; print gsub(/a/, "b", s), s; t = "xay"; sub(/a/, "[&]", t); print t })awk"},
    {R"awk(BEGIN { print match("foobar", /ob/), RSTART, RLENGTH })awk"},
    {R"awk(BEGIN { printf("%s-%d\n", "x", 42) })awk"},
    {R"awk(BEGIN { printf "%5.2f|\n", 3.14159 })awk"},
    {R"awk(BEGIN { x = 1; x++; ++x; print x--, x, --x })awk"},
    {R"awk(BEGIN { print !0, !1, !"", !"a" })awk"},
    {R"awk(BEGIN { print 1 < 2, 2 < 1, "a" < "b", 1 == 1.0 })awk"},
    {R"awk(BEGIN { print (1 ? "t" : "f"), (0 ? "t" : "f") })awk"},
    {R"awk(BEGIN { print 7 % 3, -7 % 3, 10 / 4 })awk"},
    {R"awk(BEGIN { "echo hi" | getline x; print x; close("echo hi") })awk"},
    {R"awk(BEGIN { while (("printf \"a\\nb\\n\"" | getline line) > 0) n++; print n })awk"},
    {R"awk(BEGIN { print "abc" ~ /b/, "abc" ~ "^a", "abc" !~ /z/ })awk"},
    {R"awk(BEGIN { print 1e3, 1.5e-1, .5, 0.1 + 0.2 })awk"},
    {R"awk(BEGIN { print length() })awk"},
    {R"awk(BEGIN { x = "A"; print x "" 1 })awk"},
    {R"awk(BEGIN { a = "x"; b = a a a; print b })awk"},
    {R"awk(BEGIN { print substr("hello", 2) })awk"},
    {R"awk(BEGIN { CONVFMT = "%.2g"; x = 3.14159; y = x ""; print y })awk"},
    {R"awk(BEGIN { OFS = "-"; $0 = "a b c"; $1 = $1; print })awk"},
    {R"awk(BEGIN { $0 = "a b c"; print NF; NF = 2; print $0 })awk",
     "assigning NF changes only the variable; $0 keeps its fields"},
    {R"awk(BEGIN { print 2147483647 + 1, -2147483648 })awk",
     "integers are 32-bit: 2147483647 + 1 is a real and prints through OFMT"},
    {R"awk(BEGIN { print 1/3 })awk"},
    {R"awk(BEGIN { if (!(3 in a)) print "no"; if (a[3] == "") print "empty"; if (3 in a) print "now" })awk"},
    {R"awk(BEGIN { n = split("a b c", arr); delete arr[2]; for (i = 1; i <= n; i++) print i, (i in arr); delete arr; print length(arr) })awk"},
    {R"awk(BEGIN { printf "%c%c\n", 65, "BC" })awk"},
    {R"awk(BEGIN { x["a"]; if ("a" in x) print "in" })awk"},
    {R"awk(BEGIN { print -"3", +"4x" })awk"},
    {R"awk(BEGIN { print 1==1 ? "y" : "n" })awk"},
    {R"awk(BEGIN { a = 1; b = 2; print a" "b, a""b })awk"},
    {R"awk(BEGIN { print substr("abc", 0, 2), substr("abc", -1) })awk"},
    {R"awk(BEGIN { s = "The Quick"; gsub(/[A-Z]/, "(&)", s); print s })awk"},
    {R"awk(BEGIN { s = "a.b.c"; gsub(/\./, "-", s); print s })awk"},
    {R"awk(BEGIN { s = "a/b"; gsub(/\//, "|", s); print s })awk"},
    {R"awk(BEGIN { s = "tab\there"; n = split(s, p, /\t/); print n, p[2] })awk"},
    {R"awk(BEGIN { print "x\ty" ~ /\t/ })awk"},
    {R"awk(BEGIN { s = "a]b"; gsub(/[\]]/, "X", s); print s })awk"},
    {R"awk(BEGIN { s = "a-b"; gsub(/[a\-]/, "X", s); print s })awk"},
    {R"awk(/start/,/end/)awk"},
    {R"awk(NR==2, NR==3 { print NR": "$0 })awk"},
    {R"awk($2 == "b" { print "found", $1 })awk"},
    {R"awk({ n += length($0) } END { print n, NR })awk"},
    {R"awk(/l[0-9]/ { c++ } END { print c+0 })awk"},
    {R"awk(!/l/)awk"},
    {R"awk(NR % 2)awk"},
    {R"awk({ $2 = "X"; print })awk"},
    {R"awk(END { print $0, NF })awk",
     "$0 is empty in the END actions"},
    {R"awk({ getline; print "after getline:", $0 })awk"},
    {R"awk({ getline x; print "x=" x, "NR=" NR })awk"},
    {R"awk(NR <= 2 { print $1 | "sort -r" })awk"},
    {R"awk({ a[$1] = NR } END { for (k in a) s += a[k]; print s })awk"},
    {R"awk(BEGIN { FS = "l" } { print $2 })awk"},
    {R"awk(BEGIN { getline; print "first:", $0 })awk"},
    {R"awk(NR == 1 { printf "%s %s\n", $1, $2 > "/dev/stdout" })awk"},
    {R"awk($0 ~ "^l[1-3]" { print })awk"},
    {R"awk({ print ($1 ~ /^l/) ? "L" : "other" })awk"},
    {R"awk({ print $NF; print $(NF-1) })awk"},
    {R"awk({ i = 1; print $i++; print i })awk"},
    {R"awk(NR==1 { print length })awk"},
    {R"awk(NR==1 { x = "a"; print x ++y })awk"},
    {R"awk({ if ($3 > 10) ; else print "small", $1 })awk"},
    {R"awk({ x = $2 ~ /^4/; y = $3 == 0; print x, y })awk"},
    {R"awk({ x = /Beth|Dan/ ? "bd" : "-"; print x })awk"},
    {R"awk(!/a/)awk"},
    {R"awk($1 ~ $1)awk"},
    {R"awk(NF { n++ } END { print n })awk"},
    {R"awk(length > 11)awk"},
    {R"awk(length($1) > 4 && $3 in seen { print } { seen[$3] })awk"},
    {R"awk({ for (k in a) if (k == $3) print "dup", k; else continue; a[$3] = 1 })awk"},
    {R"awk(NR == 1 { while ((c = getline) > 0) n++; print n, c })awk"},
    {R"awk(NR == 1 { "echo 1 2 3" | getline d; split(d, parts); print parts[3] })awk"},
    {R"awk({ i = 1; print i++ + ++i })awk"},
    {R"awk({ a = "x"; a = a"y"; print a })awk"},
    {R"awk({ print u + 0, u "", -u, !u })awk"},
    {R"awk(BEGIN { exit } END { print "end runs" })awk"},
    {R"awk(function f(a) { a[1] = "set" } BEGIN { f(arr); print arr[1] })awk"},
    {R"awk(function fib(n) { return n < 2 ? n : fib(n-1) + fib(n-2) } BEGIN { print fib(15) })awk"},
    {R"awk({ print substr($0, index($0, $3)) })awk"},
    {R"awk({ print "a" "b" > "/dev/stdout" })awk"},
    {R"awk({ print $0 ~ "a" "t" })awk"},
    {R"awk({ $3 = ""; print; print NF })awk"},
    {R"awk(BEGIN { print "c" } # trailing comment)awk"},
    {R"awk(function f() { return 7 }; BEGIN { print f() } ; END { })awk"},
    {R"awk(BEGIN { x = 1; { { x = 2 } } print x })awk"},
    {R"awk(BEGIN { a = 1; b = 2; print a == 1 && b == 2, a == 1 || b == 3 })awk"},
    {R"awk(BEGIN { print 1 - 1 - 1, 2 / 2 / 2, 2 ^ 2 ^ 3 })awk"},
    {R"awk(BEGIN { print 10 % 3 * 2, -3 % 2 })awk"},
    {R"awk(BEGIN { x = 5; print x-- - --x })awk"},
    {R"awk(BEGIN { print 1 > 2 ? "a" : "b" })awk",
     "compile errors end with status 2"},
    {R"awk(BEGIN { print (1 > 2) ? "a" : "b" })awk"},
    {R"awk(BEGIN { printf "%s %s %s\n", "a", "b", "c" })awk"},
    {R"awk(BEGIN { n = split("x:y:z", a, ":"); print n, a[1] a[2] a[3] })awk"},
    {R"awk(BEGIN { s = "A"; s = s s; s = s s; print s })awk"},
    {R"awk(BEGIN { print index("abc", "c") == 3 ? "yes" : "no" })awk"},
    {R"awk(BEGIN { a["x"] = 1; delete a["x"]; print length(a) })awk"},
    {R"awk(BEGIN { print 3 " " 4 })awk"},
    {R"awk(BEGIN { print 1e300 * 10 })awk",
     "print writes every real through OFMT (%.6g), integral or not"},
    {R"awk(BEGIN { x = "10"; y = 9; print (x < y), (x + 0 < y) })awk"},
    {R"awk(BEGIN { print substr("hello", 2, 100) })awk"},
    {R"awk(BEGIN { if (!("a" in arr)) print "absent" })awk"},
    {R"awk(BEGIN { $0 = "a b c"; $5 = "e"; print; print NF })awk"},
    {R"awk(BEGIN { OFS = ":"; $0 = "a b"; $1 = $1; print })awk"},
    {R"awk(BEGIN { print length(12345), length(1/3) })awk"},
    {R"awk(BEGIN { x["a"] = 1; x["b"] = 2; for (k in x) delete x[k]; print length(x) })awk"},
    {R"awk(BEGIN { while (i++ < 3) s = s i; print s })awk"},
    {R"awk(BEGIN { do s = s "x"; while (length(s) < 3); print s })awk"},
    {R"awk(BEGIN { for (i = 0; i < 10; i++) { if (i == 2) continue; if (i == 5) break; s = s i }; print s })awk"},
    {R"awk(BEGIN { print "a\tb\\c\"d" })awk"},
    {R"awk(BEGIN { print "\/" })awk"},
    {R"awk(BEGIN { printf "%d %i %o %x %X %c %e %g %%\n", 42, 42, 8, 255, 255, 65, 1234.5, 0.0001 })awk"},
    {R"awk(BEGIN { print -0 })awk"},
    {R"awk(BEGIN { x = 1; x += x += 2; print x })awk",
     "a compound assignment reads its target's old value before its right side"},
    {R"awk(BEGIN { print 1==1, 1<2, 2<1 })awk"},
    {R"awk(BEGIN { CONVFMT = "%d"; a[1.5] = "x"; for (k in a) print k })awk"},
    {R"awk({ w += NF; c += length + 1 } END { print NR, w, c })awk"},
    {R"awk({ for (i = 1; i <= NF; i++) n[$i]++ } END { for (k in n) if (n[k] > 1) m++; print m })awk"},
    {R"awk({ $1 = toupper(substr($1, 1, 1)) substr($1, 2); print })awk"},
    {R"awk({ gsub(/[aeiou]/, "#"); print })awk"},
    {R"awk({ sub(/\./, ","); print })awk"},
    {R"awk({ if (match($0, /[0-9]+\.[0-9]+/)) print substr($0, RSTART, RLENGTH) })awk"},
    {R"awk({ print tolower($1), length($1) })awk"},
    {R"awk({ printf "%-10s%8.3f%5d\n", $1, $2, $3 })awk"},
    {R"awk({ s = sprintf("%s:%s", $1, $3); print s })awk"},
    {R"awk(BEGIN { srand(1); x = rand(); print (x >= 0 && x < 1) })awk"},
    {R"awk(BEGIN { print int(3.9), int(-3.9), int("12abc") })awk"},
    {R"awk(BEGIN { print sqrt(16), exp(0), log(1), sin(0), cos(0), atan2(0, 1) })awk"},
    {R"awk(BEGIN { print index("hello", "l"), index("hello", "z") })awk"},
    {R"awk(BEGIN { n = split("2024-01-15", d, "-"); print n, d[1] + 0, d[2] + 0, d[3] + 0 })awk"},
    {R"awk(BEGIN { s = "hello world"; print substr(s, 7), substr(s, 1, 5) })awk"},
    {R"awk(BEGIN { str = "foo bar foo"; print gsub(/foo/, "baz", str), str })awk"},
    {R"awk(BEGIN { print length("") , length("abc") })awk"},
    {R"awk(BEGIN { printf "%s|%5s|%-5s|%.2s\n", "abc", "abc", "abc", "abc" })awk"},
    {R"awk(BEGIN { printf "%d|%5d|%-5d|%05d\n", 42, 42, 42, 42 })awk"},
    {R"awk(BEGIN { printf "%x %o %e %g\n", 255, 8, 12345.678, 0.00001234 })awk",
     "%g switches to e style only below 1e-05"},
    {R"awk(BEGIN { x = sprintf("%c", 65); print x })awk"},
    {R"awk(BEGIN { print system("exit 3") })awk"},
    {R"awk(BEGIN { "echo hello" | getline g; print g; close("echo hello") })awk"},
    {R"awk(BEGIN { print "b\na\nc" | "sort"; close("sort"); print "done" })awk"},
    {R"awk(BEGIN { a["x"] = 1; a["y"] = 2; a["z"] = 3; n = asort(a); print n })awk",
     "asort takes two arguments"},
    {R"awk({ a[NR] = $3 } END { for (i = NR; i >= 1; i--) printf "%s ", a[i]; print "" })awk"},
    {R"awk(NR == 2, NR == 4 { print NR })awk"},
    {R"awk(/Beth/, /Kathy/ { print $1 })awk"},
    {R"awk($3 > 0 && $3 < 20)awk"},
    {R"awk({ total[$2 > 4 ? "hi" : "lo"] += $3 } END { print total["hi"], total["lo"] })awk"},
    {R"awk(function max(a, b) { return a > b ? a : b } { m = max(m, $3) } END { print m })awk"},
    {R"awk(function rev(s,   r, i) { for (i = length(s); i > 0; i--) r = r substr(s, i, 1); return r } { print rev($1) })awk"},
    {R"awk(function fill(arr, n,   i) { for (i = 1; i <= n; i++) arr[i] = i * i } BEGIN { fill(sq, 5); print sq[3], sq[5] })awk"},
    {R"awk(BEGIN { while (("echo a b c" | getline line) > 0) { n = split(line, w); print n, w[2] } })awk"},
    {R"awk(BEGIN { x = 0; do { x++ } while (x < 5); print x })awk"},
    {R"awk({ line = $0; while (sub(/[0-9]/, "", line)) n++ } END { print n })awk"},
    {R"awk(END { print NR ? "had input" : "empty" })awk"},
    {R"awk(BEGIN { FS = ":" } { print $1 })awk"},
    {R"awk(BEGIN { OFS = "|" } { $1 = $1; print })awk"},
    {R"awk(BEGIN { ORS = ";" } { print $1 } END { printf "\n" })awk"},
    {R"awk(BEGIN { printf "a" ; printf "b\n" })awk"},
    {R"awk(BEGIN { print 1, 2 > "/dev/stdout" })awk"},
    {R"awk(BEGIN { print substr("abcdef", 3, 2) "" substr("xyz", 2) })awk"},
    {R"awk(BEGIN { print 5 " items" + 0 })awk"},
    {R"awk(BEGIN { print "10" + "20", "3" * "4" })awk"},
    {R"awk(BEGIN { print 1 / 4, 2 ^ 10, 7 % 4 })awk"},
    {R"awk(BEGIN { x["a"]; print length(x) })awk",
     "length of an array is the length of its (empty) string value"},
    {R"awk(BEGIN { printf("%s %s\n", "only", "parens") })awk"},
    {R"awk(BEGIN { print length })awk"},
    {R"awk(BEGIN { n = split("a b c", arr); for (i = n; i > 0; i--) printf "%s", arr[i]; print "" })awk"},
    {R"awk({ names[NR] = $1 } END { for (i = 1; i <= NR; i++) s = s (i > 1 ? "," : "") names[i]; print s })awk"},
    {R"awk($1 ~ /^[A-M]/ { print "first half:", $1 })awk"},
    {R"awk($1 !~ /a/ { print "no a:", $1 })awk"},
    {R"awk({ if (NR == 1) next; print NR })awk"},
    {R"awk(NR == 3 { exit } { print NR } END { print "end" })awk"},
    {R"awk(BEGIN { exit 3 } END { })awk"},
    {R"awk({ c[substr($1, 1, 1)]++ } END { for (k in c) if (c[k] > 1) print k, c[k] })awk"},
    {R"awk(BEGIN { printf "%5.1f%%\n", 45.678 })awk"},
    {R"awk(BEGIN { print -3 % 2, 3 % -2 })awk"},
    {R"awk(BEGIN { print 0.1 + 0.2 == 0.3 })awk"},
    {R"awk(BEGIN { print "a" < "b", "a" < "B", "abc" < "abd" })awk"},
    {R"awk(BEGIN { x = "5"; y = 10; print (x < y) })awk"},
    {R"awk({ print ($3 < 10) })awk"},
    {R"awk({ print $1, $2 * $3 })awk"},
    {R"awk($3 > 0 { print $1, $2 * $3 })awk"},
    {R"awk($3 == 0 { print $1 })awk"},
    {R"awk({ printf("total pay for %s is $%.2f\n", $1, $2 * $3) })awk"},
    {R"awk({ printf("%-8s $%6.2f\n", $1, $2 * $3) })awk"},
    {R"awk($2 >= 5)awk"},
    {R"awk($2 * $3 > 50 { printf("$%.2f for %s\n", $2 * $3, $1) })awk"},
    {R"awk($1 == "Susie")awk"},
    {R"awk(/Susie/)awk"},
    {R"awk($2 >= 4 || $3 >= 20)awk"},
    {R"awk(!($2 < 4 && $3 < 20))awk"},
    {R"awk(NF != 3 { print $0, "number of fields is not equal to 3" })awk"},
    {R"awk($2 < 3.35 { print $0, "rate is below minimum wage" })awk"},
    {R"awk(BEGIN { print "NAME RATE HOURS"; print "" } { print })awk"},
    {R"awk($3 > 15 { emp = emp + 1 } END { print emp, "employees worked more than 15 hours" })awk"},
    {R"awk(END { print NR, "employees" })awk"},
    {R"awk({ pay = pay + $2 * $3 } END { print NR, "employees"; print "total pay is", pay; print "average pay is", pay/NR })awk"},
    {R"awk($2 > maxrate { maxrate = $2; maxemp = $1 } END { print "highest hourly rate:", maxrate, "for", maxemp })awk"},
    {R"awk({ names = names $1 " " } END { print names })awk"},
    {R"awk({ last = $0 } END { print last })awk"},
    {R"awk({ nc = nc + length($0) + 1; nw = nw + NF } END { print NR, "lines,", nw, "words,", nc, "characters" })awk"},
    {R"awk($2 > 6 { n = n + 1; pay = pay + $2 * $3 } END { if (n > 0) print n, "employees, total pay is", pay, "average pay is", pay/n; else print "no employees are paid more than $6/hour" })awk"},
    {R"awk({ line[NR] = $0 } END { i = NR; while (i > 0) { print line[i]; i = i - 1 } })awk"},
    {R"awk(NR == 3)awk"},
    {R"awk({ print $NF })awk"},
    {R"awk(NF > 4)awk"},
    {R"awk($NF > 4)awk"},
    {R"awk({ nf = nf + NF } END { print nf })awk"},
    {R"awk(/Beth/ { nlines = nlines + 1 } END { print nlines })awk"},
    {R"awk($3 > max { max = $3; maxline = $0 } END { print max, maxline })awk"},
    {R"awk(NF > 0)awk"},
    {R"awk(length($0) > 12)awk"},
    {R"awk({ print NF, $0 })awk"},
    {R"awk({ print $2, $1 })awk"},
    {R"awk({ temp = $1; $1 = $2; $2 = temp; print })awk"},
    {R"awk({ $1 = NR; print })awk"},
    {R"awk({ $2 = ""; print })awk"},
    {R"awk({ for (i = NF; i > 0; i = i - 1) printf("%s ", $i); printf("\n") })awk"},
    {R"awk({ sum = 0; for (i = 1; i <= NF; i = i + 1) sum = sum + $i; print sum })awk"},
    {R"awk({ for (i = 1; i <= NF; i = i + 1) sum = sum + $i } END { print sum })awk"},
    {R"awk({ for (i = 1; i <= NF; i = i + 1) if ($i < 0) $i = -$i; print })awk"},
    {R"awk({ $2 = -$2; print $2 })awk"},
    {R"awk(BEGIN { FS = "\t" } { print $1 "|" $2 })awk"},
    {R"awk({ n = split($0, a, "\t"); for (j = n; j >= 1; j--) printf "%s%s", a[j], (j > 1 ? "-" : "\n") })awk"},
    {R"awk({ x[$1] = $2 } END { for (k in x) c++; print c })awk"},
    {R"awk(NR % 2 == 0 { print NR ": " $1 })awk"},
    {R"awk({ s = s (NR > 1 ? "," : "") $1 } END { print s })awk"},
    {R"awk({ print ($2 > 4 ? "high" : "low"), $1 })awk"},
    {R"awk({ print length($1) })awk"},
    {R"awk({ if ($1 ~ /^[BD]/) print "BD", $1; else if ($1 ~ "^M") print "M", $1; else print "other" })awk"},
    {R"awk({ printf "%5s|%-5s|%05.1f\n", $1, $1, $2 })awk",
     "a value exactly half-way rounds up in printf"},
    {R"awk({ print substr($1, 2, 3), index($1, "a") })awk"},
    // Faults mended in the compiler and the runtime, where gawk agrees.
    {R"awk(BEGIN { y = "s"; a = ("echo A" | getline x y); print a, x })awk"},
    {R"awk(BEGIN { "echo " "hi" | getline x; print x })awk"},
    {R"awk(BEGIN { for (print 9; 0;); print "ok" })awk"},
    {R"awk(BEGIN { for (i = 0; i < 3; printf "%d", i++); print "" })awk"},
    {R"awk(BEGIN { for (i = 0; i < 3; print "incr", i) { i++; if (i == 2) continue; print "body", i } })awk"},
    {R"awk(function h(b, c) { b[1] = 1; print c[1] } function f(p) { h(p, p) } BEGIN { f(a) })awk"},
    {R"awk(function h(b, c) { b[1] = 1; c[2] = 2 } function f(a) { h(a, a); print a[1], a[2] } BEGIN { f(x) })awk"},
    {R"awk(BEGIN { $0 = "5 7"; i = 1; x = $+i++; print x, i, $0 })awk"},
    {R"awk(BEGIN { $0 = "3 4 5 6 7 8 9"; a = 3; print $$a++++ })awk"},
    {R"awk($1)awk"},
    {R"awk($2 { print "pay", $1 })awk"},
    {R"awk(substr($1, 1, 1) == "M")awk"},
    {R"awk(BEGIN { print "x" > "f.out"; print fflush("f.out"), fflush(); close("f.out"); getline l < "f.out"; print l })awk"},
};
// clang-format on

// Everyday programs over real text: the TeX logs of the fixtures, joined
// (carriage returns and NUL bytes removed, lines cut to 400 characters, so
// that the record limit and the line-end handling do not differ).
// clang-format off
const Program onlogs[] = {
    {R"awk({ for (i = NF; i > 0; i--) printf "%s|", $i; print "" })awk"},
    {R"awk({ n = split($0, f, /[^a-zA-Z]+/); print n, f[1], f[n] })awk"},
    {R"awk({ n = split($0, f, "/"); printf "%d", n; for (i = 1; i <= n; i++) printf " %s", f[i]; print "" })awk"},
    {R"awk({ gsub(/[0-9]+/, "<&>"); print })awk"},
    {R"awk({ print substr($0, 3, 5) "|" index($0, "e") "|" length() })awk"},
    {R"awk({ $3 = "X"; print; print NF })awk"},
    {R"awk({ print toupper($1) tolower($2) })awk"},
    {R"awk({ if (match($0, /[a-z]+[0-9]/)) print RSTART, RLENGTH; else print "no" })awk"},
    {R"awk({ sub(/ +$/, ""); print })awk"},
    {R"awk(BEGIN { FS = ":" } { print NF ": " $2 })awk"},
    {R"awk({ s += length($0) } END { print s, NR })awk"},
    {R"awk({ c[length($1)]++ } END { for (i = 0; i < 50; i++) if (i in c) print i, c[i] })awk"},
    {R"awk(/^!/, /^l\.[0-9]+/ { print NR ": " $0 })awk"},
    {R"awk(NF > 3 { print $NF, $(NF-1) })awk"},
    {R"awk({ n = gsub(/\(/, "("); m = gsub(/\)/, ")"); d += n - m } END { print d })awk"},
    {R"awk({ x = $0; while (match(x, /[0-9]+(\.[0-9]+)?pt/)) { t += substr(x, RSTART, RLENGTH - 2); x = substr(x, RSTART + RLENGTH) } } END { printf "%.4f\n", t })awk"},
    {R"awk({ k = substr($1, 1, 1); if (k in seen) dup++; else seen[k] = 1 } END { print dup })awk"},
    {R"awk({ printf "%-10.10s|%5d|%x\n", $1, NF, length($0) })awk"},
    {R"awk({ line[NR] = $0 } END { for (i = NR; i > NR - 20; i--) print line[i] })awk"},
    {R"awk({ if ($1 == $2) same++; if ($1 < $2) lt++ } END { print same + 0, lt + 0 })awk"},
    {R"awk({ $0 = tolower($0); print $1, NF })awk"},
    {R"awk({ while ((i = index($0, "\\")) > 0) { n++; $0 = substr($0, i + 1) } } END { print n })awk"},
    {R"awk(BEGIN { RS = "" } { print NR, NF, length($0) })awk",
     "a record holds at most 1024 fields (paragraphs of the logs have more)"},
    {R"awk({ print ($1 + 0), ($2 + 0) })awk", "print writes every real through OFMT (6e58 prints as 6e+58)"},
};
// clang-format on

const char* const GAWK = "/usr/bin/gawk";

// Both interpreters get the same operand, working directory, standard input and environment. Only
// standard output and exit status are compared; vawk's standard error is shown when the statuses
// differ.
TEST(Differential, CorpusAgainstGawk) {
  fs::path vawk = fs::path(VANE_BIN_DIR) / "vawk";
  if (!fs::exists(vawk)) GTEST_SKIP() << "vawk is not built";
  if (!fs::exists(GAWK)) GTEST_SKIP() << "gawk is not installed";
  // Both interpreters run in this one directory. A file a program writes, such as f.out, lands
  // here, and the second run overwrites what the first left.
  char tmpl[] = "/tmp/vawk_diff_XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  fs::path dir = tmpl;
  fs::path input = dir / "emp.data";
  // The employee data is standard input for every row. Rows that read records see its six lines;
  // rows with only BEGIN actions never read it, except where they call getline themselves.
  std::ofstream(input) << EMPLOYEES;
  // A small fixed environment, the same for both runs. LC_ALL=C keeps the locale out of string
  // comparison, case mapping and the sort commands some programs pipe into.
  const std::vector<std::string> env{"SHELL=/bin/sh", "LC_ALL=C"};
  // Counts of each kind of row, recorded as test properties at the end.
  int agreed = 0, differed = 0;
  for (const Program& p : corpus) {
    SCOPED_TRACE(p.text);
    auto ours = testutil::runprocess(vawk.string(), {p.text}, dir.string(), input.string(), env);
    auto theirs = testutil::runprocess(GAWK, {p.text}, dir.string(), input.string(), env);
    // A row agrees only when both the output and the exit status are equal.
    bool same = ours.out == theirs.out && ours.status == theirs.status;
    if (p.difference) {
      ++differed;
      // A difference row fails once the two interpreters agree, so the listed differences cannot
      // outlive the behaviour they describe.
      EXPECT_FALSE(same) << "now agrees with gawk; drop the difference \"" << p.difference << "\"";
    } else {
      ++agreed;
      // Every row without a difference must match exactly, byte for byte, including the order in
      // which for-in loops visit keys.
      EXPECT_EQ(ours.out, theirs.out);
      EXPECT_EQ(ours.status, theirs.status) << ours.err;
    }
  }
  // EXPECT failures do not end the test, so this removal runs whatever the rows gave.
  fs::remove_all(dir);
  // RecordProperty writes the counts into the test's XML report.
  RecordProperty("agreeing", agreed);
  RecordProperty("differing", differed);
}

TEST(Differential, EverydayProgramsOnRealLogsAgainstGawk) {
  fs::path vawk = fs::path(VANE_BIN_DIR) / "vawk";
  if (!fs::exists(vawk)) GTEST_SKIP() << "vawk is not built";
  if (!fs::exists(GAWK)) GTEST_SKIP() << "gawk is not installed";
  // The joined logs, built once and then read by every row as a file operand.
  std::string text;
  // Both fixture trees are walked recursively, and only files whose extension is .log are taken.
  // recursive_directory_iterator throws when a tree does not exist, which fails the test. The
  // files come in iterator order, but both interpreters read the same joined text.
  for (const auto& dir : {"/tests/fixtures/texlogs", "/tests/fixtures/tex"}) {
    for (const auto& entry : fs::recursive_directory_iterator(std::string(VANE_SOURCE_DIR) + dir)) {
      if (entry.path().extension() != ".log") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string line;
      // std::getline drops each newline, and one is written back after the cleaned line. A last
      // line without a newline gets one too, so every line of the text ends the same way.
      while (std::getline(in, line)) {
        std::string clean;
        for (char c : line)
          if (c != '\r' && c != '\0') clean += c;
        // substr keeps lines shorter than 400 bytes whole and cuts longer ones to their first 400.
        text += clean.substr(0, 400) + "\n";
      }
    }
  }
  // The joined logs must exceed 100000 bytes, so the rows run over a real volume of text and not a
  // few lines.
  ASSERT_GT(text.size(), 100000u);
  char tmpl[] = "/tmp/vawk_diff_XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  fs::path dir = tmpl;
  fs::path input = dir / "logs.txt";
  std::ofstream(input, std::ios::binary) << text;
  const std::vector<std::string> env{"SHELL=/bin/sh", "LC_ALL=C"};
  for (const Program& p : onlogs) {
    SCOPED_TRACE(p.text);
    // The logs come in as a file operand and standard input is /dev/null, so records come only
    // from the file. A getline from standard input would meet end of file at once.
    auto ours = testutil::runprocess(vawk.string(), {p.text, input.string()}, dir.string(), "/dev/null", env);
    auto theirs = testutil::runprocess(GAWK, {p.text, input.string()}, dir.string(), "/dev/null", env);
    // An empty output would agree trivially, so each row must print something under vawk.
    EXPECT_FALSE(ours.out.empty());
    bool same = ours.out == theirs.out && ours.status == theirs.status;
    if (p.difference) {
      // As in the corpus, a listed difference must still hold on this input, or the row fails.
      EXPECT_FALSE(same) << "now agrees with gawk; drop the difference \"" << p.difference << "\"";
    } else {
      EXPECT_EQ(ours.out, theirs.out);
      EXPECT_EQ(ours.status, theirs.status) << ours.err;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
