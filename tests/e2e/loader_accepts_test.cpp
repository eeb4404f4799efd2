// What the loader accepts, end to end: the limits of literal records, the
// byte after a VARIABLE record, ARGC, the flags words of leaves, the kinds of
// constants and initial values, the header bytes and trailing bytes. Each
// image is a listing, assembled and attached to the bare runtime.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/e2e/loader_image.h"

namespace {

using imagetest::assemble;
using imagetest::runattached;

// Each row is one image run: the listing to assemble, the expected standard output, standard error
// and exit status, the operands and the standard input. The defaults describe a clean run with
// empty error text, status 0, no operands and no input.
struct Row {
  const char* name;
  std::string listing;
  std::string out;
  std::string err = "";
  int status = 0;
  std::vector<std::string> args = {};
  std::string input = "";
};

// Each row is assembled, attached to the runtime and run with its operands and input, then
// compared on output, error text and status. SCOPED_TRACE names the failing row, and the listing
// is printed with any mismatch.
void checkrows(const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    std::string image = assemble(r.listing);
    // An empty image means the listing did not assemble. ASSERT leaves checkrows at once, so no
    // later row in the same call runs.
    ASSERT_FALSE(image.empty());
    e2e::Options opt;
    opt.input = r.input;
    e2e::Result res = runattached(image, r.args, opt);
    EXPECT_EQ(res.out, r.out) << r.listing;
    EXPECT_EQ(res.err, r.err) << r.listing;
    EXPECT_EQ(res.status, r.status) << r.listing;
  }
}

// A BEGIN rule printing the given items (a tree, or a LIST of trees).
std::string begin(const std::string& items) {
  // For example, begin("(CONSTANT#0)") gives "program\n (RULE (BEGIN) (PRINT (CONSTANT#0)))\n".
  return "program\n (RULE (BEGIN) (PRINT " + items + "))\n";
}

// An image with an empty pool and no program prints nothing and exits 0. It does so even when
// has_main is set and input is waiting.
TEST(LoaderAccepts, PoolAndLiteralLimits) {
  // The same 2048-byte text is used as a constant and as an initial value, and the length built-in
  // must see all of it in both places.
  const std::string x2048(2048, 'x');
  checkrows({
      {"empty pool, no rules", "header has_main=0\npool 0\n", ""},
      {"empty pool, main input read", "header has_main=1\npool 0\n", "", "", 0, {}, "a\nb\n"},
      {"literal of 2048 bytes",
       "pool 1\n 0 CONSTANT 0x0101 \"" + x2048 + "\"\n" +
           begin("(CALLBUILTIN (BUILTIN#length) (CONSTANT#0))"),
       "2048\n"},
      {"initial value of 2048 bytes",
       "pool 1\n 0 VARIABLE 0x0101 \"v\" = \"" + x2048 + "\"\n" +
           begin("(CALLBUILTIN (BUILTIN#length) (VARIABLE#0))"),
       "2048\n"},
      {"empty literal text",
       "pool 1\n 0 CONSTANT 0x0101 \"\"\n" + begin("(CALLBUILTIN (BUILTIN#length) (CONSTANT#0))"),
       "0\n"},
  });
}

// After a VARIABLE record comes either the initial-value marker or whatever follows in the image:
// another record, a function body, the program, or nothing. In the first row v is unset, so "<",
// the empty v and "after" print with two separating spaces.
TEST(LoaderAccepts, ByteAfterAVariableRecord) {
  checkrows({
      {"next record follows a variable without initial value",
       "pool 3\n 0 VARIABLE 0x0500 \"v\"\n 1 CONSTANT 0x0101 \"after\"\n 2 CONSTANT 0x0101 "
       "\"<\"\n" +
           begin("(LIST (CONSTANT#2) (VARIABLE#0) (CONSTANT#1))"),
       "<  after\n"},
      {"program tree follows the last variable",
       "pool 1\n 0 VARIABLE 0x0500 \"v\"\n" + begin("(VARIABLE#0)"), "\n"},
      {"empty program follows the last variable", "pool 1\n 0 VARIABLE 0x0500 \"v\"\n", ""},
      {"function body follows the last variable",
       "pool 3\n 0 USERFUNC 0x0500 \"f\"\n 1 CONSTANT 0x0101 \"body\"\n 2 VARIABLE 0x0500 \"v\"\n"
       "func 0\n (FUNCBODY - (RETURN (CONSTANT#1)))\n" +
           begin("(CALL (USERFUNC#0) -)"),
       "body\n"},
      // The byte 2 is not the initial-value marker: it is read again as the
      // type byte of the next record, which no literal kind has.
      {"byte 2 after a variable starts the next record",
       "pool 2\n 0 VARIABLE 0x0500 \"v\"\n 1 2 0x0000 \"\"\n", "", "vane: Bad literal type=129\n",
       1},
      {"variable with initial value, then a record",
       "pool 2\n 0 VARIABLE 0x0101 \"v\" = \"init\"\n 1 CONSTANT 0x0101 \"next\"\n" +
           begin("(LIST (VARIABLE#0) (CONSTANT#1))"),
       "init next\n"},
  });
}

