// The loader's messages, end to end: images with one fault each are attached
// to the bare runtime, which must stop with the loader's message (prefixed by
// the program name, no position prefix) and status 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <string>
#include <vector>

#include "tests/e2e/loader_image.h"

namespace {

using imagetest::assemble;
using imagetest::header;
using imagetest::runattached;
using imagetest::word;

// One image that the loader must refuse. Rows give only the name, the listing and the expected
// standard error, because a refused image writes no output and exits with status 1.
struct Row {
  const char* name;
  std::string listing;
  std::string err;
  std::string out = "";
  int status = 1;
};

// Runs each row on its own, so a failing row names itself and shows its listing. If assemble hits
// a listing error, it records that failure and returns an empty string. The ASSERT then leaves
// checkrows, and the remaining rows do not run.
void checkrows(const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    // Every expectation that fails inside this loop iteration is tagged with the row's name.
    SCOPED_TRACE(r.name);
    std::string image = assemble(r.listing);
    ASSERT_FALSE(image.empty());
    e2e::Result res = runattached(image);
    EXPECT_EQ(res.err, r.err) << r.listing;
    EXPECT_EQ(res.out, r.out) << r.listing;
    EXPECT_EQ(res.status, r.status) << r.listing;
  }
}

// The regular-expression compiler's text for a group left open.
const std::string PAREN_ERROR = "( ) or \\( \\) inbalance";
// The context display of a fatal report made before the program runs.
const std::string EMPTY_CONTEXT = "  Context is:\n>>>\t\t<<<";

