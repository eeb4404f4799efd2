// Hostile images: trees no compiler writes (nodes of the wrong kind where a
// statement, rule or operand belongs, parameters outside functions, built-in
// variables turned into functions, very deep nesting). Each must end with a
// message and status 1, never with a crash, a hang or a sanitizer report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/loader_image.h"

namespace {

using imagetest::assemble;
using imagetest::runattached;

// The error text comes third and has no default, and the status defaults to 1, since most rows
// expect a failure. Input comes before operands here, unlike in the accepts file.
struct Row {
  const char* name;
  std::string listing;
  std::string err;
  std::string out = "";
  int status = 1;
  std::string input = "";
  std::vector<std::string> args = {};
};

// The error text is compared first, because that is the part each hostile row is about.
void checkrows(const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string image = assemble(r.listing);
    ASSERT_FALSE(image.empty());
    e2e::Options opt;
    opt.input = r.input;
    e2e::Result res = runattached(image, r.args, opt);
    EXPECT_EQ(res.err, r.err) << r.listing;
    EXPECT_EQ(res.out, r.out) << r.listing;
    EXPECT_EQ(res.status, r.status) << r.listing;
  }
}

// Pool shared by most rows: a constant, a variable, a parameter and a regex.
const std::string POOL =
    "pool 5\n"
    " 0 CONSTANT 0x0440 \"1\"\n"
    " 1 VARIABLE 0x0500 \"v\"\n"
    " 2 PARAM 0x0100 \"p\"\n"
    " 3 REGEX 0x0200 \"x\"\n"
    " 4 CONSTANT 0x0101 \"/dev/null\"\n";

// A BEGIN rule running one statement.
std::string inbegin(const std::string& stmt) {
  // inbegin puts one statement in a BEGIN rule after POOL, so the statement can refer to entries 0
  // to 4.
  return POOL + "program\n (RULE (BEGIN) " + stmt + ")\n";
}

std::string begin_error(const std::string& msg) { return "vane: line 0 (BEGIN): " + msg + "\n"; }

std::string internal(const std::string& where) {
  return begin_error("internal execution tree error at \"" + where + "\"");
}

// The first three rows fail while the rules themselves are read. The range pattern only fails on
// the first input record, so its prefix shows NR=1 instead of BEGIN.
TEST(LoaderHostile, WrongNodesWhereRulesBelong) {
  checkrows({
      {"program root is a constant", POOL + "program\n (CONSTANT#0)\n", internal("PACT")},
      {"rule list holds a print", POOL + "program\n (LIST (RULE (BEGIN) -) (PRINT))\n",
       internal("PACT")},
      {"rule list holds nothing", POOL + "program\n (LIST - (RULE (BEGIN) -))\n", internal("PACT")},
      {"range pattern without an end",
       "header has_main=1\n" + POOL + "program\n (RULE (LIST (CONSTANT#0) -) (PRINT))\n",
       "vane: line 0 (NR=1): internal execution tree error at \"exprint\"\n", "", 1, "a\n"},
  });
}