// With operands "a" and "b", ARGC prints 3, and with none it prints 1. A following record must not
// change it.
TEST(LoaderAccepts, ArgcNeverTakesAnInitialValue) {
  checkrows({
      // After ARGC the byte 1 is the next record's type byte, not a marker.
      {"byte 1 after ARGC is a type byte",
       "pool 2\n 0 VARIABLE 0x0444 \"ARGC\"\n 1 1 0x0000 \"\"\n", "",
       "vane: Bad literal type=128\n", 1},
      {"ARGC keeps the operand count",
       "pool 2\n 0 VARIABLE 0x0444 \"ARGC\"\n 1 CONSTANT 0x0101 \"next\"\n" +
           begin("(LIST (VARIABLE#0) (CONSTANT#1))"),
       "3 next\n",
       "",
       0,
       {"a", "b"}},
      {"ARGC without operands", "pool 1\n 0 VARIABLE 0x0444 \"ARGC\"\n" + begin("(VARIABLE#0)"),
       "1\n"},
      // Any other variable does take it.
      {"byte 1 after another variable is the marker",
       "pool 2\n 0 VARIABLE 0x0101 \"ARGCX\" = \"x\"\n 1 CONSTANT 0x0101 \"next\"\n" +
           begin("(LIST (VARIABLE#0) (CONSTANT#1))"),
       "x next\n"},
  });
}

// Leaves share the pool node, so the flags word of the last leaf read is
// what every occurrence sees: with 0x0501 the texts compare as numbers
// (10 < 9 is false), with 0x0101 as strings ("10" < "9" is true).
TEST(LoaderAccepts, LastLeafFlagsWin) {
  // Both constants are stored as strings. Each comparison overrides their flags on the leaf, so
  // the only difference between rows is which flags word is read last.
  const std::string pool = "pool 2\n 0 CONSTANT 0x0101 \"10\"\n 1 CONSTANT 0x0101 \"9\"\n";
  // For example, lt("0x0501") gives "(LT (CONSTANT#0 0x0501) (CONSTANT#1 0x0501))".
  auto lt = [](const char* flags) {
    return std::string("(LT (CONSTANT#0 ") + flags + ") (CONSTANT#1 " + flags + "))";
  };
  // The program prints two comparisons. Both printed results follow the flags passed as second,
  // because that leaf is read last.
  auto program = [&](const char* first, const char* second) {
    return pool + begin("(LIST " + lt(first) + " " + lt(second) + ")");
  };
  checkrows({
      {"numeric flags read last", program("0x0101", "0x0501"), "0 0\n"},
      {"string flags read last", program("0x0501", "0x0101"), "1 1\n"},
      {"same flags throughout", program("0x0101", "0x0101"), "1 1\n"},
  });
  // A function body is read before the program: the program's leaf wins.
  const std::string withfunc =
      "pool 3\n 0 USERFUNC 0x0500 \"f\"\n 1 CONSTANT 0x0101 \"10\"\n 2 CONSTANT 0x0101 \"9\"\n"
      "func 0\n (FUNCBODY - (RETURN (LT (CONSTANT#1 0x0501) (CONSTANT#2 0x0501))))\n"
      "program\n (RULE (BEGIN) (PRINT (LIST (CALL (USERFUNC#0) -) (LT (CONSTANT#1 0x0101) "
      "(CONSTANT#2 0x0101)))))\n";
  // The body compares as numbers and the program as strings. Both results are 1, so the body's own
  // 0x0501 leaves are overridden by the later program leaves.
  checkrows({{"program leaf read after the body", withfunc, "1 1\n"}});
}