// The expected texts are exact. Flags are shown as hex digits without "0x", so 0x0100 reads
// "flags=100", and the CONSTANT flag messages end in a blank line. Type byte 0 reports 127 and
// byte 255 reports 382, so the reported type is the byte plus 127. In a sync line, the first pair
// is the pool record's flags then the leaf's flags, and the second pair is their two types. The
// "bad literal" lines carry no program-name prefix. Length 2049 is refused; DamagedBytes shows
// 2048 is accepted.
TEST(LoaderMessages, FailureTable) {
  checkrows({
      {"array literal", "pool 1\n 0 ARRAY 0x0000 \"a\"\n", "vane: Bad literal type=258\n"},
      {"getline literal", "pool 1\n 0 GETLINE 0x0000 \"getline\"\n",
       "vane: Bad literal type=284\n"},
      {"builtin literal", "pool 1\n 0 BUILTIN 0x0000 \"length\"\n", "vane: Bad literal type=305\n"},
      {"keyword literal", "pool 1\n 0 KEYWORD 0x0000 \"if\"\n", "vane: Bad literal type=314\n"},
      {"interior type as literal", "pool 1\n 0 FIELD 0x0200 \"x\"\n",
       "vane: Bad literal type=260\n"},
      {"type byte 0", "pool 1\n 0 0 0x0200 \"x\"\n", "vane: Bad literal type=127\n"},
      {"type byte 255", "pool 1\n 0 255 0x0200 \"x\"\n", "vane: Bad literal type=382\n"},
      {"constant string without owned bit", "pool 1\n 0 CONSTANT 0x0100 \"a\"\n",
       "vane: Bad CONSTANT literal flags=100\n\n"},
      {"constant owned bit alone", "pool 1\n 0 CONSTANT 0x0001 \"a\"\n",
       "vane: Bad CONSTANT literal flags=1\n\n"},
      {"constant expression flags", "pool 1\n 0 CONSTANT 0x0200 \"1\"\n",
       "vane: Bad CONSTANT literal flags=200\n\n"},
      {"initial value without representation", "pool 1\n 0 VARIABLE 0x0200 \"v\" = \"5\"\n",
       "vane: Bad CONSTANT literal flags=200\n\n"},
      {"initial value owned bit alone", "pool 1\n 0 VARIABLE 0x0001 \"v\" = \"5\"\n",
       "vane: Bad CONSTANT literal flags=1\n\n"},
      {"negative built-in index", "program\n (RULE (BEGIN) (CALLBUILTIN (BUILTIN#-1 0x0000) -))\n",
       "vane: FUNC reserved error -1\n"},
      {"built-in index 0", "program\n (RULE (BEGIN) (CALLBUILTIN (BUILTIN#0 0x0000) -))\n",
       "vane: FUNC reserved error 0\n"},
      {"built-in index 1", "program\n (RULE (BEGIN) (CALLBUILTIN (BUILTIN#1 0x0000) -))\n",
       "vane: FUNC reserved error 1\n"},
      {"built-in index 27", "program\n (RULE (BEGIN) (CALLBUILTIN (BUILTIN#27 0x0000) -))\n",
       "vane: FUNC reserved error 27\n"},
      {"pool leaf in an empty pool",
       "pool 0\nprogram\n (RULE (BEGIN) (PRINT (CONSTANT#0 0x0440)))\n",
       "vane: Literal 0 out of range!\n"},
      {"pool leaf at the pool size",
       "pool 1\n 0 CONSTANT 0x0440 \"1\"\nprogram\n (RULE (BEGIN) (PRINT (CONSTANT#1 0x0440)))\n",
       "vane: Literal 1 out of range!\n"},
      {"negative pool index",
       "pool 1\n 0 CONSTANT 0x0440 \"1\"\nprogram\n (RULE (BEGIN) (PRINT (CONSTANT#-2 0x0440)))\n",
       "vane: Literal -2 out of range!\n"},
      {"regex leaf out of range", "pool 0\nprogram\n (RULE (REGEX#3) -)\n",
       "vane: Literal 3 out of range!\n"},
      {"leaf type differs",
       "pool 1\n 0 CONSTANT 0x0440 \"7\"\nprogram\n (RULE (BEGIN) (PRINT (VARIABLE#0 0x0500)))\n",
       "vane: sync: 440,500 303,304\n"},
      {"regex leaf on a constant",
       "pool 1\n 0 CONSTANT 0x0101 \"a\"\nprogram\n (RULE (REGEX#0) -)\n",
       "vane: sync: 101,200 303,286\n"},
      {"param leaf on a variable",
       "pool 1\n 0 VARIABLE 0x0500 \"v\"\nprogram\n (RULE (BEGIN) (PRINT (PARAM#0 0x0100)))\n",
       "vane: sync: 500,100 304,257\n"},
      {"function body leaf mismatch",
       "pool 2\n 0 USERFUNC 0x0500 \"f\"\n 1 CONSTANT 0x0440 \"1\"\n"
       "func 0\n (FUNCBODY - (RETURN (VARIABLE#1 0x0500)))\n",
       "vane: sync: 440,500 303,304\n"},
      {"regex that does not compile", "pool 1\n 0 REGEX 0x0200 \"a(b\"\n",
       "vane: /a(b/: " + PAREN_ERROR + EMPTY_CONTEXT + "\n"},
      {"literal length 2049", "pool 1\n 0 CONSTANT 0x0101 \"" + std::string(2049, 'x') + "\"\n",
       "bad literal (read len=2049 ch=0)\n"},
      {"initial value length 2049",
       "pool 1\n 0 VARIABLE 0x0101 \"v\" = \"" + std::string(2049, 'y') + "\"\n",
       "bad literal (read len=2049 ch=0)\n"},
      {"name of a built-in function as variable", "pool 1\n 0 VARIABLE 0x0500 \"length\"\n",
       "vane: literal \"length\" names a reserved symbol\n"},
      {"reserved word as variable", "pool 1\n 0 VARIABLE 0x0500 \"while\"\n",
       "vane: literal \"while\" names a reserved symbol\n"},
      {"getline as variable", "pool 1\n 0 VARIABLE 0x0500 \"getline\"\n",
       "vane: literal \"getline\" names a reserved symbol\n"},
      {"built-in function as user function",
       "pool 1\n 0 USERFUNC 0x0500 \"substr\"\nfunc 0\n (FUNCBODY - -)\n",
       "vane: literal \"substr\" names a reserved symbol\n"},
  });
}

