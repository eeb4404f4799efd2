// Compile errors: every fault in a program is one CompileError naming the
// file, line and column and saying what was expected; no input crashes the
// compiler or exhausts its stack.
#include <gtest/gtest.h>

#include <string>

#include "tests/compiler/compile_util.h"
#include "tools/compiler/parser.h"
#include "tools/image/image_bytes.h"
#include "tools/image/listing_reader.h"
#include "tools/image/listing_writer.h"

namespace {

using vane::awkc::CompileError;

// One table row: the faulty program text, the 1-based line and column that CompileError must
// report, and its exact what() text.
struct ErrorCase {
  const char* program;
  int line;
  int column;
  const char* message;
};

// clang-format off
const ErrorCase errorcases[] = {
    // Syntax: what was expected, and what was found instead.
    {"BEGIN { x = }", 1, 13, "expected an expression, found '}'"},
    {"BEGIN { print 1", 1, 16, "expected '}' to close the '{' of line 1, found end of program"},
    {"BEGIN", 1, 6, "expected '{' after BEGIN, found end of program"},
    {"BEGIN\n{ }", 1, 6, "expected '{' after BEGIN, found newline"},
    {"BEGIN { if x }", 1, 12, "expected '(' after 'if', found name 'x'"},
    {"BEGIN { a[1 }", 1, 13, "expected ']' after the subscript, found '}'"},
    {"BEGIN { x = y ? 1 }", 1, 19, "expected ':' in the conditional expression, found '}'"},
    {"BEGIN { for (i = 0; i < 3) ; }", 1, 26, "expected ';' after the condition of 'for', found ')'"},
    {"BEGIN { do x++ }", 1, 16, "expected 'while' after the body of 'do', found '}'"},
    {"{ print > }", 1, 11, "expected an expression, found '}'"},
    {"BEGIN { getline x < }", 1, 21, "expected an expression, found '}'"},
    {"BEGIN { print x in }", 1, 20, "expected an array name after 'in', found '}'"},
    {"BEGIN { delete 1 }", 1, 16, "expected an array name after 'delete', found number 1"},
    {"BEGIN { printf }", 1, 9, "expected a format after 'printf'"},
    {"NR == 1 { } NR == 2 print", 1, 21, "expected '{', newline or ';' after the pattern, found 'print'"},
    {"{ if (x) print; else }", 1, 22, "expected an expression, found '}'"},
    // Lexical faults.
    {"{ print \"abc }", 1, 9, "unterminated string"},
    {"{ x = \"a\nb\" }", 1, 9, "newline in string (write \\n, or end the line with a backslash)"},
    {"/abc", 1, 1, "unterminated regular expression"},
    {"$0 ~ /a\nb/", 1, 8, "newline in regular expression"},
    {"{ x = 1 @ 2 }", 1, 9, "unexpected character '@'"},
    {"BEGIN { \\ x }", 1, 9, "backslash outside a string must end the line"},
    // Assignment targets and operands.
    {"BEGIN { 1 = 2 }", 1, 11, "the left side of '=' must be a variable, an array element or a field"},
    {"BEGIN { x++ += 1 }", 1, 13, "the left side of '+=' must be a variable, an array element or a field"},
    {"BEGIN { ++1 }", 1, 9, "'++' needs a variable, an array element or a field"},
    {"BEGIN { (a, b) }", 1, 9, "a parenthesised list (a, b) must be followed by 'in'"},
    {"BEGIN { print (a, b) c }", 1, 15, "a parenthesised list (a, b) must be followed by 'in' or be print's items"},
    {"BEGIN { for (a[1] in b) ; }", 1, 23, "expected a variable before 'in' in 'for (variable in array)'"},
    // Functions and names.
    {"function f(a, a) { }", 1, 15, "parameter 'a' appears twice"},
    {"function f(f) { }", 1, 12, "parameter 'f' has the name of its function"},
    {"function f() { }\nfunction f() { }", 2, 10, "function 'f' is defined twice"},
    {"BEGIN { x = 1\n  g() }", 2, 3, "function 'g' is called but never defined"},
    {"BEGIN { x = 1 }\nfunction x() { }", 2, 10, "'x' is already used as a variable"},
    {"function f() { }\nBEGIN { f = 1 }", 2, 9, "'f' is a function, not a variable"},
    {"BEGIN { x = 1; x(1) }", 1, 16, "'x' is a variable, not a function"},
    {"function f(a) { a(1) }", 1, 17, "'a' is a parameter of f, not a function"},
    {"function length() { }", 1, 10, "cannot define a function named like the built-in 'length'"},
    {"BEGIN { return 1 }", 1, 9, "'return' outside a function body"},
    // Built-in argument counts.
    {"BEGIN { substr(\"a\") }", 1, 9, "substr takes 2 or 3 arguments, not 1"},
    {"BEGIN { rand(1) }", 1, 9, "rand takes 0 arguments, not 1"},
    {"BEGIN { x = sin() }", 1, 13, "sin takes 1 argument, not 0"},
    {"BEGIN { x = index(1, 2, 3) }", 1, 13, "index takes 2 arguments, not 3"},
};
// clang-format on

TEST(CompileErrors, TableOfFaults) {
  // compiletext names the source "prog.awk". A row that compiles is recorded as a failure and the
  // loop goes on. Only CompileError is caught, so any other exception ends the test. End of
  // program is reported one column past the last character: "BEGIN { print 1" is 15 characters
  // long, so it is reported at column 16.
  for (const ErrorCase& c : errorcases) {
    SCOPED_TRACE(c.program);
    try {
      testutil::compiletext(c.program);
      ADD_FAILURE() << "compiled without error";
    } catch (const CompileError& e) {
      EXPECT_EQ(e.file(), "prog.awk");
      EXPECT_EQ(e.line(), c.line);
      EXPECT_EQ(e.column(), c.column);
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

// where() joins the file, line, column and message with colons. The newline that ends "  x = (1"
// sits at column 9, one past the 1.
TEST(CompileErrors, WhereFormatsFileLineColumn) {
  try {
    testutil::compiletext("BEGIN {\n  x = (1\n}");
    FAIL() << "compiled without error";
  } catch (const CompileError& e) {
    EXPECT_EQ(e.where(), "prog.awk:2:9: expected ')', found newline");
  }
}

TEST(CompileErrors, PositionsCountInTheirOwnFile) {
  std::vector<vane::awkc::SourceFile> sources{{"lib.awk", "function f(x) { return x }\n"},
                                              {"main.awk", "BEGIN {\n  print f(1) +\n}\n"}};
  try {
    vane::awkc::compileprogram(sources);
    FAIL() << "compiled without error";
  } catch (const CompileError& e) {
    EXPECT_EQ(e.where(), "main.awk:2:15: expected an expression, found newline");
  }
}

TEST(CompileErrors, TokensDoNotRunAcrossFiles) {
  // A file ends its last line: the next file starts a new item.
  std::vector<vane::awkc::SourceFile> sources{{"a.awk", "BEGIN { x = 1 }"}, {"b.awk", "END { print x }"}};
  // has_main is 1 only because of the END rule in b.awk. So b.awk was read as a rule of its own,
  // even though a.awk's last line has no newline.
  vane::img::Image image = vane::awkc::compileprogram(sources);
  EXPECT_EQ(image.has_main, 1);
  // A string opened in one file does not continue into the next, so splitting a literal across
  // files is a fault.
  std::vector<vane::awkc::SourceFile> split{{"a.awk", "BEGIN { x = \"abc"}, {"b.awk", "\" }"}};
  EXPECT_THROW(vane::awkc::compileprogram(split), CompileError);
}

TEST(CompileErrors, LiteralLongerThanTheLoaderTakes) {
  // 2048 bytes is accepted and 2049 is refused, so the bound is inclusive. The error points at the
  // opening quote, which is column 13.
  std::string fits = "BEGIN { x = \"" + std::string(2048, 'a') + "\" }";
  EXPECT_NO_THROW(testutil::compiletext(fits));
  std::string toolong = "BEGIN { x = \"" + std::string(2049, 'a') + "\" }";
  try {
    testutil::compiletext(toolong);
    FAIL() << "compiled without error";
  } catch (const CompileError& e) {
    EXPECT_EQ(e.column(), 13);
    EXPECT_EQ(std::string(e.what()), "literal of 2049 bytes is longer than the limit of 2048");
  }
}

TEST(CompileErrors, DeepNestingIsRefusedNotACrash) {
  // Five expression shapes, each nesting 100000 deep: parentheses, repeated !, repeated unary
  // minus, repeated $, and a chain of ^. The ^ chain groups to the right and so nests as well.
  // Each must fail with a message containing "nested too deeply" rather than exhausting the stack.
  const int depth = 100000;
  const std::string shapes[] = {
      std::string(depth, '(') + "1" + std::string(depth, ')'),
      std::string(depth, '!') + "x",
      std::string(depth, '-') + "x",
      std::string(depth, '$') + "x",
      "2" + [] { std::string s; for (int i = 0; i < depth; ++i) s += "^2"; return s; }(),
  };
  for (const std::string& e : shapes) {
    try {
      testutil::compiletext("BEGIN { y = " + e + " }");
      FAIL() << "compiled without error";
    } catch (const CompileError& err) {
      EXPECT_NE(std::string(err.what()).find("nested too deeply"), std::string::npos) << err.what();
    }
  }
  // Deep blocks and deep if chains must be refused too, but for these only the exception type is
  // checked, not the message.
  std::string blocks = "BEGIN " + std::string(depth, '{') + std::string(depth, '}');
  EXPECT_THROW(testutil::compiletext(blocks), CompileError);
  std::string ifs;
  for (int i = 0; i < depth; ++i) ifs += "if (x) ";
  EXPECT_THROW(testutil::compiletext("BEGIN { " + ifs + "y = 1 }"), CompileError);
}

TEST(CompileErrors, NestingWithinTheLimitCompiles) {
  // A quarter of MAX_NESTING parentheses must still compile, so the refusals above come from depth
  // and not from nesting as such.
  const int depth = vane::awkc::MAX_NESTING / 4;
  std::string e = std::string(depth, '(') + "1" + std::string(depth, ')');
  EXPECT_NO_THROW(testutil::compiletext("BEGIN { y = " + e + " }"));
}

TEST(CompileErrors, LongFlatProgramsBuildDeepTreesSafely) {
  // Long statement lists and operator chains are loops in the parser but make
  // trees as deep as they are long; writing, reading and listing them must not
  // recurse.
  std::string program = "BEGIN {";
  // Builds 20000 statements, each assigning x a concatenation of x, a digit from 0 to 6, a string
  // and y. One concatenation of 20001 names follows.
  for (int i = 0; i < 20000; ++i) program += " x = x " + std::to_string(i % 7) + " \"s\" y;";
  program += " z = a";
  for (int i = 0; i < 20000; ++i) program += " a";
  program += " }";
  vane::img::Image image = testutil::compiletext(program);
  // The image is written, read back, written again, listed and reassembled. Each path must give
  // the same bytes.
  std::string bytes = vane::img::writeimage(image);
  vane::img::Image back = vane::img::readimage(bytes);
  EXPECT_EQ(vane::img::writeimage(back), bytes);
  EXPECT_EQ(vane::img::assemble(vane::img::listimage(back)), bytes);
}

}  // namespace