// The flags word alone picks how a constant's text is stored. The one lambda prints the constant,
// and plusone adds an integer 1 to it so the stored number shows.
TEST(LoaderAccepts, ConstantKinds) {
  auto one = [](const char* flags, const char* text) {
    return std::string("pool 1\n 0 CONSTANT ") + flags + " \"" + text + "\"\n" +
           begin("(CONSTANT#0)");
  };
  auto plusone = [](const char* flags, const char* text) {
    return std::string("pool 2\n 0 CONSTANT ") + flags + " \"" + text +
           "\"\n 1 CONSTANT 0x0440 \"1\"\n" + begin("(ADD (CONSTANT#0) (CONSTANT#1))");
  };
  // Worked cases: " -12abc" keeps only its leading number, -12. "99999999999" is held at
  // 2147483647. With integer and real bits both set, "2.5" becomes 2. "1e" reads as 1. A real
  // 10000000 prints as 1e+07. "41abc" plus 1 gives 42.
  checkrows({
      {"integer", one("0x0440", "42"), "42\n"},
      {"integer text read as a number", one("0x0440", " -12abc"), "-12\n"},
      {"integer clamped", one("0x0440", "99999999999"), "2147483647\n"},
      {"integer with F_NUMINT alone", one("0x0400", "17"), "17\n"},
      {"integer with F_INT alone", one("0x0040", "18"), "18\n"},
      {"integer bits win over real bits", one("0x0cc0", "2.5"), "2\n"},
      {"integer stays an integer", one("0x0440", "10000000"), "10000000\n"},
      {"real", one("0x0880", "2E-3"), "0.002\n"},
      {"real with F_NUMREAL alone", one("0x0800", ".5"), "0.5\n"},
      {"real exponent without digits", one("0x0880", "1e"), "1\n"},
      {"real stays a real", one("0x0880", "10000000"), "1e+07\n"},
      {"string", one("0x0101", "some text"), "some text\n"},
      {"integer bits win over string bits", one("0x0501", "007"), "7\n"},
      {"real bits win over string bits", one("0x0901", "1.50"), "1.5\n"},
      {"plain string adds as its leading number", plusone("0x0101", "41abc"), "42\n"},
  });
}

// The var lambda builds a pool whose entry 0 is the variable with its initial value, entry 1 is
// the integer 1 and entry 2 is the integer 9. The program passed in decides how that value is
// used.
TEST(LoaderAccepts, InitialValues) {
  auto var = [](const char* name, const char* flags, const char* value, const std::string& prog) {
    return std::string("pool 3\n 0 VARIABLE ") + flags + " \"" + name + "\" = \"" + value +
           "\"\n 1 CONSTANT 0x0440 \"1\"\n 2 CONSTANT 0x0440 \"9\"\n" + prog;
  };
  // The three programs show the value as printed, add 1 to it, and compare it with 9.
  const std::string show = begin("(VARIABLE#0)");
  const std::string inc = begin("(ADD (VARIABLE#0) (CONSTANT#1))");
  const std::string cmp = begin("(GT (VARIABLE#0) (CONSTANT#2))");
  // With "10" and flags 0x0501, 10 > 9 as numbers prints 1. With plain string flags, "10" > "9" as
  // text prints 0. The FS, RS and NR rows show the initial value in force for the very first
  // record; NR starting at 10 gives 11 and 12.
  checkrows({
      {"string", var("v", "0x0101", "abc", show), "abc\n"},
      {"string flags win over integer flags", var("v", "0x0541", "7x", show), "7x\n"},
      {"integer", var("v", "0x0440", "42", inc), "43\n"},
      {"integer from a padded text", var("v", "0x0440", "  9z", inc), "10\n"},
      {"real", var("v", "0x0880", "0.25", inc), "1.25\n"},
      {"integer-looking string compares as a number", var("v", "0x0501", "10", cmp), "1\n"},
      {"plain string compares as text", var("v", "0x0101", "10", cmp), "0\n"},
      {"empty string",
       var("v", "0x0101", "", begin("(LIST (CONSTANT#1) (VARIABLE#0) (CONSTANT#1))")), "1  1\n"},
      {"built-in variable OFS",
       var("OFS", "0x0101", "-", begin("(LIST (CONSTANT#1) (CONSTANT#1))")), "1-1\n"},
      {"FS takes effect at once",
       "header has_main=1\n" +
           var("FS", "0x0105", ":", "program\n (RULE - (PRINT (FIELD (CONSTANT#1))))\n"),
       "a\nc\n",
       "",
       0,
       {},
       "a:b\nc:d\n"},
      {"RS takes effect at once",
       "header has_main=1\n" +
           var("RS", "0x0105", ";", "program\n (RULE - (PRINT (FIELD (CONSTANT#1))))\n"),
       "x\ny\nz\n",
       "",
       0,
       {},
       "x;y;z"},
      {"NR starts from its initial value",
       "header has_main=1\n" +
           var("NR", "0x0440", "10", "program\n (RULE - (PRINT (VARIABLE#0)))\n"),
       "11\n12\n",
       "",
       0,
       {},
       "a\nb\n"},
  });
}