// Images whose bytes are the point: they cannot be written as listings.
TEST(LoaderMessages, DamagedBytes) {
  // A premature end inside the tree gives "error 0" and the empty context display. A premature end
  // in the header or the pool gives only "premature eof".
  const std::string tree_eof = "vane: premature eof: error 0" + EMPTY_CONTEXT + "\n";
  // Rows whose bytes go to the runtime as written, with no assembly step.
  struct Raw {
    const char* name;
    std::string bytes;
    std::string err;
  };
  // A valid header with all three header bytes 0, then a pool size of 1. Rows append one record: a
  // type byte, a flags word, a length word and the text.
  const std::string pool1 = header() + word(1);
  // The rows cut the image inside each field in turn: magic, format word, second word, header
  // bytes, pool size, record fields, then the tree. word(-1) stores ff ff, which the loader reads
  // as a negative pool size. In "bad literal", len is the length word and ch is how many text
  // bytes arrived before the end. For example, "ab" against length 5 gives ch=2, and "abc" against
  // 4 gives ch=3.
  const Raw rows[] = {
      {"short magic", "<ZEV AWKC", "vane: Bad magic\n"},
      {"wrong magic",
       "<ZEV AWKD>" + word(0x00CC) + word(0) + std::string(3, '\0') + word(0) +
           std::string(1, '\0'),
       "vane: Bad magic\n"},
      {"magic in lower case", "<zev awkc>" + header().substr(10) + word(0) + std::string(1, '\0'),
       "vane: Bad magic\n"},
      {"ends after the magic", "<ZEV AWKC>", "vane: premature eof\n"},
      {"one byte of the format word", "<ZEV AWKC>" + std::string(1, '\0'), "vane: premature eof\n"},
      {"ends inside the second word", "<ZEV AWKC>" + word(0x00CC) + std::string(1, '\0'),
       "vane: premature eof\n"},
      {"ends in the header bytes", "<ZEV AWKC>" + word(0x00CC) + word(0) + std::string(2, '\1'),
       "vane: premature eof\n"},
      {"ends before the pool size", header(), "vane: premature eof\n"},
      {"one byte of the pool size", header() + std::string(1, '\0'), "vane: premature eof\n"},
      {"negative pool size", header() + word(-1), "vane: Bad PoolSize\n"},
      {"most negative pool size", header() + word(-32768), "vane: Bad PoolSize\n"},
      {"pool record missing", pool1, "vane: premature eof\n"},
      {"ends in a flags word", pool1 + "\xb0" + std::string(1, '\1'), "vane: premature eof\n"},
      {"ends in a length word", pool1 + "\xb0" + word(0x0101) + std::string(1, '\0'),
       "vane: premature eof\n"},
      {"length 2048 accepted but text short", pool1 + "\xb0" + word(0x0101) + word(2048),
       "bad literal (read len=2048 ch=0)\n"},
      {"text cut short", pool1 + "\xb0" + word(0x0101) + word(5) + "ab",
       "bad literal (read len=5 ch=2)\n"},
      {"negative length", pool1 + "\xb0" + word(0x0101) + word(-1),
       "bad literal (read len=-1 ch=0)\n"},
      {"initial value cut short", pool1 + "\xb1" + word(0x0101) + word(1) + "v\1" + word(4) + "abc",
       "bad literal (read len=4 ch=3)\n"},
      {"initial value length missing", pool1 + "\xb1" + word(0x0101) + word(1) + "v\1",
       "vane: premature eof\n"},
      {"no program tree", header() + word(0), tree_eof},
      {"no tree after a variable", pool1 + "\xb1" + word(0x0500) + word(1) + "v", tree_eof},
      {"no function body", pool1 + "\x84" + word(0x0500) + word(1) + "f", tree_eof},
      {"tree cut after a node byte", header() + word(0) + "\xb8", tree_eof},
      {"tree cut before the right subtree", header() + word(0) + "\xb8\xb4" + std::string(2, '\0'),
       tree_eof},
      {"leaf cut in its index",
       pool1 + "\xb0" + word(0x0440) + word(1) + "7" + "\xb0" + word(0x0440) + std::string(1, '\0'),
       "vane: premature eof\n"},
      {"built-in leaf cut in its flags", header() + word(0) + "\xb2" + std::string(1, '\0'),
       "vane: premature eof\n"},
  };
  // Every damaged image must also leave standard output empty and exit with status 1.
  for (const Raw& r : rows) {
    SCOPED_TRACE(r.name);
    e2e::Result res = runattached(r.bytes);
    EXPECT_EQ(res.err, r.err);
    EXPECT_EQ(res.out, "");
    EXPECT_EQ(res.status, 1);
  }
}

