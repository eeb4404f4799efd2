// Table of conversion specifications, arguments and the exact text the
// formatting engine must produce for them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "io/format_engine.h"

namespace {

using vane::fmt::Arg;
using vane::fmt::formatone;
using vane::fmt::formatstring;
using vane::fmt::Out;

// One table row: the conversion text handed to formatone, its argument, and the exact bytes
// expected back, kept in a std::string so that an expected NUL byte survives.
struct Case {
  const char* spec;
  Arg arg;
  std::string want;
};

// Test-parameter printer used by gtest when it names or reports a row: it shows only the quoted
// conversion text, so a failure points at the row by its spec.
std::ostream& operator<<(std::ostream& os, const Case& c) {
  return os << '"' << c.spec << '"';
}

Arg I(int32_t v) { return Arg::integer(v); }
Arg R(double v) { return Arg::real(v); }
Arg C(int32_t v) { return Arg::character(v); }
Arg S(const char* s) { return Arg::string(s); }

// Infinity and quiet NaN for the rows on non-finite values; negating kNaN is used to show that a
// NaN's sign bit never reaches the text.
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Formats one row into a buffer limited to 1 << 20 bytes, far above the longest expected text (301
// characters for "%.0f" of 1e300), so nothing is cut. The stored text, the returned count and
// out.count() must all match, so a miscount shows up even when the stored bytes are right.
void check(const Case& c) {
  std::string buf;
  Out out(&buf, 1 << 20);
  const uint64_t n = formatone(out, c.spec, c.arg);
  EXPECT_EQ(buf, c.want) << "spec " << c.spec;
  EXPECT_EQ(n, c.want.size()) << "spec " << c.spec;
  EXPECT_EQ(out.count(), c.want.size()) << "spec " << c.spec;
}

// Integer conversions; each row is a separate parameterized test.
class Integers : public testing::TestWithParam<Case> {};
TEST_P(Integers, Format) { check(GetParam()); }
// Worked sizes: 70000 is 0x11170, so without l/L only 0x1170 = 4464 remains, and 40000 read as
// signed 16 bits is 40000 - 65536 = -25536. The zero flag wins over "-" here ("%-05d" gives
// "00042"), but a given precision turns the zero fill back into blanks ("%08.3d" gives "
// 042"). A real is cut toward zero, so 2147483647.5 gives 2147483647. A string argument reads as
// 0.
INSTANTIATE_TEST_SUITE_P(
    Engine, Integers,
    testing::Values(
        // 32-bit with l/L, 16-bit otherwise.
        Case{"%ld", I(0), "0"},
        Case{"%ld", I(1000000), "1000000"},
        Case{"%ld", I(-2147483647 - 1), "-2147483648"},
        Case{"%ld", I(2147483647), "2147483647"},
        Case{"%Ld", I(70000), "70000"},
        Case{"%d", I(70000), "4464"},
        Case{"%d", I(40000), "-25536"},
        Case{"%hd", I(70000), "4464"},
        Case{"%i", I(-32768), "-32768"},
        Case{"%li", I(-7), "-7"},
        Case{"%u", I(-1), "65535"},
        Case{"%lu", I(-1), "4294967295"},
        Case{"%x", I(-1), "ffff"},
        Case{"%lx", I(-1), "ffffffff"},
        Case{"%lX", I(0xBEEF), "BEEF"},
        Case{"%o", I(8), "10"},
        Case{"%lo", I(-1), "37777777777"},
        Case{"%lld", I(5), "5"},
        // Signs: none for 0, the blank wins over the plus.
        Case{"%+d", I(0), "0"},
        Case{"%+d", I(5), "+5"},
        Case{"%+d", I(-5), "-5"},
        Case{"%+ d", I(5), " 5"},
        Case{"% +d", I(5), " 5"},
        Case{"% d", I(-5), "-5"},
        Case{"%+u", I(5), "5"},
        Case{"%+x", I(255), "ff"},
        // Alternate forms.
        Case{"%#x", I(255), "0xff"},
        Case{"%#X", I(255), "0xFF"},
        Case{"%#x", I(0), "0"},
        Case{"%#o", I(8), "010"},
        Case{"%#o", I(0), "0"},
        Case{"%#.4x", I(255), "0x00ff"},
        Case{"%#.5o", I(8), "000010"},
        Case{"%#010x", I(255), "0x000000ff"},
        Case{"%#8x", I(255), "    0xff"},
        Case{"%#-8X", I(255), "0xFF    "},
        // Precision counts prefix and digits; "0" turns the width into it.
        Case{"%.3d", I(-5), "-05"},
        Case{"%+.3d", I(5), "+05"},
        Case{"%.0d", I(0), "0"},
        Case{"%5.0d", I(0), "    0"},
        Case{"%.10ld", I(1), "0000000001"},
        Case{"%05d", I(42), "00042"},
        Case{"%05d", I(-42), "-0042"},
        Case{"%-05d", I(42), "00042"},
        Case{"%0-5d", I(42), "00042"},
        Case{"%-5d", I(42), "42   "},
        Case{"%5d", I(42), "   42"},
        Case{"%10d", I(-42), "       -42"},
        Case{"%08.3d", I(42), "     042"},
        Case{"%-8.3d", I(-42), "-42     "},
        Case{"%-8.4d", I(-42), "-042    "},
        Case{"%05.d", I(42), "00042"},
        Case{"%.d", I(7), "7"},
        // "*" already substituted by digits; a negative width is a "-" flag.
        Case{"%-6ld", I(7), "7     "},
        Case{"%*d", I(7), "7"},
        Case{"%.*d", I(7), "7"},
        Case{"%.-3ld", I(5), "5"},
        Case{"%5.-3ld", I(7), "    7"},
        // Flags after the width still count.
        Case{"%5-d", I(7), "7    "},
        // Reals given to integer conversions: truncated, low 32 bits.
        Case{"%ld", R(3.99), "3"},
        Case{"%ld", R(-3.99), "-3"},
        // A whole number beyond 32 bits is written in full, never wrapped.
        Case{"%ld", R(4294967297.0), "4294967297"},
        Case{"%ld", R(-3e9), "-3000000000"},
        Case{"%ld", R(2147483647.5), "2147483647"},
        Case{"%ld", R(2147483648.0), "2147483648"},
        Case{"%ld", R(-2147483649.0), "-2147483649"},
        Case{"%ld", R(9007199254740993.0), "9007199254740992"},
        Case{"%ld", R(1e30), "1000000000000000019884624838656"},
        Case{"%+15ld", R(3e9), "    +3000000000"},
        Case{"%-12ld", R(-3e9), "-3000000000 "},
        Case{"%015ld", R(-3e9), "-00003000000000"},
        Case{"%.12ld", R(3e9), "003000000000"},
        Case{"%lx", R(4294967296.0), "100000000"},
        Case{"%#lX", R(1099511627775.0), "0xFFFFFFFFFF"},
        Case{"%#lx", R(-4294967296.0), "-0x100000000"},
        Case{"%lo", R(8589934592.0), "100000000000"},
        Case{"%lu", R(1e10), "10000000000"},
        Case{"%lx", R(1.8446744073709552e19), "10000000000000000"},
        Case{"%ld", R(-1e16), "-10000000000000000"},
        Case{"%ld", R(kNaN), "NaN"},
        Case{"%5ld", R(-kInf), "-Infinity"},
        Case{"%ld", C(65), "65"},
        Case{"%ld", S("12"), "0"}));

// Character and string conversions, plus integers, reals and characters given to %s.
class Texts : public testing::TestWithParam<Case> {};
TEST_P(Texts, Format) { check(GetParam()); }
// %c keeps the low 8 bits: 321 = 256 + 65 and -191 + 256 = 65 both give "A". A string gives its
// first byte, an empty string a NUL. Precision 0 drops the character, while width still pads.
// Unlike "-", the zero flag pads c and s with '0'. %s of a number writes its decimal text: 0.1 +
// 0.2 comes out as "0.3".
INSTANTIATE_TEST_SUITE_P(
    Engine, Texts,
    testing::Values(
        Case{"%c", I(65), "A"},
        Case{"%c", C(65), "A"},
        Case{"%c", I(321), "A"},
        Case{"%c", C(321), "A"},
        Case{"%c", I(-191), "A"},
        Case{"%lc", I(66), "B"},
        Case{"%c", S("ABC"), "A"},
        Case{"%c", R(66.7), "B"},
        Case{"%c", I(0), std::string(1, '\0')},
        Case{"%c", S(""), std::string(1, '\0')},
        Case{"%c", I(0xe9), "\xe9"},
        Case{"%3c", I(65), "  A"},
        Case{"%-3c", I(65), "A  "},
        Case{"%03c", I(65), "00A"},
        Case{"%-03c", I(65), "A  "},
        Case{"%.0c", I(65), ""},
        Case{"%3.0c", I(65), "   "},
        Case{"%.5c", I(65), "A"},
        Case{"%s", S("hello"), "hello"},
        Case{"%s", S(""), ""},
        Case{"%.2s", S("hello"), "he"},
        Case{"%.0s", S("hello"), ""},
        Case{"%.10s", S("hi"), "hi"},
        Case{"%.s", S("hi"), "hi"},
        Case{"%7s", S("hello"), "  hello"},
        Case{"%-7s", S("hello"), "hello  "},
        Case{"%07s", S("hello"), "00hello"},
        Case{"%-07s", S("hello"), "hello  "},
        Case{"%7.2s", S("hello"), "     he"},
        Case{"%2s", S("hello"), "hello"},
        Case{"%s", I(-12), "-12"},
        Case{"%s", I(-2147483647 - 1), "-2147483648"},
        Case{"%s", R(0.1 + 0.2), "0.3"},
        Case{"%s", C(66), "B"},
        Case{"%s", Arg::string(nullptr), ""}));

// Conversion texts whose letter is unknown, missing or special.
class Letters : public testing::TestWithParam<Case> {};
TEST_P(Letters, Format) { check(GetParam()); }
// The scan takes the first character that is not a flag, digit, '.', '*' or length letter as the
// conversion. That is how "%5$d" yields "$" and "%5zd" yields "z": the unknown letter is written
// once, with no width, and the rest is dropped. A text that ends during the scan writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Engine, Letters,
    testing::Values(
        // Unknown letters are written themselves; the rest is dropped.
        Case{"%D", I(5), "D"},
        Case{"%5D", I(5), "D"},
        Case{"%-05lO", I(5), "O"},
        Case{"%lU", I(5), "U"},
        Case{"%F", R(1.5), "F"},
        Case{"%q", I(1), "q"},
        Case{"%%", I(1), "%"},
        Case{"%5%", I(1), "%"},
        Case{"%5$d", I(1), "$"},
        Case{"%5zd", I(1), "z"},
        // Ends before a letter: nothing.
        Case{"%", I(1), ""},
        Case{"", I(1), ""},
        Case{"%-05.3", I(1), ""},
        Case{"%l", I(1), ""},
        Case{"%h", I(1), ""},
        Case{"%12345", I(1), ""},
        // n has nothing to store into; p shows the value in hex.
        Case{"%n", I(5), ""},
        Case{"%5n", I(5), ""},
        Case{"%p", I(255), "ff"},
        Case{"%p", I(-1), "ffffffff"},
        Case{"%#6p", I(255), "  0xff"}));

// Floating conversions f, e, E, g and G, plus Infinity and NaN.
class Reals : public testing::TestWithParam<Case> {};
TEST_P(Reals, Format) { check(GetParam()); }
// The stored value is rounded half away from zero ("%.0f" of 0.5 gives "1", and 2.5 gives "3"). A
// negative value that rounds to zero loses its minus, though "+" still adds a plus. At most 16
// significant digits are produced and later positions are zeros. "#" keeps no bare decimal point.
// For Infinity and NaN, a zero flag drops the whole width ("%012f" gives "Infinity"), and NaN
// never shows a minus. A string argument reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Engine, Reals,
    testing::Values(
        // f
        Case{"%f", R(0.0), "0.000000"},
        Case{"%f", R(3.14159), "3.141590"},
        Case{"%5.2f", R(3.14159), " 3.14"},
        Case{"%.2f", R(0.125), "0.13"},
        Case{"%.0f", R(2.5), "3"},
        Case{"%.0f", R(0.5), "1"},
        Case{"%.0f", R(1.5), "2"},
        Case{"%.0f", R(0.4), "0"},
        Case{"%.1f", R(0.25), "0.3"},
        Case{"%.2f", R(1.005), "1.00"},   // stored below the half
        Case{"%.1f", R(0.05), "0.1"},     // stored above the half
        Case{"%.2f", R(0.005), "0.01"},
        Case{"%.2f", R(0.0049), "0.00"},
        Case{"%.2f", R(9.999), "10.00"},
        Case{"%.0f", R(9.5), "10"},
        Case{"%.2f", R(-0.001), "0.00"},
        Case{"%.1f", R(-0.04), "0.0"},
        Case{"%.0f", R(-0.4), "0"},
        Case{"%.2f", R(-0.005), "-0.01"},
        Case{"%+.2f", R(-0.001), "+0.00"},
        Case{"%f", R(-0.0), "0.000000"},
        Case{"%.2f", R(1e-300), "0.00"},
        Case{"%#.0f", R(3.0), "3"},
        Case{"%.20f", R(0.1), "0.10000000000000000000"},
        Case{"%.17f", R(0.1), "0.10000000000000000"},
        Case{"%.16f", R(0.1), "0.1000000000000000"},
        Case{"%.16f", R(0.7), "0.7000000000000000"},
        Case{"%.20f", R(0.7), "0.69999999999999990000"},
        Case{"%.20f", R(1e-30), "0.00000000000000000000"},
        Case{"%.3f", R(1e-5), "0.000"},
        Case{"%.16f", R(6e-17), "0.0000000000000001"},
        Case{"%.16f", R(5e-17), "0.0000000000000000"},  // stored below
        Case{"%f", R(1e20), "100000000000000000000.000000"},
        Case{"%.0f", R(123456789012345678.0), "123456789012345600"},
        Case{"%.0f", R(9007199254740993.0), "9007199254740992"},
        // 2^66: twenty exact digits, the 16 first are kept.
        Case{"%.0f", R(73786976294838206464.0), "73786976294838200000"},
        Case{"%.6g", R(73786976294838206464.0), "7.3787e+19"},
        // 123456789012345.296875: half a unit at the 17th digit carries
        // through its 9 into the 16th; at the 18th it does not, and every
        // digit after the 16th is cut.
        Case{"%.2f", R(123456789012345.296875), "123456789012345.30"},
        Case{"%.3f", R(123456789012345.296875), "123456789012345.200"},
        Case{"%.1f", R(123456789012345.296875), "123456789012345.3"},
        Case{"%.1f", R(99999999999999.94), "99999999999999.9"},
        Case{"%.1f", R(99999999999999.99), "100000000000000.0"},
        Case{"%.0f", R(1e300),
             "1" + std::string(300, '0')},
        Case{"%f", R(-2.5), "-2.500000"},
        Case{"%+f", R(1.0), "+1.000000"},
        Case{"% f", R(1.0), " 1.000000"},
        Case{"% +f", R(1.0), " 1.000000"},
        Case{"%010.2f", R(-3.14159), "-000003.14"},
        Case{"%+010.2f", R(3.14159), "+000003.14"},
        Case{"%-10.2f", R(3.14159), "3.14      "},
        Case{"%-010.2f", R(3.14159), "3.14      "},
        Case{"%10.2f", R(-3.14159), "     -3.14"},
        Case{"%.1f", I(3), "3.0"},
        Case{"%.1f", S("2.5"), "0.0"},
        // e and E
        Case{"%e", R(0.0), "0.000000e+00"},
        Case{"%.2e", R(12345), "1.23e+04"},
        Case{"%E", R(12345.678), "1.234568E+04"},
        Case{"%e", R(-1.5), "-1.500000e+00"},
        Case{"%+e", R(1.5), "+1.500000e+00"},
        Case{"%.0e", R(12345), "1e+04"},
        Case{"%#.0e", R(12345), "1e+04"},
        Case{"%.0e", R(25), "3e+01"},
        Case{"%.1e", R(0.125), "1.3e-01"},
        Case{"%.3e", R(9.9996), "1.000e+01"},
        Case{"%.2e", R(0.000123456), "1.23e-04"},
        Case{"%e", R(1e100), "1.000000e+100"},
        Case{"%e", R(1e-100), "1.000000e-100"},
        Case{"%e", R(4.9406564584124654e-324), "4.940656e-324"},
        Case{"%e", R(1.7976931348623157e308), "1.797693e+308"},
        Case{"%.16e", R(0.1), "1.0000000000000000e-01"},
        Case{"%.20e", R(1.0 / 3), "3.33333333333333300000e-01"},
        Case{"%14e", R(1.0), "  1.000000e+00"},
        Case{"%014e", R(-1.0), "-01.000000e+00"},
        Case{"%-14e", R(1.0), "1.000000e+00  "},
        // The fill counts a two-digit exponent.
        Case{"%12e", R(1e100), "1.000000e+100"},
        Case{"%13e", R(1e100), " 1.000000e+100"},
        Case{"%014e", R(1e100), "001.000000e+100"},
        // g and G
        Case{"%g", R(0.00001), "0.00001"},
        Case{"%g", R(0.00005), "0.00005"},
        Case{"%g", R(0.0001), "0.0001"},
        Case{"%g", R(1e-6), "1e-06"},
        Case{"%g", R(0.0000099999996), "0.00001"},
        Case{"%g", R(100000), "100000"},
        Case{"%g", R(1e6), "1e+06"},
        Case{"%g", R(999999.5), "1e+06"},
        Case{"%g", R(123.456), "123.456"},
        Case{"%g", R(100), "100"},
        Case{"%g", R(0.0), "0"},
        Case{"%g", R(-0.5), "-0.5"},
        Case{"%g", R(1e100), "1e+100"},
        Case{"%G", R(1e-10), "1E-10"},
        Case{"%G", R(1.5e20), "1.5E+20"},
        Case{"%#g", R(1.5), "1.5"},
        Case{"%#g", R(2.0), "2"},
        Case{"%.6g", R(0.1), "0.1"},
        Case{"%.6g", R(2.0), "2"},
        Case{"%.6g", R(1e7), "1e+07"},
        Case{"%.6g", R(10000000.0), "1e+07"},
        Case{"%.6g", R(2147483648.0), "2.14748e+09"},
        Case{"%.6g", R(1234567.0), "1.23457e+06"},
        Case{"%.6g", R(3.14159265), "3.14159"},
        Case{"%.6g", R(0.1 + 0.2), "0.3"},
        Case{"%.6g", R(2.5), "2.5"},
        Case{"%.6g", R(1234565.0), "1.23457e+06"},
        Case{"%.2g", R(0.125), "0.13"},
        Case{"%.2g", R(100), "1e+02"},
        Case{"%.3g", R(0.0001234), "0.000123"},
        Case{"%.3g", R(1.234e-5), "0.0000123"},
        Case{"%.3g", R(1.234e-6), "1.23e-06"},
        Case{"%.10g", R(1234567.0), "1234567"},
        Case{"%.0g", R(25.0), "3e+01"},
        Case{"%.17g", R(0.1), "0.1"},
        Case{"%.20g", R(0.3), "0.2999999999999999"},
        Case{"%.17g", R(123456789012345678.0), "1.234567890123456e+17"},
        Case{"%.18g", R(123456789012345678.0), "123456789012345600"},
        Case{"%10g", R(1.5), "       1.5"},
        Case{"%-10g", R(1.5), "1.5       "},
        Case{"%010g", R(-1.5), "-0000001.5"},
        Case{"%+g", R(0.0), "+0"},
        // Not-a-number and infinities.
        Case{"%f", R(kInf), "Infinity"},
        Case{"%f", R(-kInf), "-Infinity"},
        Case{"%012f", R(kInf), "Infinity"},
        Case{"%012f", R(-kInf), "-Infinity"},
        Case{"%12f", R(kInf), "    Infinity"},
        Case{"%-12f", R(kInf), "Infinity    "},
        Case{"%-+12f", R(-kInf), "-Infinity   "},
        Case{"%+e", R(kInf), "+Infinity"},
        Case{"% g", R(kInf), " Infinity"},
        Case{"%.2g", R(kInf), "Infinity"},
        Case{"%.30E", R(-kInf), "-Infinity"},
        Case{"%f", R(kNaN), "NaN"},
        Case{"%f", R(-kNaN), "NaN"},
        Case{"%+f", R(kNaN), "+NaN"},
        Case{"% f", R(-kNaN), " NaN"},
        Case{"%5G", R(kNaN), "  NaN"},
        Case{"%05G", R(kNaN), "NaN"},
        Case{"%-5e", R(kNaN), "NaN  "}));