// Node kinds that are no statement reach exprreduce and panic with a number that the rows pin
// exactly. IF without ELSE, FORIN without IN, RETURN outside a function and DELETE of a non-array
// each end with their own message instead.
TEST(LoaderHostile, WrongNodesWhereStatementsBelong) {
  checkrows({
      {"branches as a statement", inbegin("(BRANCHES (CONSTANT#0) (CONSTANT#0))"),
       begin_error("panic: exprreduce(327)")},
      {"BEGIN as a statement", inbegin("(BEGIN)"), begin_error("panic: exprreduce(307)")},
      {"function body as a statement", inbegin("(FUNCBODY - -)"),
       begin_error("panic: exprreduce(306)")},
      {"raw node type as a statement", inbegin("(0xff - -)"),
       begin_error("panic: exprreduce(382)")},
      {"unused node type 309 as a statement", inbegin("(0xb6 - -)"),
       begin_error("panic: exprreduce(309)")},
      {"if without else", inbegin("(IF (CONSTANT#0) (PRINT))"), internal("if/else")},
      {"for-in without IN", inbegin("(FORIN (CONSTANT#0) -)"), internal("for (var in array)")},
      {"for-in over nothing", inbegin("(FORIN (IN (VARIABLE#1) -) -)"),
       internal("for (var in array)")},
      {"return outside a function", inbegin("(RETURN (CONSTANT#0))"),
       begin_error("return outside of a function")},
      {"delete of a constant", inbegin("(DELETE (CONSTANT#0))"),
       begin_error("may delete only array element or array")},
      {"delete of a regex", inbegin("(DELETE (REGEX#3))"),
       begin_error("may delete only array element or array")},
      {"delete of nothing", inbegin("(DELETE)"),
       begin_error("may delete only array element or array")},
      {"exit with a list as status", inbegin("(EXIT (LIST (CONSTANT#0) (CONSTANT#0)))"),
       begin_error("panic: exprreduce(317)")},
  });
}

// Each malformed operand ends in one of two ways: a user-level message such as "lvalue required in
// assignment", or an internal error naming the place that found the bad shape. A missing operand
// is written as "-".
TEST(LoaderHostile, WrongOperands) {
  checkrows({
      {"assignment to a constant", inbegin("(ASSIGN (CONSTANT#0) (CONSTANT#0))"),
       begin_error("lvalue required in assignment")},
      {"assignment to a regex", inbegin("(ASSIGN (REGEX#3) (CONSTANT#0))"),
       begin_error("lvalue required in assignment")},
      {"assignment to nothing", inbegin("(ASSIGN - (CONSTANT#0))"),
       begin_error("lvalue required in assignment")},
      {"assignment of nothing", inbegin("(ASSIGN (VARIABLE#1) -)"), internal("assign")},
      {"increment of a constant", inbegin("(PREINC (CONSTANT#0))"),
       begin_error("lvalue required in assignment")},
      {"compound assignment to a regex", inbegin("(ADDASSIGN (REGEX#3) (CONSTANT#0))"),
       begin_error("lvalue required in assignment")},
      {"field of nothing", inbegin("(PRINT (FIELD))"), internal("exprint")},
      {"sum with one operand", inbegin("(PRINT (ADD (CONSTANT#0)))"), internal("arith")},
      {"power with one operand", inbegin("(PRINT (POW (CONSTANT#0)))"), internal("pow")},
      {"comparison with one operand", inbegin("(PRINT (LT (CONSTANT#0)))"), internal("comparison")},
      {"concatenation with one operand", inbegin("(PRINT (CONCAT (CONSTANT#0)))"),
       internal("concat")},
      {"conditional without branches", inbegin("(PRINT (COND (CONSTANT#0) (CONSTANT#0)))"),
       internal("?:")},
      {"built-in call of a constant", inbegin("(PRINT (CALLBUILTIN (CONSTANT#0)))"),
       internal("CALLBUILTIN")},
      {"built-in call of nothing", inbegin("(PRINT (CALLBUILTIN))"), internal("CALLBUILTIN")},
      {"built-in arguments ending in an empty item",
       inbegin("(CALLBUILTIN (BUILTIN#split) (LIST (CONSTANT#4)))"), internal("CALLBUILTIN")},
      {"built-in arguments with an empty first item",
       inbegin("(PRINT (CALLBUILTIN (BUILTIN#substr) (LIST - (CONSTANT#0))))"),
       internal("CALLBUILTIN")},
      {"built-in arguments with an empty middle item",
       inbegin("(PRINT (CALLBUILTIN (BUILTIN#substr) (LIST (CONSTANT#4) - (CONSTANT#0))))"),
       internal("CALLBUILTIN")},
      {"function call of a variable", inbegin("(PRINT (CALL (VARIABLE#1)))"),
       begin_error("variable \"v\" cannot be used as a function")},
      {"function call of nothing", inbegin("(PRINT (CALL))"),
       begin_error("impossible function call")},
      {"constant used as an array", inbegin("(PRINT (INDEX (CONSTANT#0) (CONSTANT#0)))"),
       begin_error("scalar \"\" cannot be used as array")},
      {"membership without a subscript", inbegin("(PRINT (IN (VARIABLE#1) -))"),
       internal("exprstring")},
      {"getline into a regex", inbegin("(GETLINE (REGEX#3) (LT (CONSTANT#4)))"),
       begin_error("lvalue required in assignment")},
      {"getline into a constant", inbegin("(GETLINE (CONSTANT#0) (LT (CONSTANT#4)))"),
       begin_error("lvalue required in assignment")},
      {"list as an operand", inbegin("(PRINT (NOT (LIST (CONSTANT#0) (CONSTANT#0))))"),
       begin_error("panic: exprreduce(317)")},
  });
}

