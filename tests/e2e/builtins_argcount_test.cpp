// Argument counts of the built-ins, checked by the runtime itself. The AWK
// compiler refuses wrong counts before a program runs, so each case
// compiles a program with a valid call, puts another built-in in the call's
// place in the image listing, assembles that into an executable and runs
// it.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/harness.h"

namespace {

// Built-in functions in image index order, from index 2.
const char* const builtins[] = {"exp",   "getline", "index",   "int",     "length", "log",
                                "split", "sprintf", "sqrt",    "substr",  "rand",   "srand",
                                "sin",   "cos",     "atan2",   "sub",     "gsub",   "match",
                                "system", "ord",    "toupper", "tolower", "asort",  "close"};

std::string leaf(const std::string& name) {
  for (int i = 0; i < 24; ++i)
    if (name == builtins[i]) return "(BUILTIN#" + std::to_string(i + 2) + " 0x0000 \"" + name + "\")";
  ADD_FAILURE() << "no built-in " << name;
  return "";
}

// Runs `program` with its call of `from` turned into a call of `to`.
e2e::Result runswapped(const std::string& program, const std::string& from, const std::string& to,
                       const std::string& input) {
  std::string dir = e2e::tempdir();
  std::string listing = dir + "/prog.lst", exe = dir + "/prog";
  e2e::Result c = e2e::run(e2e::bin("vanec"), {"-l", "-o", listing, program});
  EXPECT_EQ(c.status, 0) << c.err;
  std::string text = e2e::readfile(listing);
  std::string old = leaf(from), now = leaf(to);
  size_t at = text.find(old);
  EXPECT_NE(at, std::string::npos) << text;
  if (at != std::string::npos) text.replace(at, old.size(), now);
  e2e::writefile(listing, text);
  e2e::Result a = e2e::run(e2e::bin("vanec"), {"-a", listing, "-x", "-o", exe});
  EXPECT_EQ(a.status, 0) << a.err;
  e2e::Options opt;
  opt.input = input;
  opt.argv0 = "vane";
  e2e::Result r = e2e::run(exe, {}, opt);
  e2e::removetree(dir);
  return r;
}

struct Row {
  const char* program;
  const char* from;
  const char* to;
  const char* where;  // the pass shown in the message
  const char* input = "";
};

TEST(BuiltinsArgcount, WrongCountsStopTheRun) {
  const char* one = "BEGIN { x = sin(x) }";
  const char* two = "BEGIN { x = atan2(x, x) }";
  const char* three = "BEGIN { x = substr(x, x, x) }";
  const char* four = "BEGIN { x = sprintf(x, x, x, x) }";
  const char* none = "BEGIN { x = rand() }";
  const Row rows[] = {
      {"BEGIN { x = int(x) }", "int", "rand", "BEGIN"},
      {none, "rand", "sin", "BEGIN"},
      {two, "atan2", "cos", "BEGIN"},
      {one, "sin", "atan2", "BEGIN"},
      {two, "atan2", "exp", "BEGIN"},
      {"{ x = atan2(x, x) }", "atan2", "log", "NR=1", "a\nb\n"},
      {"END { x = atan2(x, x) }", "atan2", "sqrt", "END"},
      {two, "atan2", "int", "BEGIN"},
      {two, "atan2", "srand", "BEGIN"},
      {one, "sin", "index", "BEGIN"},
      {three, "substr", "index", "BEGIN"},
      {two, "atan2", "length", "BEGIN"},
      {one, "sin", "substr", "BEGIN"},
      {four, "sprintf", "substr", "BEGIN"},
      {one, "sin", "split", "BEGIN"},
      {four, "sprintf", "split", "BEGIN"},
      {two, "atan2", "toupper", "BEGIN"},
      {two, "atan2", "tolower", "BEGIN"},
      {none, "rand", "ord", "BEGIN"},
      {two, "atan2", "ord", "BEGIN"},
      {one, "sin", "asort", "BEGIN"},
      {three, "substr", "asort", "BEGIN"},
      {none, "rand", "system", "BEGIN"},
      {two, "atan2", "system", "BEGIN"},
      {none, "rand", "close", "BEGIN"},
      {two, "atan2", "close", "BEGIN"},
      {one, "sin", "sub", "BEGIN"},
      {four, "sprintf", "gsub", "BEGIN"},
      {one, "sin", "match", "BEGIN"},
      {three, "substr", "match", "BEGIN"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.to) + " from " + r.program);
    e2e::Result res = runswapped(r.program, r.from, r.to, r.input);
    EXPECT_EQ(res.out, "");
    EXPECT_EQ(res.err, std::string("vane: line 0 (") + r.where + "): wrong number of arguments to function \"" + r.to +
                           "\"\n");
    EXPECT_EQ(res.status, 1);
  }
}

TEST(BuiltinsArgcount, CheckedBeforeArguments) {
  // Output before the call survives; no argument is evaluated.
  e2e::Result r = runswapped(
      "function f() { print \"evaluated\"; return 1 } BEGIN { print \"before\"; x = atan2(f(), x); print \"after\" }",
      "atan2", "cos", "");
  EXPECT_EQ(r.out, "before\n");
  EXPECT_EQ(r.err, "vane: line 0 (BEGIN): wrong number of arguments to function \"cos\"\n");
  EXPECT_EQ(r.status, 1);
}

TEST(BuiltinsArgcount, RightCountRuns) {
  // The same swap with a count the target accepts runs normally.
  e2e::Result r = runswapped("BEGIN { x = atan2(\"abc\", \"c\"); print x }", "atan2", "index", "");
  EXPECT_EQ(r.out, "3\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

}  // namespace
