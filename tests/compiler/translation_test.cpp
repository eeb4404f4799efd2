// Text translations of the compiler: regular expression literals into the
// runtime's regex syntax, and command-line values (-v, -F) into initial
// values with their flags.
#include <gtest/gtest.h>

#include "tools/compiler/command_value.h"
#include "tools/compiler/regex_literal.h"

namespace {

using vane::awkc::translateregex;

TEST(RegexLiteral, Translations) {
  struct Row {
    const char* awk;
    std::string runtime;
  };
  const Row rows[] = {
      // Escapes the runtime would read as the letter become their bytes.
      {R"(a\tb)", "a\tb"},
      {R"(\n\r\f\v\a\b)", "\n\r\f\v\a\b"},
      {R"(a\/b)", "a/b"},
      {R"(\")", "\""},
      {R"(\101\x42)", "AB"},
      {R"(\0)", std::string(1, '\0')},
      // A byte written as an escape stays literal even where it is special.
      {R"(a\056b)", R"(a\.b)"},
      {R"(\x2A)", R"(\*)"},
      {R"(\174)", R"(\|)"},
      // Escapes the runtime reads the same way stay as written.
      {R"(\.\(\)\$\^\\\*\+\?\[\{\|)", R"(\.\(\)\$\^\\\*\+\?\[\{\|)"},
      {R"(\<word\>)", R"(\<word\>)"},
      {R"(\y\B)", R"(\y\B)"},
      // Inside brackets a backslash means nothing to the runtime: escapes
      // become plain members, and ] - ^ move to where they are literal.
      {R"([\]x])", "[]x]"},
      {R"([a\-z])", "[az-]"},
      {R"([\^a])", "[a^]"},
      {R"([\^])", R"(\^)"},
      {R"([^\]\-])", "[^]-]"},
      {R"([\.\\])", R"([.\])"},
      {R"([\t\/])", "[\t/]"},
      {R"([a-z\d])", "[a-zd]"},
      {R"([[:alpha:]\]])", "[][:alpha:]]"},
      {R"([]a])", "[]a]"},
      {R"(x[a]y[\]]z)", "x[a]y[]]z"},
      // An unterminated bracket is left for the runtime to report.
      {R"([abc)", "[abc"},
      {"", ""},
      {"\\", "\\"},
  };
  for (const Row& r : rows) EXPECT_EQ(translateregex(r.awk), r.runtime) << "awk: " << r.awk;
}

TEST(CommandValue, DecodesLikeCommandLineAssignments) {
  struct Row {
    const char* in;
    std::string out;
  };
  const Row rows[] = {
      {R"(a\tb)", "a\tb"},
      {R"(\101\x42)", "AB"},
      {R"(\x4142)", "B"},  // as many hex digits as follow; the last two count
      {R"(\x)", std::string(1, '\0')},
      {R"(\1)", R"(\1)"},  // a single octal digit keeps its backslash
      {R"(\12)", "\n"},
      {R"(\1234)", "S4"},  // three octal digits at most
      {R"(\q)", R"(\q)"},
      {R"(\\)", "\\"},
      {R"(\")", R"(\")"},
      {"a=b", "a=b"},
      {"\\\nx", "x"},  // backslash-newline disappears
      {"", ""},
  };
  for (const Row& r : rows) {
    std::string error;
    auto v = vane::awkc::decodevalue(r.in, &error);
    ASSERT_TRUE(v.has_value()) << r.in << ": " << error;
    EXPECT_EQ(*v, r.out) << r.in;
  }
}

TEST(CommandValue, RefusedValues) {
  std::string error;
  EXPECT_FALSE(vane::awkc::decodevalue("abc\\", &error).has_value());
  EXPECT_EQ(error, "EOF in string");
  EXPECT_FALSE(vane::awkc::decodevalue("a\nb", &error).has_value());
  EXPECT_EQ(error, "Newline in string");
}

TEST(CommandValue, FieldSeparatorT) {
  std::string error;
  EXPECT_EQ(vane::awkc::decodefs("t", &error), "\t");
  EXPECT_EQ(vane::awkc::decodefs("\\t", &error), "\t");
  EXPECT_EQ(vane::awkc::decodefs("tt", &error), "tt");
  EXPECT_EQ(vane::awkc::decodefs(":", &error), ":");
}

TEST(CommandValue, Classification) {
  struct Row {
    const char* text;
    uint16_t flags;
  };
  const Row rows[] = {
      {"", 0x0500},      {"   ", 0x0100},      {" 12", 0x0500}, {"12 ", 0x0100},
      {"-7", 0x0500},    {"+", 0x0100},        {"12345678", 0x0500}, {"123456789", 0x0900},
      {".5", 0x0900},    {".", 0x0100},        {"1e", 0x0900},  {"e5", 0x0100},
      {"12abc", 0x0100}, {"3.", 0x0900},       {"2.x", 0x0900},
  };
  for (const Row& r : rows) EXPECT_EQ(vane::awkc::classifytext(r.text), r.flags) << '"' << r.text << '"';
}

TEST(CommandValue, InitialValueFlags) {
  EXPECT_EQ(vane::awkc::assignedflags("x", "3"), 0x0501);
  EXPECT_EQ(vane::awkc::assignedflags("x", "3.5"), 0x0901);
  EXPECT_EQ(vane::awkc::assignedflags("x", "abc"), 0x0101);
  EXPECT_EQ(vane::awkc::assignedflags("FS", "3"), 0x0105);
  EXPECT_EQ(vane::awkc::assignedflags("RS", ";"), 0x0105);
  EXPECT_EQ(vane::awkc::assignedflags("NF", "3"), 0x0505);
}

}  // namespace