// The position prefix shows line 0 whatever node was being worked on: a
// leaf or symbol holds a value, a pattern or a handler where a tree node
// holds its line number.
TEST(LoaderHostile, LineNumberOfLeavesIsZero) {
  checkrows({
      {"pattern being evaluated", inbegin("(ADDASSIGN (REGEX#3) (CONSTANT#0))"),
       begin_error("lvalue required in assignment")},
      {"array used as a value",
       inbegin(
           "(LIST (ASSIGN (INDEX (VARIABLE#1) (CONSTANT#0)) (CONSTANT#0)) (PRINT (VARIABLE#1)))"),
       begin_error("array \"v\" cannot be used as a scalar")},
      {"getline symbol as a statement",
       "header has_main=1\n" + POOL + "program\n (RULE - (BUILTIN#getline))\n",
       "vane: line 0 (NR=1): attempt to redefine builtin function\n",
       "",
       1,
       "a\n",
       {"-", "length=1"}},
  });
}

// A for-in loop variable must be a variable: writing a key into a pattern,
// a constant or an array would corrupt the node.
TEST(LoaderHostile, ForInLoopVariableOfTheWrongKind) {
  // The loop program first sets a["k"] = 1, so the array is not empty. It then runs for (var in a)
  // with the given node as var; every kind tried ends with the same internal error.
  auto loop = [](const std::string& var) {
    return "pool 4\n 0 VARIABLE 0x0500 \"a\"\n 1 CONSTANT 0x0101 \"k\"\n 2 REGEX 0x0200 \"x\"\n"
           " 3 CONSTANT 0x0440 \"1\"\n"
           "program\n (RULE (BEGIN) (LIST (ASSIGN (INDEX (VARIABLE#0) (CONSTANT#1)) (CONSTANT#3))"
           " (FORIN (IN " +
           var + " (VARIABLE#0)) (PRINT (REGEX#2)))))\n";
  };
  const std::string msg = internal("for (var in array)");
  checkrows({
      {"regex as loop variable", loop("(REGEX#2)"), msg},
      {"constant as loop variable", loop("(CONSTANT#3)"), msg},
      {"the array itself as loop variable", loop("(VARIABLE#0)"), msg},
      {"an interior node as loop variable", loop("(ADD (CONSTANT#3) (CONSTANT#3))"), msg},
  });
}

// A PARAM leaf reached outside any function call is an internal error. The message names either
// the parameter, "p", or the operation that met it, such as assign, binding or getline.
TEST(LoaderHostile, ParametersOutsideFunctions) {
  checkrows({
      {"print of a parameter", inbegin("(PRINT (PARAM#2))"), internal("p")},
      {"assignment to a parameter", inbegin("(ASSIGN (PARAM#2) (CONSTANT#0))"), internal("assign")},
      {"parameter as an array", inbegin("(PRINT (INDEX (PARAM#2) (CONSTANT#0)))"), internal("p")},
      {"parameter as a for-in variable", inbegin("(FORIN (IN (PARAM#2) (VARIABLE#1)) -)"),
       internal("binding")},
      {"delete of a parameter", inbegin("(DELETE (PARAM#2))"), internal("binding")},
      {"increment of a parameter", inbegin("(POSTINC (PARAM#2))"), internal("exprint")},
      {"getline into a parameter", inbegin("(GETLINE (PARAM#2) (LT (CONSTANT#4)))"),
       internal("getline")},
      {"parameter in a condition", inbegin("(IF (PARAM#2) (ELSE (PRINT) -))"), internal("p")},
  });
}

