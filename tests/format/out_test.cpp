// Out destinations (stream, bounded buffer) and the engine's behaviour on
// any conversion specification text whatever.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "io/format_engine.h"

namespace {

using vane::fmt::Arg;
using vane::fmt::formatone;
using vane::fmt::Out;

// Everything written to a temporary stream, read back.
class StreamOut : public testing::Test {
 protected:
  void SetUp() override {
    f_ = std::tmpfile();
    ASSERT_NE(f_, nullptr);
  }
  void TearDown() override {
    if (f_) std::fclose(f_);
  }
  // Reads back everything written so far, since the file is only written through Out.
  std::string text() {
    // Flushes and then rewinds so the read starts at the stream's first byte.
    std::fflush(f_);
    std::rewind(f_);
    std::string s;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f_)) > 0) s.append(buf, n);
    return s;
  }
  FILE* f_ = nullptr;
};

// Empty writes and zero fills add nothing, so the count is 2 + 1 + 3 = 6.
TEST_F(StreamOut, WritesAndCounts) {
  Out out(f_);
  out.write("ab", 2);
  out.put('c');
  out.fill('-', 3);
  out.write("", 0);
  out.fill('x', 0);
  EXPECT_EQ(out.count(), 6u);
  EXPECT_EQ(text(), "abc---");
}

// formatone handles a single conversion, so the "|" after "%-700s" is never written. "%.600d" of
// -3 makes the sign one of the 600 positions: "-" plus 598 zeros plus "3".
TEST_F(StreamOut, LongFillsAreWrittenInFull) {
  Out out(f_);
  EXPECT_EQ(formatone(out, "%1000d", Arg::integer(42)), 1000u);
  EXPECT_EQ(formatone(out, "%-700s|", Arg::string("ab")), 700u);
  EXPECT_EQ(formatone(out, "%.600d", Arg::integer(-3)), 600u);
  const std::string s = text();
  EXPECT_EQ(s, std::string(998, ' ') + "42" + "ab" + std::string(698, ' ') +
                   "-" + std::string(598, '0') + "3");
}

// Limit 5: "abc" plus the first two of the four dashes are kept. Everything after that is only
// counted: 3 + 4 + 5 + 1 + 100 = 113.
TEST(BufferOut, StoresUpToLimitAndKeepsCounting) {
  std::string buf;
  Out out(&buf, 5);
  out.write("abc", 3);
  out.fill('-', 4);  // crosses the limit
  EXPECT_EQ(buf, "abc--");
  out.write("defgh", 5);
  out.put('z');
  out.fill(' ', 100);
  EXPECT_EQ(buf, "abc--");
  EXPECT_EQ(out.count(), 3u + 4 + 5 + 1 + 100);
}

// The write that crosses a 4-byte limit keeps "bcd" and drops "ef", but all 6 characters count.
TEST(BufferOut, WriteCrossingTheLimitKeepsItsHead) {
  std::string buf;
  Out out(&buf, 4);
  out.put('a');
  out.write("bcdef", 5);
  EXPECT_EQ(buf, "abcd");
  EXPECT_EQ(out.count(), 6u);
}

// "1.500e+00" is 9 characters, padded to the width of 10, and a zero limit stores none of them.
TEST(BufferOut, ZeroLimitOnlyCounts) {
  std::string buf;
  Out out(&buf, 0);
  EXPECT_EQ(formatone(out, "%-10.3e", Arg::real(1.5)), 10u);
  EXPECT_TRUE(buf.empty());
  EXPECT_EQ(out.count(), 10u);
}

// The sprintf use: a result exactly at the limit fits, one more is seen by
// the count alone.
TEST(BufferOut, DetectsOverlongResults) {
  // Widths just under, exactly at and well over the 2058 limit. At 5000 the 'x' would land far
  // past the limit, so the last stored byte is padding.
  for (int width : {2057, 2058, 5000}) {
    std::string buf;
    Out out(&buf, 2058);
    char spec[16];
    // "%%" writes a literal percent, so spec becomes for example "%2057s".
    std::snprintf(spec, sizeof spec, "%%%ds", width);
    EXPECT_EQ(formatone(out, spec, Arg::string("x")),
              static_cast<uint64_t>(width));
    EXPECT_EQ(buf.size(), width < 2058 ? static_cast<size_t>(width) : 2058u);
    EXPECT_EQ(buf.back(), width <= 2058 ? 'x' : ' ');
  }
}

