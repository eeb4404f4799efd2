// Numeric built-ins end to end: results, defaults to $0, the rand/srand sequence and the math-error warnings (which let the run
// go on).
#include <gtest/gtest.h>

#include "tests/e2e/harness.h"

using e2e::Case;

namespace {

TEST(BuiltinsNumeric, Results) {
  const Case cases[] = {
      {"exp_log_sqrt", R"(BEGIN { printf "%.6f %.6f %.6f %d\n", exp(1), log(10), sqrt(2), sqrt(16) })", "",
       "2.718282 2.302585 1.414214 4\n", "", 0},
      {"sin_cos_atan2", R"(BEGIN { printf "%.6f %.6f %.6f %.6f\n", sin(1), cos(0), atan2(0, -1), atan2(1, 1) })",
       "", "0.841471 1.000000 3.141593 0.785398\n", "", 0},
      {"int_truncates", R"(BEGIN { print int(-3.7), int(3.99), int("12abc"), int(1e10), int("0x1A") })", "",
       "-3 3 12 1410065408 0\n", "", 0},
      {"int_is_integer", R"(BEGIN { x = int(7.9) / 2; print x, int(5) "" })", "", "3.5 5\n", "", 0},
      {"defaults_to_record", R"({ print int(), exp() == exp(1), sqrt() })", "3.9xyz\n1\n9\n",
       "3 0 1.97484\n1 1 1\n9 0 3\n", "", 0},
      {"real_results_use_convfmt", R"(BEGIN { CONVFMT = "%.2f"; x = sqrt(2) ""; print x })", "", "1.41\n", "",
       0},
  };
  for (const auto& c : cases) e2e::check(c);
}

TEST(BuiltinsNumeric, RandSequence) {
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

TEST(BuiltinsNumeric, SrandReturnsPreviousSeed) {
  const Case cases[] = {
      {"sequence", R"(BEGIN { print srand(5); print srand(7); print srand(70000); print srand(-1); print srand() })",
       "", "0\n5\n7\n4464\n65535\n", "", 0},
      {"seed_cut_to_16_bits", R"(BEGIN { srand(65537); a = rand(); srand(1); print (a == rand()) })", "", "1\n",
       "", 0},
      {"time_seed_is_16_bits", R"(BEGIN { srand(); s = srand(); print (s >= 0 && s < 65536 && s == int(s)) })", "",
       "1\n", "", 0},
      {"result_is_integer", R"(BEGIN { srand(3); x = srand(4) / 2; print x })", "", "1.5\n", "", 0},
  };
  for (const auto& c : cases) e2e::check(c);
}

TEST(BuiltinsNumeric, MathErrorsWarnAndGoOn) {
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
  for (const auto& c : cases) e2e::check(c);
}

}  // namespace
