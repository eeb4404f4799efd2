// Conversions between the three representations: the string scanners,
// exprint / exprreal / exprstring on every kind of operand, and CONVFMT.
#include "eval/assign.h"
#include "eval/operand.h"
#include "model/convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "model/node.h"
#include "model/symtab.h"

namespace {

using vane::F_ADOPT;
using vane::F_CLASSIFY;
using vane::Node;

// The table shows how strtoint reads: leading space, tab, newline, \v, \f and \r are skipped, one
// sign may stand directly before the digits, and reading stops at the first non-digit. So "0x10"
// gives 0, "1e3" gives 1 and "12.9" gives 12. Out-of-range values clamp instead of wrapping:
// "2147483648" gives INT32_MAX, while "-2147483648" is exactly INT32_MIN.
TEST(Convert, StringToInteger) {
  struct Row {
    std::string text;
    int32_t value;
  } rows[] = {
      {"  -12abc", -12},
      {"+ 5", 0},
      {"99999999999", INT32_MAX},
      {"-99999999999", INT32_MIN},
      {"123456789012345678901234567890", INT32_MAX},
      {"-123456789012345678901234567890", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN},
      {"-2147483649", INT32_MIN},
      {"0x10", 0},
      {"\n7", 7},
      {"\t\v\f\r 3", 3},
      {"", 0},
      {"-", 0},
      {"+-3", 0},
      {"007", 7},
      {"-0", 0},
      {"12.9", 12},
      {"1e3", 1},
      {"\x80"
       "5",
       0},
      {"abc", 0},
  };
  // The text is quoted in the failure message so that rows such as "" and "-" can be told apart.
  for (const Row& r : rows)
    EXPECT_EQ(vane::strtoint(r.text.c_str()), r.value) << '"' << r.text << '"';
}

// strtoreal skips only spaces and tabs, unlike strtoint, so "\n7" and "\v7" give 0.0. An exponent
// marker with no digits is dropped ("1e+" gives 1.0). Hex, "inf" and "nan" are not read. 1e400
// overflows to HUGE_VAL and 1e-400 underflows to 0.0.
TEST(Convert, StringToReal) {
  struct Row {
    std::string text;
    double value;
  } rows[] = {
      {"\n7", 0.0},     {" 7", 7.0},
      {"\t7", 7.0},     {".5", 0.5},
      {"5.", 5.0},      {"1e", 1.0},
      {"1e+", 1.0},     {"1E-", 1.0},
      {"2E-3", 0.002},  {"abc", 0.0},
      {"1.5abc", 1.5},  {"1.2.3", 1.2},
      {"\t-2.5", -2.5}, {"+.5e1", 5.0},
      {"0x1A", 0.0},    {"inf", 0.0},
      {"nan", 0.0},     {"e5", 0.0},
      {".e5", 0.0},     {"1e400", HUGE_VAL},
      {"1e-400", 0.0},  {"123456789012", 123456789012.0},
      {"\v7", 0.0},
  };
  // Doubles are compared exactly, so "2E-3" must yield the very double the compiler makes from the
  // literal 0.002.
  for (const Row& r : rows)
    EXPECT_EQ(vane::strtoreal(r.text.c_str()), r.value) << '"' << r.text << '"';
  // A sign without digits keeps its sign.
  EXPECT_TRUE(std::signbit(vane::strtoreal("-")));
  // The space is skipped and the sign is read. The lone point and the bare "e" add nothing, so the
  // result is -0.0.
  EXPECT_TRUE(std::signbit(vane::strtoreal(" -.e")));
  EXPECT_FALSE(std::signbit(vane::strtoreal("+")));
}

// Operands made as the evaluator makes them; freed after each check.
struct Operand {
  Node* n;
  // Each Operand frees its node when it goes out of scope, so every loop iteration releases its
  // node before the next one is made.
  ~Operand() { vane::nodefree(n); }
};

// Reals are truncated toward zero, so 3.99 gives 3 and -3.99 gives -3. NaN and -0.0 give 0.
TEST(Convert, ExprintOfEachRepresentation) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Real {
    double v;
    int32_t want;
  } reals[] = {
      {3.99, 3},
      {-3.99, -3},
      // Beyond the 32-bit range a real saturates: it never wraps around
      // to a small number.
      {2147483647.0, INT32_MAX},
      {2147483647.9, INT32_MAX},
      {-2147483648.0, INT32_MIN},
      {-2147483648.9, INT32_MIN},
      {4294967297.0, INT32_MAX},
      {2147483648.0, INT32_MAX},
      {-2147483649.0, INT32_MIN},
      {1e300, INT32_MAX},
      {-1e300, INT32_MIN},
      {9223372036854775808.0, INT32_MAX},
      {-9223372036854775808.0, INT32_MIN},
      {4294967296.0 * 3 + 5, INT32_MAX},
      {nan, 0},
      {inf, INT32_MAX},
      {-inf, INT32_MIN},
      {-0.0, 0},
  };
  for (const Real& r : reals) {
    Operand o{vane::realnode(r.v)};
    EXPECT_EQ(vane::exprint(o.n), r.want) << r.v;
  }
  Operand i{vane::intnode(-42)};
  EXPECT_EQ(vane::exprint(i.n), -42);
  // A string that looks real is still read as an integer where one is taken.
  Operand s{vane::strnode("1e3", 1 | F_CLASSIFY, 3)};
  // 0x0f00 keeps only the class bits. 0x0900 is the class the classify table gives "1e3".
  EXPECT_EQ(s.n->flags & 0x0f00, 0x0900);
  EXPECT_EQ(vane::exprint(s.n), 1);
  EXPECT_EQ(vane::exprreal(s.n), 1000.0);
  // No F_CLASSIFY here: the integer read stops at '.', so "0.9" gives 0 and is not rounded to 1.
  Operand f{vane::strnode("0.9", 1, 3)};
  EXPECT_EQ(vane::exprint(f.n), 0);
}

