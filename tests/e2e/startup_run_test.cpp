// The run driver of the bare runtime with an image attached: the passes
// BEGIN, main loop and END with the header's has_main byte, exit statuses,
// ENVIRON when the image asks for it, and the layout of diagnostics and
// warnings in each pass.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/e2e/loader_image.h"

namespace {

using imagetest::assemble;
using imagetest::compiled;
using imagetest::runattached;

struct Row {
  const char* name;
  std::string image;
  std::string input;
  std::string out;
  std::string err;
  int status;
  std::vector<std::string> args = {};
  std::vector<std::string> env = {};
};

void checkrows(const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    ASSERT_FALSE(r.image.empty());
    e2e::Options opt;
    opt.input = r.input;
    opt.env = r.env;
    e2e::Result res = runattached(r.image, r.args, opt);
    EXPECT_EQ(res.out, r.out);
    EXPECT_EQ(res.err, r.err);
    EXPECT_EQ(res.status, r.status);
  }
}

// BEGIN prints "b", the main rule the record, END "e" and NR.
const std::string PASSES_POOL =
    "pool 3\n 0 CONSTANT 0x0101 \"b\"\n 1 CONSTANT 0x0101 \"e\"\n 2 VARIABLE 0x0440 \"NR\" = "
    "\"0\"\n"
    "program\n (LIST (RULE (BEGIN) (PRINT (CONSTANT#0))) (RULE - (PRINT))"
    " (RULE (END) (PRINT (LIST (CONSTANT#1) (VARIABLE#2)))))\n";

TEST(StartupRun, PassesAndHasMain) {
  checkrows({
      {"has_main 0: BEGIN and END, no input read", assemble("header has_main=0\n" + PASSES_POOL),
       "x\ny\n", "b\ne 0\n", "", 0},
      {"has_main 0 ignores operands",
       assemble("header has_main=0\n" + PASSES_POOL),
       "",
       "b\ne 0\n",
       "",
       0,
       {"/nonexistent/file"}},
      {"has_main 1: every pass", assemble("header has_main=1\n" + PASSES_POOL), "x\ny\n",
       "b\nx\ny\ne 2\n", "", 0},
      {"has_main 1 with no input", assemble("header has_main=1\n" + PASSES_POOL), "", "b\ne 0\n",
       "", 0},
      {"image without rules", assemble("header has_main=0\npool 0\n"), "x\n", "", "", 0},
      {"compiled BEGIN only", compiled("BEGIN { print \"only\" }"), "x\n", "only\n", "", 0},
  });
}

TEST(StartupRun, ExitStatuses) {
  checkrows({
      {"exit 3 in BEGIN runs END",
       compiled(
           "BEGIN { print \"b\"; exit 3; print \"no\" } { print \"main\" } END { print \"end\" }"),
       "x\n", "b\nend\n", "", 3},
      {"exit in BEGIN with has_main 0",
       compiled("BEGIN { print \"b\"; exit 4 } END { print \"end\", NR }"), "x\n", "b\nend 0\n", "",
       4},
      {"exit in the main pass runs END", compiled("{ print; exit 2 } END { print \"end\", NR }"),
       "a\nb\n", "a\nend 1\n", "", 2},
      {"exit in END ends at once", compiled("END { print \"e1\"; exit 5; print \"e2\" }"), "",
       "e1\n", "", 5},
      {"exit without status in END keeps 0", compiled("BEGIN { exit 6 } END { exit }"), "", "", "",
       0},
      {"exit status taken as an integer", compiled("BEGIN { exit \"7x\" }"), "", "", "", 7},
      {"exit status truncated to a byte", compiled("BEGIN { exit 257 }"), "", "", "", 1},
      {"exit without status", compiled("BEGIN { print \"b\"; exit } END { print \"e\" }"), "",
       "b\ne\n", "", 0},
  });
}

// The built-in variables as start-up makes them, seen through a for-in over
// SYMTAB (the image names none of them, so the loader changes none): every
// variable holding a value, bucket by bucket (byte sums of the names), with
// its text and whether it is numeric. FILENAME holds the shared empty string
// and is untouched like ENVIRON and SYMTAB, so it is not listed.
TEST(StartupRun, BuiltInVariablesAsStartUpMakesThem) {
  const std::string image = compiled(
      "BEGIN { for (k in SYMTAB) printf \"%s=[%s] %d\\n\", k, SYMTAB[k], "
      "(SYMTAB[k] == SYMTAB[k] + 0) }");
  checkrows({{"walk over SYMTAB",
              image,
              "",
              "ARGC=[3] 1\n"
              "CONVFMT=[%.6g] 0\n"
              "OFMT=[%.6g] 0\n"
              "k=[k] 0\n"
              "NF=[0] 1\n"
              "FS=[ ] 0\n"
              "NR=[0] 1\n"
              "RS=[\n] 0\n"
              "ARGV]0=[vane] 0\n"
              "ARGV]1=[a] 0\n"
              "ARGV]2=[12] 1\n"
              "SUBSEP=[\034] 0\n"
              "FNR=[0] 1\n"
              "OFS=[ ] 0\n"
              "ORS=[\n] 0\n",
              "",
              0,
              {"a", "12"}}});
}