// All of this test's rows except the trailing-bytes one use a single string constant "ran". The
// both program prints it in BEGIN and then prints every input record, so the output shows whether
// the main rule ran.
TEST(LoaderAccepts, HeaderAndTrailingBytes) {
  const std::string pool = "pool 1\n 0 CONSTANT 0x0101 \"ran\"\n";
  const std::string both =
      "program\n (LIST (RULE (BEGIN) (PRINT (CONSTANT#0))) (RULE - (PRINT)))\n";
  // Only has_main is read from the header: format and second change nothing. Any non-zero byte,
  // such as 200, enables the main rule. The last row's REGEX record has string flags yet still
  // matches "^b" against each record.
  checkrows({
      {"format and second word are not interpreted",
       "header format=0x1234 second=0xFFFF has_main=0\n" + pool + begin("(CONSTANT#0)"), "ran\n"},
      {"has_main 0 reads no input",
       "header has_main=0\n" + pool + both,
       "ran\n",
       "",
       0,
       {},
       "line\n"},
      {"has_main 1 reads the input",
       "header has_main=1\n" + pool + both,
       "ran\nline\n",
       "",
       0,
       {},
       "line\n"},
      {"any non-zero has_main byte",
       "header has_main=200\n" + pool + both,
       "ran\nline\n",
       "",
       0,
       {},
       "line\n"},
      {"bytes after the program are never read",
       pool + begin("(CONSTANT#0)") + "trailing \"\\xff\\x00garbage<ZEV AWKC>\"\n", "ran\n"},
      {"regex record flags are not applied",
       "header has_main=1\npool 1\n 0 REGEX 0x0101 \"^b\"\nprogram\n (RULE (REGEX#0) (PRINT))\n",
       "b1\nb2\n",
       "",
       0,
       {},
       "a\nb1\nc\nb2\n"},
  });
}

// The image sits behind the size the runtime's ELF header declares, so a
// stripped runtime carries an image the same way.
TEST(LoaderAccepts, StrippedRuntime) {
  // The test is skipped when no strip binary can be run.
  if (::access("/usr/bin/strip", X_OK) != 0) GTEST_SKIP() << "no strip";
  std::string dir = e2e::tempdir();
  const std::string bare = dir + "/bare";
  // The bare runtime is written alone and stripped in place, so the image is attached after
  // stripping.
  e2e::writefile(bare, imagetest::runtimebytes());
  e2e::Result s = e2e::run("/usr/bin/strip", {bare});
  ASSERT_EQ(s.status, 0) << s.err;
  std::string stripped = e2e::readfile(bare);
  // The stripped file must be smaller than the original, otherwise the test would not differ from
  // the unstripped case.
  ASSERT_LT(stripped.size(), imagetest::runtimebytes().size());
  const std::string exe = dir + "/prog";
  // The image follows the stripped bytes directly, and the result is made executable before it is
  // run.
  e2e::writefile(exe, stripped + assemble("pool 1\n 0 CONSTANT 0x0101 \"stripped\"\n" +
                                          begin("(CONSTANT#0)")));
  ::chmod(exe.c_str(), 0755);
  e2e::Result r = e2e::run(exe, {});
  EXPECT_EQ(r.out, "stripped\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  e2e::removetree(dir);
}

// Function bodies follow the pool in the order of the USERFUNC records.
TEST(LoaderAccepts, FunctionBodiesInPoolOrder) {
  // g (entry 0) takes parameter p and returns "from g" joined with p. f (entry 3) returns "from
  // f". The program prints f() and g("from f"), giving "from f", a space, then "from gfrom f".
  const std::string listing =
      "pool 5\n 0 USERFUNC 0x0500 \"g\"\n 1 PARAM 0x0100 \"p\"\n 2 CONSTANT 0x0101 \"from g\"\n"
      " 3 USERFUNC 0x0500 \"f\"\n 4 CONSTANT 0x0101 \"from f\"\n"
      "func 0\n (FUNCBODY (PARAM#1) (RETURN (CONCAT (CONSTANT#2) (PARAM#1))))\n"
      "func 3\n (FUNCBODY - (RETURN (CONSTANT#4)))\n"
      "program\n (RULE (BEGIN) (PRINT (LIST (CALL (USERFUNC#3) -) (CALL (USERFUNC#0) "
      "(CONSTANT#4)))))\n";
  checkrows({{"two functions", listing, "from f from gfrom f\n"}});
}

}  // namespace