// INT32_MIN converts to a real exactly. A string is read up to its first non-numeric character,
// after leading spaces, so "  2.5x" gives 2.5.
TEST(Convert, ExprrealOfEachRepresentation) {
  Operand i{vane::intnode(INT32_MIN)};
  EXPECT_EQ(vane::exprreal(i.n), -2147483648.0);
  Operand r{vane::realnode(0.1)};
  EXPECT_EQ(vane::exprreal(r.n), 0.1);
  Operand s{vane::strnode("  2.5x", 1, 6)};
  EXPECT_EQ(vane::exprreal(s.n), 2.5);
}

// Integers print all their digits: 10000000 gives "10000000", while the real 10000000.0 gives
// "1e+07" under the default CONVFMT.
TEST(Convert, ExprstringOfIntegers) {
  struct Row {
    int32_t v;
    const char* want;
  } rows[] = {{0, "0"},
              {-5, "-5"},
              {7, "7"},
              {INT32_MIN, "-2147483648"},
              {INT32_MAX, "2147483647"},
              {10000000, "10000000"}};
  for (const Row& r : rows) {
    Operand o{vane::intnode(r.v)};
    EXPECT_STREQ(vane::exprstring(o.n), r.want);
  }
}

// Sets CONVFMT for the life of the object, then restores the default.
class Convfmt {
 public:
  explicit Convfmt(const char* format) {
    // The length is passed explicitly and option 1 is used, the same option as the copied string
    // nodes.
    vane::setstring(vane::CONVFMTnode, format, 1, std::strlen(format));
  }
  // The destructor restores "%.6g" rather than the earlier value, so later tests start from the
  // default.
  ~Convfmt() { vane::setstring(vane::CONVFMTnode, "%.6g", 1, 4); }
};