// The characters a huge request produces are counted exactly.
TEST(Engine, HugeFieldsCountWithoutStoring) {
  // One huge request: the expected total count, and the first character, which is the only one
  // checked among the stored bytes.
  struct Big {
    const char* spec;
    Arg arg;
    uint64_t count;
    char first;
  };
  // Worked counts: "%.2000000000f" of 1.0 is "1." plus 2000000000 zeros = 2000000002. Both
  // 20-digit numbers are clamped to 2147483647, so that width gives 2147483647 and
  // "%.99999999999999999999f" of 0.5 gives "0." plus 2147483647 digits = 2147483649. e stops at
  // 127 digits: 1 + '.' + 126 + "e+00" = 132.
  const Big cases[] = {
      {"%2000000000d", I(1), 2000000000, ' '},
      {"%-2000000000d", I(1), 2000000000, '1'},
      {"%.2000000000d", I(1), 2000000000, '0'},
      {"%02000000000d", I(-1), 2000000000, '-'},
      {"%2000000000s", S("x"), 2000000000, ' '},
      {"%02000000000c", I(65), 2000000000, '0'},
      {"%2000000000f", R(1.0), 2000000000, ' '},
      {"%.2000000000f", R(1.0), 2000000002, '1'},
      {"%99999999999999999999d", I(1), 2147483647, ' '},
      {"%.99999999999999999999f", R(0.5), 2147483649, '0'},
      {"%.2000000000s", S("abc"), 3, 'a'},
      {"%.2000000000e", R(1.0), 1 + 1 + 126 + 4, '1'},
      {"%2000000000e", R(kInf), 2000000000, ' '},
  };
  // Each row uses a fresh 2058-byte buffer: only the head is stored, and the count still has to
  // reach the full total without writing it.
  for (const Big& b : cases) {
    std::string buf;
    Out out(&buf, 2058);
    EXPECT_EQ(formatone(out, b.spec, b.arg), b.count) << b.spec;
    EXPECT_EQ(out.count(), b.count) << b.spec;
    // The stored size is min(count, 2058), so for the 3- and 132-character rows the whole text is
    // kept.
    ASSERT_EQ(buf.size(), b.count < 2058 ? b.count : 2058) << b.spec;
    EXPECT_EQ(buf[0], b.first) << b.spec;
  }
}

