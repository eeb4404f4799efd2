// Where the engine's rules coincide with the C library's printf (at most 16
// significant digits, "l" conversions without a precision on negative
// values, the e style of g only below 1e-5, no value exactly half-way
// between two roundings), both must give the same text for any value.
#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "io/format_engine.h"

namespace {

using vane::fmt::Arg;
using vane::fmt::formatstring;

// True when v lies exactly half-way where its digit number `sig` (counted
// from 1) is rounded: the exact expansion goes on with one 5 and ends.
bool halfway(double v, int sig) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%.70e", std::fabs(v));
  std::string digits;
  digits.reserve(71);
  digits.push_back(buf[0]);
  digits.append(buf + 2, 70);
  if (sig < 0 || sig >= static_cast<int>(digits.size())) return false;
  if (digits[static_cast<size_t>(sig)] != '5') return false;
  return digits.find_first_not_of('0', static_cast<size_t>(sig) + 1) == std::string::npos;
}

int exponent(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.20e", std::fabs(v));
  return std::atoi(std::strchr(buf, 'e') + 1);
}

// C's text for v; empty when v is half-way at digit `sig` (half-way values
// go up here and to even in C; the case table covers them).
std::string cfmt(const char* spec, double v, int sig) {
  if (halfway(v, sig)) return "";
  char buf[512];
  std::snprintf(buf, sizeof buf, spec, v);
  return buf;
}

// Positive doubles of random mantissa with a decimal exponent roughly in
// [lo, hi].
double randreal(std::mt19937_64& rng, int lo, int hi) {
  const int e2lo = lo * 332 / 100, e2hi = hi * 332 / 100;
  const uint64_t mant = rng() & ((uint64_t{1} << 52) - 1);
  const int e2 = e2lo + static_cast<int>(rng() % static_cast<uint64_t>(e2hi - e2lo + 1));
  return std::bit_cast<double>((static_cast<uint64_t>(e2 + 1023) << 52) | mant);
}

size_t sigdigits(const std::string& s) {
  size_t n = 0;
  bool lead = true;
  for (char c : s) {
    if (c < '0' || c > '9') continue;
    if (lead && c == '0') continue;
    lead = false;
    ++n;
  }
  return n;
}

TEST(CrossCheck, EStyleAgreesUpToSixteenDigits) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 4000; ++i) {
    const double v = randreal(rng, -307, 307);
    for (int p = 0; p <= 15; ++p) {
      for (const char* conv : {"e", "E"}) {
        const std::string spec = "%." + std::to_string(p) + conv;
        const std::string want = cfmt(spec.c_str(), v, p + 1);
        if (want.empty()) continue;
        ASSERT_EQ(formatstring(spec.c_str(), Arg::real(v)), want) << spec << " of " << v;
        ASSERT_EQ(formatstring(spec.c_str(), Arg::real(-v)), "-" + want)
            << spec << " of " << -v;
      }
    }
  }
}

TEST(CrossCheck, GStyleAgreesAboveTheLowerBound) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 4000; ++i) {
    const double v = randreal(rng, -3, 300);
    for (int p = 1; p <= 16; ++p) {
      const std::string spec = "%." + std::to_string(p) + (i % 2 ? "g" : "G");
      const std::string want = cfmt(spec.c_str(), v, p);
      if (want.empty()) continue;
      ASSERT_EQ(formatstring(spec.c_str(), Arg::real(v)), want) << spec << " of " << v;
      ASSERT_EQ(formatstring(spec.c_str(), Arg::real(-v)), "-" + want) << spec << " of " << -v;
    }
  }
}

TEST(CrossCheck, FStyleAgreesUpToSixteenDigits) {
  std::mt19937_64 rng(13);
  int compared = 0;
  for (int i = 0; i < 4000; ++i) {
    const double v = randreal(rng, -18, 15);
    for (int p = 0; p <= 16; ++p) {
      const std::string spec = "%." + std::to_string(p) + "f";
      const std::string want = cfmt(spec.c_str(), v, exponent(v) + p + 1);
      if (want.empty() || sigdigits(want) > 16) continue;
      ++compared;
      ASSERT_EQ(formatstring(spec.c_str(), Arg::real(v)), want) << spec << " of " << v;
    }
  }
  EXPECT_GT(compared, 30000);
}

TEST(CrossCheck, LongIntegerConversionsAgree) {
  static const char* const specs[] = {
      "%ld", "%12ld", "%-12ld", "%012ld", "%.7ld", "%12.7ld", "% ld",
      "%lu", "%lx", "%lX", "%#lx", "%#14lX", "%lo", "%-9lo", "%#.3lx",
  };
  std::mt19937 rng(17);
  for (int i = 0; i < 3000; ++i) {
    // Small and large magnitudes alike.
    const auto v = static_cast<int32_t>(rng() >> (rng() % 32));
    const int32_t vals[] = {v, -v};
    for (int32_t x : vals) {
      if (x == 0) continue;  // "%.0d" and "%+d" of 0 differ from C on purpose
      for (const char* spec : specs) {
        std::string cspec = spec;
        // The precision counts the sign here, not in C.
        if (x < 0 && cspec.find('.') != std::string::npos) continue;
        cspec.erase(cspec.find('l'), 1);
        char buf[64];
        const char conv = cspec.back();
        if (conv == 'd')
          std::snprintf(buf, sizeof buf, cspec.c_str(), x);
        else
          std::snprintf(buf, sizeof buf, cspec.c_str(), static_cast<uint32_t>(x));
        // The hex prefix is "0x" for X as well.
        std::string want = buf;
        if (const size_t at = want.find("0X"); at != std::string::npos) want[at + 1] = 'x';
        ASSERT_EQ(formatstring(spec, Arg::integer(x)), want) << spec << " of " << x;
      }
    }
  }
}

}  // namespace