// Output from several formatone calls and puts appends to one buffer, and the count stays equal to
// its size while under the limit.
TEST(BufferOut, SuccessiveConversionsAppend) {
  std::string buf;
  Out out(&buf, 100);
  formatone(out, "%5.2f", Arg::real(3.14159));
  out.put('|');
  formatone(out, "%-5d", Arg::integer(42));
  out.put('|');
  formatone(out, "%05d", Arg::integer(42));
  EXPECT_EQ(buf, " 3.14|42   |00042");
  EXPECT_EQ(out.count(), buf.size());
}

// Runs of 100000 repeated characters: repeated flags and lengths act as one (many 'l' still mean
// 32 bits, giving 70000, while many 'h' give 4464), '*' and extra '.' are skipped, and a text with
// no letter writes nothing.
TEST(Hostile, LongRunsOfFlagsAndDigits) {
  const std::string flags(100000, '-');
  const std::string zeros(100000, '0');
  const std::string digits(100000, '9');
  struct Run {
    std::string spec;
    Arg arg;
    std::string want;
  };
  const Run runs[] = {
      {"%" + flags + "5d", Arg::integer(7), "7    "},
      {"%" + zeros + "5d", Arg::integer(7), "00007"},
      {"%" + std::string(50000, '#') + std::string(50000, ' ') + "lx",
       Arg::integer(255), "0xff"},
      {"%" + std::string(100000, 'l') + "d", Arg::integer(70000), "70000"},
      {"%" + std::string(100000, 'h') + "d", Arg::integer(70000), "4464"},
      {"%" + std::string(100000, '.') + "3s", Arg::string("abcdef"), "abc"},
      {"%" + std::string(100000, '*') + "d", Arg::integer(7), "7"},
      {"%.0" + zeros + "d", Arg::integer(0), "0"},
      {"%" + flags, Arg::integer(7), ""},
      {"%" + digits, Arg::integer(7), ""},
  };
  for (const Run& r : runs) {
    std::string buf;
    Out out(&buf, 1000);
    EXPECT_EQ(formatone(out, r.spec.c_str(), r.arg), r.want.size());
    EXPECT_EQ(buf, r.want) << r.spec.substr(0, 40);
  }
}

// A null conversion text returns 0. A null string writes nothing for %s but one NUL byte for %c,
// as an empty string does.
TEST(Hostile, NullTextsWriteNothingHarmful) {
  std::string buf;
  Out out(&buf, 100);
  EXPECT_EQ(formatone(out, nullptr, Arg::integer(1)), 0u);
  EXPECT_EQ(formatone(out, "%s", Arg::string(nullptr)), 0u);
  EXPECT_EQ(formatone(out, "%c", Arg::string(nullptr)), 1u);
  EXPECT_EQ(buf, std::string(1, '\0'));
}

// Random conversion specification texts from the characters that matter, with every
// kind of argument: the returned count must be what was produced, and the
// buffer must hold exactly the kept part of it. The sanitizers watch for
// anything read or written out of bounds.
TEST(Hostile, RandomConversionTextsKeepCountAndBufferInStep) {
  // Only characters the scanner treats specially, plus the unknown letters D, F and q; "sizeof
  // alphabet - 1" keeps the terminating NUL from being drawn.
  static const char alphabet[] = "-+ #0123456789.*hlLdiouxXcsefgEGnpDF%q";
  const Arg args[] = {
      Arg::integer(0),          Arg::integer(-2147483647 - 1),
      Arg::integer(123456),     Arg::real(0.0),
      Arg::real(-1e-300),       Arg::real(1.7976931348623157e308),
      Arg::real(4.9e-324),      Arg::real(0.5),
      Arg::real(2.0 / 3),       Arg::real(-123456789.125),
      Arg::character(200),      Arg::string(""),
      Arg::string("text"),
  };
  std::mt19937 rng(12345);
  for (int i = 0; i < 20000; ++i) {
    std::string spec = "%";
    const int len = static_cast<int>(rng() % 12);
    for (int k = 0; k < len; ++k) spec += alphabet[rng() % (sizeof alphabet - 1)];
    // Widths and precisions stay small so the run is quick.
    if (spec.find_first_of("123456789") != std::string::npos && spec.size() > 6) continue;
    const Arg& arg = args[rng() % (sizeof args / sizeof args[0])];
    // Limits 0, 3 and 4096: nothing stored, output cut part way, and everything kept.
    for (size_t limit : {size_t{0}, size_t{3}, size_t{4096}}) {
      std::string buf;
      Out out(&buf, limit);
      const uint64_t n = formatone(out, spec.c_str(), arg);
      ASSERT_EQ(n, out.count()) << spec;
      // The buffer must hold exactly min(n, limit) bytes, whatever the text was.
      ASSERT_EQ(buf.size(), n < limit ? n : limit) << spec;
    }
  }
}

}  // namespace
