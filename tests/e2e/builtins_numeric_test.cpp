// Numeric built-ins end to end: results, defaults to $0, the rand/srand sequence and the math-error warnings (which let the run
// go on).
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/harness.h"

using e2e::Case;

namespace {

// Each row gives a name, the program, standard input, the expected standard output and standard
// error, and the exit status. In defaults_to_record the record 3.9xyz gives int() 3, exp() ==
// exp(1) 0 and sqrt() 1.97484; the record 1 makes exp() equal exp(1); the record 9 gives sqrt() 3.
TEST(BuiltinsNumeric, Results) {
  // int reads only a leading decimal number: "12abc" gives 12 and "0x1A" gives 0. In
  // real_results_use_convfmt the concatenation turns sqrt(2) into text through CONVFMT %.2f,
  // giving 1.41.
  const Case cases[] = {
      {"exp_log_sqrt", R"(BEGIN { printf "%.6f %.6f %.6f %d\n", exp(1), log(10), sqrt(2), sqrt(16) })", "",
       "2.718282 2.302585 1.414214 4\n", "", 0},
      {"sin_cos_atan2", R"(BEGIN { printf "%.6f %.6f %.6f %.6f\n", sin(1), cos(0), atan2(0, -1), atan2(1, 1) })",
       "", "0.841471 1.000000 3.141593 0.785398\n", "", 0},
      {"int_truncates", R"(BEGIN { print int(-3.7), int(3.99), int("12abc"), int("0x1A") })", "", "-3 3 12 0\n", "", 0},
      // Beyond 32 bits the integer part stays a real (print writes reals
      // through OFMT); it never wraps around.
      {"int_beyond_32_bits",
       R"(BEGIN { printf "%d %d %d %d %.0f\n", int(1e10), int(-3e9 - 0.5), int(2^31), int("99999999999x"), int(2^53 + 0.5); print int(1e10), int(2147483647.5) })",
       "", "10000000000 -3000000000 2147483648 99999999999 9007199254740992\n1e+10 2147483647\n", "", 0},
      {"int_is_integer", R"(BEGIN { x = int(7.9) / 2; print x, int(5) "" })", "", "3.5 5\n", "", 0},
      {"defaults_to_record", R"({ print int(), exp() == exp(1), sqrt() })", "3.9xyz\n1\n9\n",
       "3 0 1.97484\n1 1 1\n9 0 3\n", "", 0},
      {"real_results_use_convfmt", R"(BEGIN { CONVFMT = "%.2f"; x = sqrt(2) ""; print x })", "", "1.41\n", "",
       0},
  };
  // Each row is handed to e2e::check in turn.
  for (const auto& c : cases) e2e::check(c);
}

// The values are printed with %.14g and %.15g so that every digit is compared. srand(1) followed
// by rand() repeats the first value of an unseeded run, and srand(0) makes the next rand() return
// exactly 0.
TEST(BuiltinsNumeric, RandSequence) {
  // In range, bad is never set when all 2000 draws fall in [0, 1); bad + 0 turns that unset value
  // into 0 rather than an empty line.
  const Case cases[] = {
      {"first_three", R"(BEGIN { printf "%.14g %.14g %.15g\n", rand(), rand(), rand() })", "",
       "0.51385498046875 0.17572021484375 0.308624267578125\n", "", 0},
      {"srand_zero_then_rand", R"(BEGIN { srand(0); print rand(); srand(1); printf "%.14g\n", rand() })", "",
       "0\n0.51385498046875\n", "", 0},
      {"same_seed_same_sequence",
       R"(BEGIN { srand(42); a = rand(); b = rand(); srand(42); print (a == rand()), (b == rand()), (a != b) })",
       "", "1 1 1\n", "", 0},
      {"range", R"(BEGIN { for (i = 0; i < 2000; i++) { r = rand(); if (r < 0 || r >= 1) bad++ } print bad + 0 })",
       "", "0\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

// srand returns the seed that was in place before the call. The first call returns 0; srand(70000)
// keeps 70000 - 65536 = 4464 and srand(-1) keeps 65535, as the calls after them report.
TEST(BuiltinsNumeric, SrandReturnsPreviousSeed) {
  // In seed_cut_to_16_bits, 65537 keeps only 1, so the sequence matches srand(1). A call with no
  // argument still leaves a whole seed in 0..65535. srand(4) / 2 after srand(3) gives 1.5, so the
  // returned seed is a number.
  const Case cases[] = {
      {"sequence", R"(BEGIN { print srand(5); print srand(7); print srand(70000); print srand(-1); print srand() })",
       "", "0\n5\n7\n4464\n65535\n", "", 0},
      {"seed_cut_to_16_bits", R"(BEGIN { srand(65537); a = rand(); srand(1); print (a == rand()) })", "", "1\n",
       "", 0},
      {"time_seed_is_16_bits", R"(BEGIN { srand(); s = srand(); print (s >= 0 && s < 65536 && s == int(s)) })", "",
       "1\n", "", 0},
      {"result_is_integer", R"(BEGIN { srand(3); x = srand(4) / 2; print x })", "", "1.5\n", "", 0},
  };
  // Each row is handed to e2e::check in turn.
  for (const auto& c : cases) e2e::check(c);
}

// Each math error writes one awk: line naming the function, its argument and NR, and the run goes
// on to finish with status 0. log(0) and exp(1000) print as -1.79769e+308 and 1.79769e+308, and
// domain errors print as NaN.
TEST(BuiltinsNumeric, MathErrorsWarnAndGoOn) {
  // log_infinity and atan2_both_infinite_shows_x expect one pow overflow warning for each 10 ^ 400
  // before the warning of the outer call, in evaluation order. Arguments appear in short form:
  // 709.7822265625 as 709.782, 2^53 as 9.0072e+15, and for atan2 its second argument, here
  // -Infinity.
  const Case cases[] = {
      {"log_negative_at_nr", "NR == 3 { print log(-1) } END { print \"done\" }", "a\nb\nc\nd\n", "NaN\ndone\n",
       "awk: Domain error in function log(-1) at NR=3\n", 0},
      {"log_zero", "BEGIN { print log(0) }", "", "-1.79769e+308\n",
       "awk: Singularity error in function log(0) at NR=0\n", 0},
      {"log_infinity", "BEGIN { x = log(10 ^ 400); print (x > 1e308) }", "", "1\n",
       "awk: Overflow error in function pow(10) at NR=0\n"
       "awk: Overflow error in function log(Infinity) at NR=0\n",
       0},
      {"sqrt_negative", "BEGIN { x = sqrt(-1); print x; print \"next\" }", "", "NaN\nnext\n",
       "awk: Domain error in function sqrt(-1) at NR=0\n", 0},
      {"exp_overflow", "BEGIN { print exp(1000) }", "", "1.79769e+308\n",
       "awk: Overflow error in function exp(1000) at NR=0\n", 0},
      {"exp_overflow_bound", "BEGIN { print exp(709.7822265625) }", "", "1.79769e+308\n",
       "awk: Overflow error in function exp(709.782) at NR=0\n", 0},
      {"exp_underflow", "BEGIN { print exp(-1000) }", "", "0\n",
       "awk: Underflow error in function exp(-1000) at NR=0\n", 0},
      {"exp_near_bounds_fine", "BEGIN { print (exp(709) > 8e307), (exp(-708) > 0) }", "", "1 1\n", "", 0},
      {"sin_loss", "BEGIN { print sin(1e300) }", "", "NaN\n",
       "awk: Total loss of precision error in function sin(1e+300) at NR=0\n", 0},
      {"cos_loss_bound", "BEGIN { print cos(2^53) }", "", "NaN\n",
       "awk: Total loss of precision error in function cos(9.0072e+15) at NR=0\n", 0},
      {"atan2_zero_zero", "BEGIN { print atan2(0, 0) }", "", "NaN\n",
       "awk: Domain error in function atan2(0) at NR=0\n", 0},
      {"atan2_both_infinite_shows_x", "BEGIN { print atan2(10 ^ 400, 0 - 10 ^ 400) }", "", "NaN\n",
       "awk: Overflow error in function pow(10) at NR=0\n"
       "awk: Overflow error in function pow(10) at NR=0\n"
       "awk: Domain error in function atan2(-Infinity) at NR=0\n",
       0},
      {"pow_domain", "BEGIN { x = (0 - 8) ^ 0.5; print x }", "", "NaN\n",
       "awk: Domain error in function pow(-8) at NR=0\n", 0},
      {"pow_overflow", "BEGIN { x = 10 ^ 400; print (x > 1e308) }", "", "1\n",
       "awk: Overflow error in function pow(10) at NR=0\n", 0},
      {"pow_underflow", "BEGIN { print 10 ^ -400 }", "", "0\n",
       "awk: Underflow error in function pow(10) at NR=0\n", 0},
      {"pow_fine", "BEGIN { print 2 ^ 10, (0 - 8) ^ 3, 4 ^ 0.5 }", "", "1024 -512 2\n", "", 0},
      {"status_unchanged", "BEGIN { x = log(-1); exit 0 }", "", "",
       "awk: Domain error in function log(-1) at NR=0\n", 0},
  };
  // Each row is handed to e2e::check in turn.
  for (const auto& c : cases) e2e::check(c);
}

}  // namespace

namespace {

// A number beyond 32 bits never wraps around to a small one: where it is a
// position, count, field number or width it saturates; int() keeps the
// integer part as a real; the integer printf conversions write the value's
// integer part in full.
TEST(BuiltinsNumeric, NoConversionWraps) {
  // x is an infinity (the product overflows).
  const std::string printfinf = R"(BEGIN { x = 1e308 * 10; printf "%d %d|%12d|\n", x, -x, x })";
  // int of an infinity stays that infinity for both signs, so both comparisons print 1.
  const std::string intinf = R"(BEGIN { x = 1e308 * 10; y = int(x); print (y == x), (int(-x) == -x) })";
  // An infinite start gives an empty substring; a negative infinite start reads from the first
  // character, so a count of 2 gives he, just as -2^33 with a count of 3 gives hel below.
  const std::string substrinf = R"(BEGIN { x = 1e308 * 10; printf "[%s][%s]\n", substr("hello", x), substr("hello", -x, 2) })";
  // Each row holds a value that a 32-bit conversion would change: %d of 2^31 prints 2147483648,
  // not -2147483648, while values inside 32 bits keep their usual forms, -1 under %u being
  // 4294967295. A width or precision of 2^32 + 5 would wrap to 5 and print normally; saturated, it
  // passes the 2058-character sprintf limit and stops the run with status 1. exit 2^32 + 1 gives
  // 255 rather than 1, and field -2^32 + 3 is reported as -2147483648 rather than becoming field
  // 3.
  const Case cases[] = {
      // printf integer conversions at the edges
      {"printf_d_edges",
       R"(BEGIN { printf "%d %d %d %d %d %d\n", 2^31 - 1, 2^31, -2^31, -2^31 - 1, 2^32 + 1, 2^53 })", "",
       "2147483647 2147483648 -2147483648 -2147483649 4294967297 9007199254740992\n", "", 0},
      {"printf_3e9_and_2_40", R"(BEGIN { printf "%d %i %d\n", 3e9, -3e9, 2^40 })", "",
       "3000000000 -3000000000 1099511627776\n", "", 0},
      {"printf_other_letters", R"(BEGIN { printf "%x %X %o %u %5.3d|%-12d|\n", 2^32, 2^36 - 1, 2^33, 1e10, 2^31, -3e9 })",
       "", "100000000 FFFFFFFFF 100000000000 10000000000 2147483648|-3000000000 |\n", "", 0},
      {"printf_32_bit_values_unchanged", R"(BEGIN { printf "%u %x %d %d\n", -1, -1, 3.99, -3.99 })", "",
       "4294967295 ffffffff 3 -3\n", "", 0},
      {"printf_numeric_texts", R"(BEGIN { printf "%d %d %d\n", "3000000000", "99999999999xyz", "12abc" })", "",
       "3000000000 99999999999 12\n", "", 0},
      {"printf_infinities", printfinf.c_str(), "",
       "Infinity -Infinity|    Infinity|\n", "", 0},
      {"convfmt_integer_conversion", R"(BEGIN { CONVFMT = "%d"; x = 3e9 + 0.5; print (x "") })", "", "3000000000\n", "", 0},
      // int()
      {"int_keeps_the_integer_part", R"(BEGIN { printf "%d %d %d\n", int(3e9), int(-2^31 - 1.5), int(2^32 + 1) })", "",
       "3000000000 -2147483649 4294967297\n", "", 0},
      {"int_of_infinity", intinf.c_str(), "",
       "1 1\n", "", 0},
      // substr positions and counts
      {"substr_far_start", R"(BEGIN { printf "[%s][%s][%s]\n", substr("hello", 2^33, 3), substr("hello", 2^32 + 1), substr("hello", 2^31) })",
       "", "[][][]\n", "", 0},
      {"substr_far_negative_start", R"(BEGIN { printf "[%s][%s]\n", substr("hello", -2^33, 3), substr("hello", -2^31 - 1) })",
       "", "[hel][hello]\n", "", 0},
      {"substr_far_counts", R"(BEGIN { printf "[%s][%s][%s]\n", substr("hello", 2, 2^33), substr("hello", 2, 2^32 + 1), substr("hello", 2, -2^33) })",
       "", "[ello][ello][ello]\n", "", 0},
      {"substr_16_bit_positions_do_not_wrap", R"(BEGIN { printf "[%s][%s]\n", substr("hello", 65538, 2), substr("hello", 65536) })",
       "", "[][]\n", "", 0},
      {"substr_infinite_start", substrinf.c_str(),
       "", "[][he]\n", "", 0},
      // field numbers
      {"field_beyond_32_bits_reads_nothing", R"({ printf "[%s][%s][%s]\n", $(2^32 + 3), $(2^31), $3 })", "a b c\n",
       "[][][c]\n", "", 0},
      {"field_beyond_32_bits_assigned", R"({ $(2^32 + 3) = "X"; print })", "a b c\n", "",
       "vawk: line 1 (NR=1): Too many fields (LIMIT: 1024)\n", 1},
      {"negative_field_beyond_32_bits", R"({ $(-2^32 + 3) = "X"; print })", "a b c\n", "",
       "vawk: line 1 (NR=1): attempt to assign to field -2147483648\n", 1},
      // widths: 2^32 + 5 would wrap to 5
      {"star_width_saturates", R"(BEGIN { s = sprintf("%*d", 2^32 + 5, 7); print "not reached" })", "", "",
       "vawk: line 1 (BEGIN): panic: sprintf() string longer than 2058 characters\n", 1},
      {"star_precision_saturates", R"(BEGIN { s = sprintf("%.*d", 2^32 + 5, 7); print "not reached" })", "", "",
       "vawk: line 1 (BEGIN): panic: sprintf() string longer than 2058 characters\n", 1},
      // exit status: 2^32 + 1 would wrap to 1
      {"exit_status_saturates", R"(BEGIN { exit 2^32 + 1 })", "", "", "", 255},
      {"exit_status_in_range", R"(BEGIN { exit 3 })", "", "", "", 3},
  };
  // Each row is handed to e2e::check in turn.
  for (const auto& c : cases) e2e::check(c);
}

}  // namespace