// withbody puts the given tree as f's body and calls f() with no arguments from BEGIN. The pool's
// PARAM q is there for the formal-list rows.
TEST(LoaderHostile, FunctionsOfTheWrongShape) {
  const std::string pool =
      "pool 3\n 0 USERFUNC 0x0500 \"f\"\n 1 CONSTANT 0x0440 \"1\"\n 2 PARAM 0x0100 \"q\"\n";
  auto withbody = [&](const std::string& body) {
    return pool + "func 0\n " + body + "\nprogram\n (RULE (BEGIN) (PRINT (CALL (USERFUNC#0) -)))\n";
  };
  // A missing body is accepted: f() returns 0 and the run ends with status 0. The two "used as a
  // value" rows differ in f's body and in where the leaf sits; one fails and the other prints
  // "00". Defining f twice fails at load, so that message has no position prefix.
  checkrows({
      {"body is not a FUNCBODY", withbody("(PRINT (CONSTANT#1))"), internal("callfunc")},
      {"formal is a constant", withbody("(FUNCBODY (CONSTANT#1) -)"), internal("callfunc")},
      {"formal list holds nothing", withbody("(FUNCBODY (LIST - (PARAM#2)) -)"),
       internal("callfunc")},
      {"function without a body returns 0", withbody("-"), "", "0\n", 0},
      {"function used as a value",
       pool + "func 0\n (FUNCBODY - -)\nprogram\n (RULE (BEGIN) (PRINT "
              "(USERFUNC#0 0x0101)))\n",
       begin_error("variable \"f\" cannot be used as a function")},
      {"function used as a value without F_EXPR",
       pool + "func 0\n -\nprogram\n (RULE (BEGIN) (PRINT (CONCAT (USERFUNC#0 0x0101) "
              "(USERFUNC#0 0x0101))))\n",
       "", "00\n", 0},
      {"assignment to a function",
       pool + "func 0\n -\nprogram\n (RULE (BEGIN) (ASSIGN "
              "(USERFUNC#0) (CONSTANT#1)))\n",
       begin_error("cannot assign to function \"f\"")},
      {"function defined twice",
       "pool 2\n 0 USERFUNC 0x0500 \"f\"\n 1 USERFUNC 0x0500 \"f\"\nfunc 0\n -\nfunc 1\n -\n",
       "vane: function \"f\" defined twice\n"},
  });
}

// The runtime reads its built-in variables by reference; none of them may
// turn into a function.
TEST(LoaderHostile, BuiltInVariablesAsFunctions) {
  // Each name, including the odd "ARGV]0", is given as a USERFUNC record with an empty body. The
  // message has no position prefix, and no output appears even though input is supplied, so the
  // run stops before any rule runs.
  std::vector<Row> rows;
  static const char* const names[] = {"NR",       "FNR",    "NF",   "OFMT",  "CONVFMT", "OFS",
                                      "ORS",      "RS",     "FS",   "ARGC",  "SUBSEP",  "ENVIRON",
                                      "FILENAME", "SYMTAB", "ARGV", "ARGV]0"};
  for (const char* name : names) {
    rows.push_back({name,
                    "header has_main=1\npool 2\n 0 USERFUNC 0x0101 \"" + std::string(name) +
                        "\"\n 1 CONSTANT 0x0880 \"1.5\"\nfunc 0\n -\n"
                        "program\n (RULE - (PRINT (LIST (CONSTANT#1) (CONCAT (CONSTANT#1) "
                        "(CONSTANT#1)))))\n",
                    "vane: literal \"" + std::string(name) + "\" names a reserved symbol\n", "", 1,
                    "a b\n"});
  }
  checkrows(rows);
}