// CONVFMT and OFMT are formats like printf's with one value: text around
// the conversion is kept, and integer conversions take 32 bits.
TEST(StartupRun, NumberFormatsWithText) {
  checkrows({
      {"OFMT with text", compiled("BEGIN { OFMT = \"[%.2f]\"; print 0.25, 1 }"), "", "[0.25] 1\n",
       "", 0},
      {"CONVFMT with text", compiled("BEGIN { CONVFMT = \"<%g>\"; x = 0.25; print (x \"\") }"), "",
       "<0.25>\n", "", 0},
      {"CONVFMT with %d", compiled("BEGIN { CONVFMT = \"%d\"; x = 70000.5; print (x \"\") }"), "",
       "70000\n", "", 0},
      {"OFMT with %x", compiled("BEGIN { OFMT = \"%x\"; print 70000.5 }"), "", "11170\n", "", 0},
      {"OFMT with a percent sign", compiled("BEGIN { OFMT = \"%.0f%%\"; print 99.6 }"), "",
       "100%\n", "", 0},
  });
}

// ENVIRON is filled before BEGIN only when the header's use_environ byte is
// set; its values are plain strings, split at the first "=".
TEST(StartupRun, EnvironWhenTheImageAsksForIt) {
  auto inenviron = [](int use) {
    return assemble("header use_environ=" + std::to_string(use) +
                    "\npool 3\n 0 VARIABLE 0x0500 \"ENVIRON\"\n"
                    " 1 CONSTANT 0x0101 \"VANE_TEST_X\"\n 2 CONSTANT 0x0101 \"|\"\n"
                    "program\n (RULE (BEGIN) (PRINT (LIST (IN (VARIABLE#0) (CONSTANT#1)) (CONCAT "
                    "(CONCAT (CONSTANT#2) (INDEX (VARIABLE#0) (CONSTANT#1))) (CONSTANT#2)))))\n");
  };
  const std::vector<std::string> env = {"VANE_TEST_X=hello"};
  checkrows({
      {"use_environ 1", inenviron(1), "", "1 |hello|\n", "", 0, {}, env},
      {"use_environ 0 leaves ENVIRON empty", inenviron(0), "", "0 ||\n", "", 0, {}, env},
      {"value with =", inenviron(1), "", "1 |a=b=c|\n", "", 0, {}, {"VANE_TEST_X=a=b=c"}},
      {"empty value", inenviron(1), "", "1 ||\n", "", 0, {}, {"VANE_TEST_X="}},
      {"compiled program asks for it",
       compiled("BEGIN { print ENVIRON[\"VANE_TEST_X\"] }"),
       "",
       "hello\n",
       "",
       0,
       {},
       env},
      // "12" from the environment is a plain string: it compares as text.
      {"values are plain strings",
       compiled("BEGIN { print (ENVIRON[\"VANE_TEST_N\"] < 9), (ENVIRON[\"VANE_TEST_N\"] + 0) }"),
       "",
       "1 12\n",
       "",
       0,
       {},
       {"VANE_TEST_N=12"}},
      {"no entry without the variable",
       compiled("BEGIN { print (\"VANE_TEST_ABSENT\" in ENVIRON) }"),
       "",
       "0\n",
       "",
       0,
       {},
       {}},
  });
}

// Fatal reports while the program runs: the program name, "line 0 (" and
// the pass (BEGIN, END, or NR= with NR as an unsigned 32-bit number), the
// message, no context.
TEST(StartupRun, DiagnosticPrefixes) {
  const std::string div = "division (/ or %) by zero\n";
  checkrows({
      {"BEGIN", compiled("BEGIN { x = 1 / 0 }"), "", "", "vane: line 1 (BEGIN): " + div, 1},
      // The line of the statement that failed comes from the image's line
      // table; an image without one says line 0.
      {"statement on its own line", compiled("BEGIN {\n  x = 1\n\n  y = x / 0\n}\n"), "", "",
       "vane: line 4 (BEGIN): " + div, 1},
      {"statement in a function", compiled("function f(a) {\n  return a / 0\n}\nBEGIN {\n  f(1)\n}"), "", "",
       "vane: line 2 (BEGIN): " + div, 1},
      {"image without a line table",
       imagetest::assemble("header\npool 2\n 0 CONSTANT 0x0440 \"1\"\n 1 CONSTANT 0x0440 \"0\"\n"
                           "program\n (RULE (BEGIN) (DIV (CONSTANT#0) (CONSTANT#1)))\n"),
       "", "", "vane: line 0 (BEGIN): " + div, 1},
      {"END", compiled("END { x = 1 % 0 }"), "", "", "vane: line 1 (END): " + div, 1},
      {"main pass at the third record", compiled("NR == 3 { x = 1 / 0 }"), "a\nb\nc\nd\n", "",
       "vane: line 1 (NR=3): " + div, 1},
      {"NR as unsigned", compiled("{ NR = -1; x = 1 / 0 }"), "a\n", "",
       "vane: line 1 (NR=4294967295): " + div, 1},
      {"NR holding text", compiled("{ NR = \"abc\"; x = 1 / 0 }"), "a\n", "",
       "vane: line 1 (NR=0): " + div, 1},
      {"in a function called from BEGIN", compiled("function f(a) { return a / 0 } BEGIN { f(1) }"),
       "", "", "vane: line 1 (BEGIN): " + div, 1},
      {"output before the report is kept", compiled("BEGIN { print \"before\"; x = 1 / 0 }"), "",
       "before\n", "vane: line 1 (BEGIN): " + div, 1},
      {"END after exit from the main pass", compiled("{ exit 3 } END { x = 1 / 0 }"), "a\n", "",
       "vane: line 1 (END): " + div, 1},
  });
}

