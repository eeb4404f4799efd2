// Start-up of the bare runtime with an image attached: the options it knows
// ("--" and "-"), the usage report for any other, and what ARGV and ARGC
// hold afterwards, including which operands are numeric strings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/loader_image.h"

namespace {

using imagetest::compiled;
using imagetest::runattached;

// Prints ARGC, then every ARGV element between bars.
const char* const SHOWARGS =
    "BEGIN { printf \"%d:\", ARGC; for (i = 0; i < ARGC; i++) printf \"%s|\", ARGV[i]; print \"\" "
    "}";

struct Row {
  const char* name;
  std::vector<std::string> args;
  std::string out;
  std::string err = "";
  int status = 0;
};

TEST(StartupOptions, EndOfOptionsAndUnknownOptions) {
  const std::string image = compiled(SHOWARGS);
  ASSERT_FALSE(image.empty());
  const std::string usage = "Usage: vane\n";
  const Row rows[] = {
      {"no operands", {}, "1:vane|\n"},
      {"one operand", {"file"}, "2:vane|file|\n"},
      {"-- ends the options", {"--", "file"}, "2:vane|file|\n"},
      {"-- alone", {"--"}, "1:vane|\n"},
      {"- stays as an operand", {"-", "file"}, "3:vane|-|file|\n"},
      {"- alone", {"-"}, "2:vane|-|\n"},
      {"option after -", {"-", "-x"}, "3:vane|-|-x|\n"},
      {"option after --", {"--", "-x"}, "2:vane|-x|\n"},
      {"second -- is an operand", {"--", "--", "a"}, "3:vane|--|a|\n"},
      {"- after --", {"--", "-"}, "2:vane|-|\n"},
      {"options only before the first operand", {"file", "-x", "--"}, "4:vane|file|-x|--|\n"},
      {"empty operand", {""}, "2:vane||\n"},
      {"-x", {"-x"}, "", "Unknown option \"-x\"\n" + usage, 1},
      {"--x", {"--x"}, "", "Unknown option \"--x\"\n" + usage, 1},
      {"---", {"---"}, "", "Unknown option \"---\"\n" + usage, 1},
      {"-v var=value is not an option here",
       {"-v", "x=1"},
       "",
       "Unknown option \"-v\"\n" + usage,
       1},
      {"unknown option before --", {"-x", "--", "a"}, "", "Unknown option \"-x\"\n" + usage, 1},
      {"unknown option after --", {"--", "-x", "-y"}, "3:vane|-x|-y|\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    e2e::Result res = runattached(image, r.args);
    EXPECT_EQ(res.out, r.out);
    EXPECT_EQ(res.err, r.err);
    EXPECT_EQ(res.status, r.status);
  }
}

// vawk has taken its own options before the program text: everything after
// it is an operand, as awk passes it.
TEST(StartupOptions, FrontEndOperandsAreNeverOptions) {
  const std::vector<e2e::Case> rows = {
      {"dash x", SHOWARGS, "", "2:vawk|-x|\n", "", 0, {"-x"}},
      {"double dash", SHOWARGS, "", "3:vawk|--|a|\n", "", 0, {"--", "a"}},
      {"dash", SHOWARGS, "", "2:vawk|-|\n", "", 0, {"-"}},
      {"operand then option", SHOWARGS, "", "3:vawk|a|-x|\n", "", 0, {"a", "-x"}},
  };
  for (const e2e::Case& c : rows) e2e::check(c);
}

// The program name is ARGV[0] and the name in the usage line, as passed.
TEST(StartupOptions, ProgramNameAsPassed) {
  const std::string image = compiled(SHOWARGS);
  ASSERT_FALSE(image.empty());
  for (const char* name : {"x.exe", "./bin/prog", "logvane"}) {
    SCOPED_TRACE(name);
    e2e::Options opt;
    opt.argv0 = name;
    e2e::Result ok = runattached(image, {"a"}, opt);
    EXPECT_EQ(ok.out, "2:" + std::string(name) + "|a|\n");
    EXPECT_EQ(ok.status, 0);
    e2e::Result bad = runattached(image, {"-q"}, opt);
    EXPECT_EQ(bad.err, "Unknown option \"-q\"\nUsage: " + std::string(name) + "\n");
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.status, 1);
  }
}

// ARGV elements are classified before the decimal point is known: digits
// (with sign or exponent) make numeric strings, a decimal point a plain
// string. With CONVFMT "%.3f", x == x + 0 holds only for a numeric string
// (a plain string compares as text with "1.500"), and x < 9 compares
// numerically only for one.
TEST(StartupOptions, NumericStringsInArgv) {
  const std::string image = compiled(
      "BEGIN { CONVFMT = \"%.3f\"\n"
      "  for (i = 1; i < ARGC; i++) print \"[\" ARGV[i] \"]\", (ARGV[i] == ARGV[i] + 0), (ARGV[i] "
      "< 9) }");
  ASSERT_FALSE(image.empty());
  struct Op {
    const char* text;
    const char* shown;  // numeric?, less than 9?
  };
  const Op ops[] = {
      {"12", "1 0"}, {"1e3", "1 0"},  {"-7", "1 1"},    {" 12", "1 0"}, {"123456789", "1 0"},
      {"1e", "1 1"}, {"", "1 1"},     {"1.5", "0 1"},   {".5", "0 1"},  {"12 ", "0 1"},
      {"+", "0 1"},  {"0x1A", "0 1"}, {"1.5e3", "0 1"}, {"abc", "0 0"},
  };
  std::vector<std::string> args;
  std::string expected;
  for (const Op& op : ops) {
    args.push_back(op.text);
    expected += "[" + std::string(op.text) + "] " + op.shown + "\n";
  }
  e2e::Result r = runattached(image, args);
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

// The same texts read as fields, after start-up has read the decimal point,
// are numeric strings.
TEST(StartupOptions, SameTextsAsFieldsAreNumeric) {
  const std::string image = compiled(
      "{ CONVFMT = \"%.3f\"; for (i = 1; i <= NF; i++) printf \"%d\", ($i == $i + 0); print \"\" "
      "}");
  ASSERT_FALSE(image.empty());
  e2e::Options opt;
  opt.input = "12 1e3 1.5 .5 abc\n";
  e2e::Result r = runattached(image, {}, opt);
  EXPECT_EQ(r.out, "11110\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

}  // namespace