// A variable literal may name a built-in variable: it gives it a value, and
// the runtime goes on using it.
TEST(LoaderHostile, BuiltInVariablesAsVariables) {
  // A VARIABLE record for ARGV without an initial value leaves ARGV usable, and the operand "-"
  // still reads the input. Giving ARGV or ENVIRON a string value fails at NR=0, before any record
  // is read.
  checkrows({
      {"ARGV as a plain variable stays usable as the operand array",
       "header has_main=1\npool 1\n 0 VARIABLE 0x0500 \"ARGV\"\nprogram\n (RULE - (PRINT))\n",
       "",
       "line\n",
       0,
       "line\n",
       {"-"}},
      {"ARGV given a string value",
       "header has_main=1\npool 1\n 0 VARIABLE 0x0101 \"ARGV\" = \"s\"\nprogram\n (RULE - "
       "(PRINT))\n",
       "vane: line 0 (NR=0): scalar \"ARGV\" cannot be used as array\n",
       "",
       1,
       "line\n",
       {"-"}},
      {"ENVIRON given a string value when the image asks for the environment",
       "header use_environ=1\npool 1\n 0 VARIABLE 0x0101 \"ENVIRON\" = \"s\"\n",
       "vane: line 0 (NR=0): scalar \"ENVIRON\" cannot be used as array\n"},
  });
}

// For example, nested("(NOT ", "(CONSTANT#0)", 2) gives "(NOT (NOT (CONSTANT#0)))". The reserved
// size allows two extra bytes per level, more than the one closing parenthesis each level adds.
std::string nested(const std::string& open, const std::string& inner, int depth) {
  std::string s;
  s.reserve(depth * (open.size() + 2) + inner.size());
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  s.append(depth, ')');
  return s;
}

// At 10000 levels the tree loads, and an even number of negations of 1 prints 1. At 30000 levels
// the loader refuses every shape with the same message and no position prefix, including a
// function body and a chain of LIST nodes nested to the left.
TEST(LoaderHostile, DeepTrees) {
  const std::string pool = "pool 1\n 0 CONSTANT 0x0440 \"1\"\n";
  auto printed = [&](const std::string& expr) {
    return pool + "program\n (RULE (BEGIN) (PRINT " + expr + "))\n";
  };
  const std::string deep = "vane: program tree nested too deeply\n";
  checkrows({
      {"negations nested 10000 deep", printed(nested("(NOT ", "(CONSTANT#0)", 10000)), "", "1\n",
       0},
      {"negations nested 30000 deep", printed(nested("(NOT ", "(CONSTANT#0)", 30000)), deep},
      {"sums nested to the right 30000 deep",
       printed(nested("(ADD (CONSTANT#0) ", "(CONSTANT#0)", 30000)), deep},
      {"lists nested to the left 30000 deep",
       pool + "program\n " + nested("(LIST ", "(RULE (BEGIN) -)", 30000) + "\n", deep},
      {"function body nested 30000 deep",
       "pool 2\n 0 USERFUNC 0x0500 \"f\"\n 1 CONSTANT 0x0440 \"1\"\nfunc 0\n (FUNCBODY - (RETURN " +
           nested("(NOT ", "(CONSTANT#1)", 30000) + "))\n",
       deep},
  });
}

// The sanitizer build notes on standard error that it does not clean up a
// stack this deep when the process ends from it; that note is not ours.
std::string withoutsanitizernote(const std::string& err) {
  // This is the first line of the sanitizer note. That line and the two after it are cut from the
  // error text.
  const std::string marker = "WARNING: ASan is ignoring requested __asan_handle_no_return";
  size_t at = err.find(marker);
  if (at == std::string::npos) return err;
  // The cut starts at the beginning of the marker's line. When there is no newline before the
  // marker, it starts at offset 0.
  size_t begin = err.rfind('\n', at);
  begin = begin == std::string::npos ? 0 : begin + 1;
  size_t end = begin;
  // Up to three newlines are stepped over. For example, "msg\nWARNING: ASan ...\nl2\nl3\nrest"
  // becomes "msg\nrest". If the text ends first, end becomes npos and everything from the marker
  // line onward is dropped.
  for (int lines = 0; lines < 3 && end != std::string::npos; ++lines) {
    end = err.find('\n', end);
    if (end != std::string::npos) ++end;
  }
  return err.substr(0, begin) + (end == std::string::npos ? "" : err.substr(end));
}