// Convfmt writes through CONVFMTnode, so the test stops early if that node does not exist.
TEST(Convert, ExprstringOfRealsUnderConvfmt) {
  ASSERT_NE(vane::CONVFMTnode, nullptr);
  struct Row {
    const char* format;
    double v;
    const char* want;
  } rows[] = {
      {"%.6g", 0.1, "0.1"},
      {"%.6g", 2.0, "2"},
      {"%.6g", 10000000.0, "1e+07"},
      {"%.6g", 2147483648.0, "2.14748e+09"},
      {"%.6g", 1234567.0, "1.23457e+06"},
      {"%.6g", -0.5, "-0.5"},
      {"%.2f", 3.14159, "3.14"},
      {"%.2f", -1.005e3, "-1005.00"},
      {"%d", 3.7, "3"},
      {"<%g>", 0.25, "<0.25>"},
      {"%d", 70000.5, "70000"},
      {"%x", 70000.5, "11170"},
      {"%%%g%%", 0.25, "%0.25%"},
      {"%.1f and %.1f", 0.5, "0.5 and 0.5"},
      {"x%", 0.5, "x%"},
      {"%5", 0.5, "%5"},
      {"%s", 0.25, "0.25"},
      {"plain", 0.25, "plain"},
      {"", 0.25, ""},
      {"%.40f", 1.0, "1.0000000000000000000000000000000000000000"},
      {"%e", 12345.678, "1.234568e+04"},
  };
  // Integer conversions get the truncated value: "%x" of 70000.5 gives 11170, the hex form of
  // 70000. "%%" gives a literal percent sign, and each conversion in a format uses the same value.
  // A trailing "%" or the incomplete "%5" stays as written.
  for (const Row& r : rows) {
    // Made inside the loop, so each row's format is undone before the next row sets its own.
    Convfmt f(r.format);
    Operand o{vane::realnode(r.v)};
    EXPECT_STREQ(vane::exprstring(o.n), r.want) << r.format << " " << r.v;
  }
  // Integers never go through CONVFMT.
  Convfmt f("%.2f");
  // Under "%.2f" a real 3.0 would print as "3.00". The integer node still prints "3".
  Operand three{vane::intnode(3)};
  EXPECT_STREQ(vane::exprstring(three.n), "3");
}

TEST(Convert, ExprstringOfStringsIsTheirOwnText) {
  Operand s{vane::strnode("text", 1, 4)};
  size_t len = 0;
  // exprstringlen hands back the node's own buffer, not a copy. The length comes from the node.
  const char* p = vane::exprstringlen(s.n, &len);
  EXPECT_EQ(p, s.n->value.s.str);
  EXPECT_EQ(len, 4u);
}

TEST(Convert, UntouchedVariableIsZeroAndEmpty) {
  // The name belongs to this test alone, so the symbol starts out untouched.
  Node* v = vane::symlookup("convert_untouched", false);
  EXPECT_TRUE(vane::isuntouched(v));
  EXPECT_EQ(vane::exprint(v), 0);
  EXPECT_EQ(vane::exprreal(v), 0.0);
  EXPECT_STREQ(vane::exprstring(v), "");
  EXPECT_TRUE(vane::isuntouched(v));  // reading changes nothing
  // The symbol is removed so that it does not carry over to other tests.
  vane::symremove(v, true);
}

// Conversions store nothing in the node: the same string is parsed each
// time and keeps its flags.
TEST(Convert, ConversionLeavesTheNodeAlone) {
  Operand s{vane::strnode("12", 1 | F_CLASSIFY, 2)};
  const uint16_t flags = s.n->flags;
  EXPECT_EQ(vane::exprint(s.n), 12);
  EXPECT_EQ(vane::exprreal(s.n), 12.0);
  // The flags are the same after both numeric reads, so no converted value was cached in them.
  EXPECT_EQ(s.n->flags, flags);
  EXPECT_STREQ(s.n->value.s.str, "12");
}

// A parameter stands for its current binding; an expression is evaluated
// (its result a temporary, reclaimed at the end).
TEST(Convert, OperandsAreResolved) {
  // The parameter reads through link to whatever it is bound to, here an integer node 7 that bound
  // owns.
  Node* p = vane::namednode(vane::PARAM, "cp", 2);
  Operand bound{vane::intnode(7)};
  p->link = bound.n;
  EXPECT_EQ(vane::exprint(p), 7);
  EXPECT_STREQ(vane::exprstring(p), "7");
  // The link is cleared before the parameter is freed, because bound's destructor frees the
  // integer node.
  p->link = nullptr;
  vane::nodefree(p);

  // The tree and both constants are made while running is false, so they are permanent nodes, not
  // pool temporaries.
  Node* sum = vane::treenode(vane::ADD, vane::intnode(2), vane::realnode(0.5));
  // The ADD's results are made while running is true, so they are temporaries that freetemps
  // reclaims.
  vane::running = true;
  EXPECT_EQ(vane::exprreal(sum), 2.5);
  // The sum 2.5 is truncated to 2. exprstring formats it with the default CONVFMT, "%.6g", giving
  // "2.5".
  EXPECT_EQ(vane::exprint(sum), 2);
  EXPECT_STREQ(vane::exprstring(sum), "2.5");
  vane::freetemps();
  vane::running = false;
  // The children are freed one by one, each node with its own nodefree.
  vane::nodefree(sum->left);
  vane::nodefree(sum->right);
  vane::nodefree(sum);
}

}  // namespace
