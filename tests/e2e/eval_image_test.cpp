// Evaluator errors that only a hand-written image can reach (the compiler
// never builds such trees): each row is a listing attached to the bare
// runtime, run under the program name "prog".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/e2e/harness.h"
#include "tools/image/listing_reader.h"

namespace {

// One error case: the name goes to SCOPED_TRACE, and err is the exact text expected on standard
// error; the loops that use Row always expect empty output and status 1.
struct Row {
  const char* name;
  const char* pool;     // pool section, without the "pool" line
  const char* program;  // the program tree (and any func sections before it)
  const char* err;
};

// Assembles the listing with vane::img::assemble and runs it. A ListingError becomes a test
// failure showing the listing's line, message and full text, and a value-initialised Result is
// returned, so the caller's checks fail as well.
e2e::Result runlisting(const std::string& listing, const std::string& input = "") {
  std::string image;
  try {
    image = vane::img::assemble(listing);
  } catch (const vane::img::ListingError& e) {
    ADD_FAILURE() << "listing line " << e.line() << ": " << e.what() << "\n" << listing;
    return {};
  }
  // The executable is a fresh copy of the vane binary with the image bytes appended, named prog in
  // its own temporary directory, so no run sees another run's file.
  std::string dir = e2e::tempdir();
  std::string exe = dir + "/prog";
  e2e::writefile(exe, e2e::readfile(e2e::bin("vane")) + image);
  ::chmod(exe.c_str(), 0755);
  e2e::Options opt;
  opt.argv0 = "prog";
  opt.input = input;
  e2e::Result r = e2e::run(exe, {}, opt);
  // The directory is removed before returning; the result has already been captured.
  e2e::removetree(dir);
  return r;
}

TEST(EvalImage, InternalErrors) {
  // Pool entry 0, a CONSTANT whose text is "1", shared by every row that references CONSTANT#0.
  const char* one = "  0 CONSTANT 0x0440 \"1\"\n";
  // Rows whose rule has the BEGIN pattern report "(BEGIN)". The last row's rule has no pattern, so
  // it runs on the one input record and its prefix becomes "(NR=1)".
  const Row rows[] = {
      {"return_outside_function", one, "(RULE (BEGIN) (RETURN (CONSTANT#0)))",
       "prog: line 0 (BEGIN): return outside of a function\n"},
      {"statement_as_expression", one, "(RULE (BEGIN) (PRINT (BEGIN)))",
       "prog: line 0 (BEGIN): panic: exprreduce(307)\n"},
      {"list_as_expression", one, "(RULE (BEGIN) (PRINT (ADD (LIST (CONSTANT#0) (CONSTANT#0)) (CONSTANT#0))))",
       "prog: line 0 (BEGIN): panic: exprreduce(317)\n"},
      {"rule_list_item_not_rule", one, "(LIST (PRINT) (RULE (BEGIN) (PRINT (CONSTANT#0))))",
       "prog: line 0 (BEGIN): internal execution tree error at \"PACT\"\n"},
      {"if_without_else", one, "(RULE (BEGIN) (IF (CONSTANT#0) (PRINT)))",
       "prog: line 0 (BEGIN): internal execution tree error at \"if/else\"\n"},
      {"cond_without_branches", one, "(RULE (BEGIN) (PRINT (COND (CONSTANT#0) (LIST (CONSTANT#0) (CONSTANT#0)))))",
       "prog: line 0 (BEGIN): internal execution tree error at \"?:\"\n"},
      {"forin_without_in", "  0 VARIABLE 0x0500 \"a\"\n", "(RULE (BEGIN) (FORIN (LIST (VARIABLE#0) (VARIABLE#0)) (PRINT)))",
       "prog: line 0 (BEGIN): internal execution tree error at \"for (var in array)\"\n"},
      {"call_without_function", one, "(RULE (BEGIN) (PRINT (CALL - (CONSTANT#0))))",
       "prog: line 0 (BEGIN): impossible function call\n"},
      {"call_of_variable", "  0 VARIABLE 0x0500 \"v\"\n", "(RULE (BEGIN) (PRINT (CALL (VARIABLE#0) -)))",
       "prog: line 0 (BEGIN): variable \"v\" cannot be used as a function\n"},
      {"assign_to_constant", one, "(RULE (BEGIN) (ASSIGN (CONSTANT#0) (CONSTANT#0)))",
       "prog: line 0 (BEGIN): lvalue required in assignment\n"},
      {"delete_constant", one, "(RULE (BEGIN) (DELETE (CONSTANT#0)))",
       "prog: line 0 (BEGIN): may delete only array element or array\n"},
      {"main_pass_prefix", one, "(RULE - (RETURN (CONSTANT#0)))",
       "prog: line 0 (NR=1): return outside of a function\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // For return_outside_function the listing reads: header has_main=1, pool, the constant line,
    // program, then the tree indented by two spaces.
    std::string listing = std::string("header has_main=1\npool\n") + r.pool + "program\n  " + r.program + "\n";
    // One record of input lets a main-pass rule run once.
    e2e::Result res = runlisting(listing, "record\n");
    // No row writes to standard output before failing.
    EXPECT_EQ(res.out, "");
    EXPECT_EQ(res.err, r.err);
    EXPECT_EQ(res.status, 1);
  }
}

// Misuse of a function symbol: pool entry 0 is a USERFUNC "f" whose func section defines an empty
// FUNCBODY, and entry 1 is the constant "1".
TEST(EvalImage, FunctionSymbolErrors) {
  const char* pool =
      "  0 USERFUNC 0x0500 \"f\"\n"
      "  1 CONSTANT 0x0440 \"1\"\n";
  const Row rows[] = {
      {"assign_to_function", pool, "(RULE (BEGIN) (ASSIGN (USERFUNC#0) (CONSTANT#1)))",
       "prog: line 0 (BEGIN): cannot assign to function \"f\"\n"},
      {"function_as_value", pool, "(RULE (BEGIN) (PRINT (ADD (USERFUNC#0) (CONSTANT#1))))",
       "prog: line 0 (BEGIN): variable \"f\" cannot be used as a function\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // The func section sits between the pool and the program. This header leaves out has_main=1,
    // no input is given, and both rows fail in BEGIN.
    std::string listing = std::string("header\npool\n") + r.pool + "func 0 \"f\"\n  (FUNCBODY - -)\nprogram\n  " +
                          r.program + "\n";
    e2e::Result res = runlisting(listing);
    EXPECT_EQ(res.out, "");
    // function_as_value expects the same wording as call_of_variable.
    EXPECT_EQ(res.err, r.err);
    EXPECT_EQ(res.status, 1);
  }
}

}  // namespace

namespace {

// What the runtime does with trees that the compiler does not write but
// other images may hold: a pattern tested by its integer value, break and
// continue outside a loop ending the rule's pass, a statement in the head
// of a for loop, a parameter holding an array given a scalar value, a
// pattern literal with a back-reference (AWK source reads \1 as a byte).
TEST(EvalImage, TreesTheCompilerDoesNotWrite) {
  // Unlike Row, each case carries its input, expected output and status, since most rows here run
  // to success.
  struct Case {
    const char* name;
    const char* pool;
    const char* program;
    const char* input;
    const char* out;
    const char* err;
    int status;
  };
  // In the last row the first pattern, a group followed by a back-reference to it, selects aab;
  // the second selects abba and xyzyx, while ab and abc match neither. In
  // break_outside_loop_ends_pass each of the two records prints only r1, so neither "no" nor the
  // second rule's r2 appears.
  const Case rows[] = {
      {"pattern_by_integer",
       "  0 CONSTANT 0x0101 \"abc\"\n  1 CONSTANT 0x0101 \"12abc\"\n  2 CONSTANT 0x0880 \"0.5\"\n",
       "(LIST (RULE (CONSTANT#0) (PRINT (CONSTANT#0))) (LIST (RULE (CONSTANT#1) (PRINT (CONSTANT#1))) "
       "(RULE (CONSTANT#2) (PRINT (CONSTANT#2)))))",
       "r\n", "12abc\n", "", 0},
      {"break_outside_loop_ends_pass", "  0 CONSTANT 0x0101 \"r1\"\n  1 CONSTANT 0x0101 \"no\"\n  2 CONSTANT 0x0101 \"r2\"\n",
       "(LIST (RULE - (LIST (PRINT (CONSTANT#0)) (LIST (BREAK) (PRINT (CONSTANT#1))))) (RULE - (PRINT (CONSTANT#2))))",
       "1\n2\n", "r1\nr1\n", "", 0},
      {"continue_outside_loop_ends_pass", "  0 CONSTANT 0x0101 \"r1\"\n  1 CONSTANT 0x0101 \"r2\"\n",
       "(LIST (RULE - (LIST (PRINT (CONSTANT#0)) (CONTINUE))) (RULE - (PRINT (CONSTANT#1))))", "1\n", "r1\n", "", 0},
      {"print_and_delete_in_a_for_head",
       "  0 CONSTANT 0x0101 \"init\"\n  1 CONSTANT 0x0440 \"0\"\n  2 VARIABLE 0x0500 \"a\"\n  3 CONSTANT 0x0101 \"ok\"\n",
       "(RULE (BEGIN) (LIST (FOR (LIST (PRINT (CONSTANT#0)) (LIST (CONSTANT#1) (DELETE (VARIABLE#2)))) -) "
       "(PRINT (CONSTANT#3))))",
       "", "init\nok\n", "", 0},
      {"scalar_into_array_parameter",
       "  0 USERFUNC 0x0500 \"f\"\n  1 PARAM 0x0100 \"a\"\n  2 CONSTANT 0x0440 \"5\"\n  3 VARIABLE 0x0500 \"x\"\n"
       "  4 CONSTANT 0x0440 \"1\"\n",
       "func 0 \"f\"\n  (FUNCBODY (PARAM#1) (ASSIGN (PARAM#1) (CONSTANT#2)))\nprogram\n  "
       "(RULE (BEGIN) (LIST (ASSIGN (INDEX (VARIABLE#3) (CONSTANT#4)) (CONSTANT#4)) (CALL (USERFUNC#0) (VARIABLE#3))))",
       "", "", "prog: line 0 (BEGIN): array \"a\" cannot be used as a scalar\n", 1},
      {"backreference_in_a_pattern_literal", "  0 REGEX 0x0200 \"(a)\\\\1\"\n  1 REGEX 0x0200 \"^(.)(.).?\\\\2\\\\1$\"\n",
       "(LIST (RULE (REGEX#0) (PRINT)) (RULE (REGEX#1) (PRINT)))", "aab\nab\nabba\nxyzyx\nabc\n",
       "aab\nabba\nxyzyx\n", "", 0},
  };
  for (const Case& r : rows) {
    SCOPED_TRACE(r.name);
    std::string program = r.program;
    // A program that starts with a func section already carries its own program line (see
    // scalar_into_array_parameter); every other tree gets that prefix here. rfind with position 0
    // tests only for a prefix.
    if (program.rfind("func ", 0) != 0) program = "program\n  " + program;
    std::string listing = std::string("header has_main=1\npool\n") + r.pool + program + "\n";
    e2e::Result res = runlisting(listing, r.input);
    EXPECT_EQ(res.out, r.out);
    EXPECT_EQ(res.err, r.err);
    EXPECT_EQ(res.status, r.status);
  }
}

}  // namespace