// A function whose body nests its recursive call inside the deepest tree the
// loader accepts: recursion must stop with the message while enough stack
// is left to evaluate that tree in the last call let through.
TEST(LoaderHostile, DeepTreesInsideDeepRecursion) {
  // Each kind wraps the recursive call in 19990 levels of the same node. Each call then has a deep
  // tree to evaluate before it reaches the next call.
  const int depth = 19990;
  // The open and close texts of a kind are repeated depth times on each side of the call. For
  // concatenation, the close text also supplies the right operand, CONSTANT#2.
  struct Kind {
    const char* name;
    const char* open;
    const char* close;
  } kinds[] = {
      {"negation", "(NOT ", ")"},
      {"concatenation", "(CONCAT ", " (CONSTANT#2))"},
      {"built-in call", "(CALLBUILTIN (BUILTIN#length) ", ")"},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    // f(n) returns the wrapped value of f(n + 1). Nothing in the body ends the recursion, so only
    // the runtime's nesting limit stops it.
    std::string body = "(FUNCBODY (PARAM#1) (RETURN ";
    for (int i = 0; i < depth; ++i) body += k.open;
    body += "(CALL (USERFUNC#0) (ADD (PARAM#1) (CONSTANT#2)))";
    for (int i = 0; i < depth; ++i) body += k.close;
    body += "))";
    const std::string image = assemble(
        "pool 3\n 0 USERFUNC 0x0500 \"f\"\n 1 PARAM 0x0100 \"n\"\n 2 CONSTANT 0x0440 \"1\"\n"
        "func 0\n " +
        body + "\nprogram\n (RULE (BEGIN) (PRINT (CALL (USERFUNC#0) (CONSTANT#2))))\n");
    ASSERT_FALSE(image.empty());
    e2e::Result r = runattached(image);
    // Only the nesting message may remain on standard error once the sanitizer note is removed.
    // Nothing is printed, because the BEGIN print never gets a value.
    EXPECT_EQ(withoutsanitizernote(r.err),
              "vane: line 0 (BEGIN): function \"f\" nesting level too deep\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
  }
}

// Long LIST chains are not deep: a statement list of 30000 statements and a
// rule list of 25000 rules load and run.
TEST(LoaderHostile, LongListsAreNotDeep) {
  // Both lists are flat: a single LIST node holds all the items. 30000 statements each add 1 to n
  // before printing it, and 25000 BEGIN rules each increment n before a last rule prints it.
  const std::string pool = "pool 2\n 0 VARIABLE 0x0500 \"n\"\n 1 CONSTANT 0x0440 \"1\"\n";
  std::string stmts = "(LIST";
  for (int i = 0; i < 30000; ++i) stmts += " (ADDASSIGN (VARIABLE#0) (CONSTANT#1))";
  stmts += " (PRINT (VARIABLE#0)))";
  std::string rules = "(LIST";
  for (int i = 0; i < 25000; ++i) rules += " (RULE (BEGIN) (PREINC (VARIABLE#0)))";
  rules += " (RULE (BEGIN) (PRINT (VARIABLE#0))))";
  // The expected totals show every statement and every rule ran, unlike the left-nested LIST chain
  // in DeepTrees, which is refused.
  checkrows({
      {"statements", pool + "program\n (RULE (BEGIN) " + stmts + ")\n", "", "30000\n", 0},
      {"rules", pool + "program\n " + rules + "\n", "", "25000\n", 0},
  });
}

}  // namespace