// An executable with nothing behind it (the bare runtime, or one whose
// image a strip removed) says so, naming its file, instead of reporting a
// damaged image.
TEST(LoaderMessages, RuntimeWithNothingAttached) {
  // Here the runtime runs directly, with no image, under the argv0 "bare". The prefix follows
  // argv0, but the file is named by its resolved path. That is why the expectation canonicalises
  // bin("vane").
  e2e::Options opt;
  opt.argv0 = "bare";
  e2e::Result r = e2e::run(e2e::bin("vane"), {}, opt);
  EXPECT_EQ(r.err, "bare: no program image is attached to " + std::filesystem::canonical(e2e::bin("vane")).string() + "\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 1);

  // logvane stripped after its image was attached: strip rewrites the file
  // to what its ELF headers declare, dropping the image.
  std::string dir = e2e::tempdir();
  // The copy lives in a fresh temporary directory, so copy_file finds no existing file there.
  std::string copy = dir + "/logvane";
  std::filesystem::copy_file(e2e::bin("logvane"), copy);
  // std::system returns 0 only when strip ran and succeeded.
  ASSERT_EQ(std::system(("strip " + copy).c_str()), 0);
  // No options are passed, so argv0 is the copy's path. That path then appears both as the prefix
  // and as the named file.
  r = e2e::run(copy, {"x.log"});
  EXPECT_EQ(r.err, copy + ": no program image is attached to " + copy + "\n");
  EXPECT_EQ(r.status, 1);
  e2e::removetree(dir);
}

// The program name is the prefix as passed, whatever it is.
TEST(LoaderMessages, PrefixIsTheProgramNameAsPassed) {
  // One image with an ARRAY literal, which the loader refuses with type 258 whatever name the
  // process runs under.
  const std::string image = assemble("pool 1\n 0 ARRAY 0x0000 \"a\"\n");
  // Each name appears verbatim, with no directory part removed: "./some/where/prog" is printed
  // whole.
  for (const char* name : {"x.exe", "./some/where/prog", "logvane"}) {
    e2e::Options opt;
    opt.argv0 = name;
    e2e::Result r = runattached(image, {}, opt);
    EXPECT_EQ(r.err, std::string(name) + ": Bad literal type=258\n");
    EXPECT_EQ(r.status, 1);
  }
}

// Loader errors are raised before any rule runs: output of BEGIN never
// appears, even when the fault lies behind a complete BEGIN rule.
TEST(LoaderMessages, NothingRunsBeforeTheImageIsWhole) {
  // The first BEGIN rule is complete and valid. The second points at pool entry 9 in a pool of
  // one. Because the loader checks the whole tree before any rule runs, "hello" is never printed
  // and only the range message appears.
  const std::string listing =
      "pool 1\n 0 CONSTANT 0x0101 \"hello\"\n"
      "program\n (LIST (RULE (BEGIN) (PRINT (CONSTANT#0))) (RULE (BEGIN) (PRINT (CONSTANT#9 "
      "0x0101))))\n";
  // assemble returns an empty string on a listing error. The EXPECTs below would then fail on the
  // runtime's different message, so no separate guard is needed.
  e2e::Result r = runattached(assemble(listing));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "vane: Literal 9 out of range!\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