// Start-up enters every reserved word and built-in function in the symbol
// table, where a command-line assignment finds and refuses it.
TEST(StartupRun, ReservedNamesRefusedAsAssignments) {
  const std::string image = compiled("END { print \"end\" }");
  ASSERT_FALSE(image.empty());
  const char* const keywords[] = {"BEGIN",    "END",    "break",  "continue", "for",
                                  "if",       "else",   "in",     "next",     "while",
                                  "do",       "print",  "printf", "return",   "func",
                                  "function", "delete", "exit",   "getline"};
  const char* const functions[] = {"exp",     "index",   "int",     "length", "log",   "split",
                                   "sprintf", "sqrt",    "substr",  "rand",   "srand", "sin",
                                   "cos",     "atan2",   "sub",     "gsub",   "match", "system",
                                   "ord",     "toupper", "tolower", "asort",  "close", "fflush"};
  std::vector<Row> rows;
  for (const char* k : keywords)
    rows.push_back({k,
                    image,
                    "",
                    "",
                    "vane: line 0 (NR=0): inadmissible use of reserved keyword\n",
                    1,
                    {std::string(k) + "=1"}});
  for (const char* f : functions)
    rows.push_back({f,
                    image,
                    "",
                    "",
                    "vane: line 0 (NR=0): attempt to redefine builtin function\n",
                    1,
                    {std::string(f) + "=1"}});
  // A name that is neither is assigned.
  rows.push_back({"plain name", image, "", "end\n", "", 0, {"lengthy=1"}});
  checkrows(rows);
}

// Standard error is unbuffered while standard output is buffered: with both
// going to one pipe, the report comes first and the program's output is
// flushed as the process exits.
TEST(StartupRun, ReportBeforeBufferedOutput) {
  std::string dir = e2e::tempdir();
  ASSERT_FALSE(dir.empty());
  const std::string exe = dir + "/prog";
  e2e::writefile(exe,
                 imagetest::runtimebytes() +
                     compiled("BEGIN { print \"partial\"; printf \"no newline\"; x = 1 / 0 }"));
  ::chmod(exe.c_str(), 0755);
  e2e::Result r = e2e::run("/bin/bash", {"-c", "exec -a vane \"$0\" 2>&1", exe});
  EXPECT_EQ(r.out, "vane: line 1 (BEGIN): division (/ or %) by zero\npartial\nno newline");
  EXPECT_EQ(r.status, 1);
  e2e::removetree(dir);
}

// An input file that cannot be opened: a warning with the host's error text,
// the run goes on with the next operand, and the status becomes 1.
TEST(StartupRun, UnreadableInputFiles) {
  std::string dir = e2e::tempdir();
  ASSERT_FALSE(dir.empty());
  e2e::writefile(dir + "/plain", "from file\n");
  const std::string image = compiled("{ print FILENAME \": \" $0 } END { print NR }");
  const std::string missing = dir + "/missing";
  const std::string notdir = dir + "/plain/x";
  const std::string longname(300, 'n');
  checkrows({
      {"missing file",
       image,
       "in\n",
       "-: in\n1\n",
       "vane: input file \"" + missing + "\": no such file or directory\n",
       1,
       {missing, "-"}},
      {"path through a plain file",
       image,
       "",
       dir + "/plain: from file\n1\n",
       "vane: input file \"" + notdir + "\": not a directory or path not found\n",
       1,
       {notdir, dir + "/plain"}},
      {"name too long: the host's own text",
       image,
       "",
       "0\n",
       "vane: input file \"" + longname + "\": File name too long\n",
       1,
       {longname}},
      {"every failure reported",
       image,
       "",
       "0\n",
       "vane: input file \"" + missing + "\": no such file or directory\nvane: input file \"" +
           missing + "\": no such file or directory\n",
       1,
       {missing, missing}},
      {"exit status wins over the failure",
       compiled("{ exit 4 }"),
       "a\n",
       "",
       "vane: input file \"" + missing + "\": no such file or directory\n",
       4,
       {missing, "-"}},
      {"exit without status after the failure",
       compiled("END { exit }"),
       "",
       "",
       "vane: input file \"" + missing + "\": no such file or directory\n",
       0,
       {missing}},
  });
  e2e::removetree(dir);
}

}  // namespace