// Precision far beyond the digits that exist: e pads with zeros only up to 127 digits, and g stops
// at 16 significant digits with no trailing zeros.
TEST(Engine, HugePrecisionKeepsDigitLimits) {
  // e and g write at most 127 digits; g drops the zeros after 16 digits.
  EXPECT_EQ(formatstring("%.200e", R(2.0)),
            "2." + std::string(126, '0') + "e+00");
  EXPECT_EQ(formatstring("%.2000000000g", R(1.0 / 3)), "0.3333333333333333");
  // 2^500 is about 3.27e150, past any f-style range even at precision 200, so g switches to e
  // style and shows 16 digits.
  EXPECT_EQ(formatstring("%.200g", R(std::ldexp(1.0, 500))),
            "3.273390607896141e+150");
  // 1e22 has 23 integer digits, under the precision of 127, so g uses f style; the 7 digits past
  // the 16th are zeros and stay because they lie before the point.
  EXPECT_EQ(formatstring("%.127g", R(1e22)), "1" + std::string(22, '0'));
  // 1e150 is stored below 10^150: its 16 digits are nines.
  EXPECT_EQ(formatstring("%.200g", R(1e150)), "9.999999999999999e+149");
  // f writes every position asked for, zeros after the 16th digit.
  EXPECT_EQ(formatstring("%.150f", R(0.1)), "0.1" + std::string(149, '0'));
}

// formatstring cuts its result at 65535 bytes even when the conversion asks for 2000000000.
TEST(Engine, FormatStringKeepsAtMostAStringValue) {
  EXPECT_EQ(formatstring("%2000000000d", I(7)).size(), 65535u);
  EXPECT_EQ(formatstring("%ld", I(-90)), "-90");
}

}  // namespace
