// The listing format as people write it: comments, optional pool numbers,
// default leaf flags, n-ary LIST chains, built-ins by name, raw type bytes;
// and the assembler's errors, each with its line and column.
#include <gtest/gtest.h>

#include "tests/compiler/compile_util.h"
#include "tools/image/image_bytes.h"
#include "tools/image/listing_reader.h"
#include "tools/image/listing_writer.h"

namespace {

using vane::img::assemble;
using vane::img::ListingError;

// The terse form leaves out the header fields, the pool count, the record numbers and the leaf
// flags and text; the assembler fills them in from defaults and from the pool. The full form
// spells each one out. Both forms must produce identical bytes.
TEST(Listing, HandWrittenFormsMeanTheSameBytes) {
  const char* terse = R"(; the filter's error rule, written tersely
header has_main=1
pool
  REGEX 0x0200 "^!"
  VARIABLE 0x0500 "message"
  CONSTANT 0x0440 "0"
program
  (RULE (REGEX#0) (ASSIGN (VARIABLE#1) (FIELD (CONSTANT#2))))   ; flags from the pool
)";
  // The trailing "-" after FIELD's child writes its empty second child explicitly, while the terse
  // form simply leaves it out; this is only the same bytes if a missing child defaults to the
  // empty reference.
  const char* full = R"(header format=0x00CC second=0x0000 has_main=1 eager_split=0 use_environ=0
pool 3
  0 REGEX 0x0200 "^!"
  1 VARIABLE 0x0500 "message"
  2 CONSTANT 0x0440 "0"
program
  (RULE (REGEX#0 "^!")
        (ASSIGN (VARIABLE#1 0x0500 "message") (FIELD (CONSTANT#2 0x0440 "0") -)))
)";
  EXPECT_EQ(assemble(terse), assemble(full));
  // This ties the listing to the compiler: the terse text must be byte for byte what compiling
  // /^!/ { message = $0 } writes.
  EXPECT_EQ(assemble(terse), vane::img::writeimage(testutil::compiletext("/^!/ { message = $0 }")));
}

// A LIST with more than two children is written as a chain of nested LIST nodes, each holding one
// child and the rest of the chain. Children left out default to the empty reference, as BREAK
// shows for a node type that is not LIST.
TEST(Listing, ListChainsAndEmptyChildren) {
  const char* pool = "pool\n  CONSTANT 0x0440 \"1\"\n";
  // Every case shares the one-record pool, so CONSTANT#0 takes its flags and text from that
  // record.
  auto prog = [&](const std::string& tree) { return assemble(std::string(pool) + "program\n" + tree); };
  EXPECT_EQ(prog("(LIST (CONSTANT#0) (CONSTANT#0) (CONSTANT#0))"),
            prog("(LIST (CONSTANT#0) (LIST (CONSTANT#0) (CONSTANT#0)))"));
  EXPECT_EQ(prog("(LIST (CONSTANT#0) (CONSTANT#0) -)"),
            prog("(LIST (CONSTANT#0) (LIST (CONSTANT#0) -))"));
  EXPECT_EQ(prog("(LIST (CONSTANT#0))"), prog("(LIST (CONSTANT#0) -)"));
  EXPECT_EQ(prog("(LIST)"), prog("(LIST - -)"));
  EXPECT_EQ(prog("(BREAK)"), prog("(BREAK - -)"));
  // The final "-" decides the shape. (LIST a b -) becomes (LIST a (LIST b -)), which is two nodes.
  // (LIST a b) is a single node holding a and b. So the bytes differ.
  EXPECT_NE(prog("(LIST (CONSTANT#0) (CONSTANT#0) -)"), prog("(LIST (CONSTANT#0) (CONSTANT#0))"));
}

// A built-in may be named instead of numbered. Here substr resolves to index 11 and asort to 24,
// and the flags default to 0x0000, so the forms written by name and by index give the same bytes.
TEST(Listing, BuiltinsByNameOrIndex) {
  EXPECT_EQ(assemble("program (CALLBUILTIN (BUILTIN#substr))"),
            assemble("program (CALLBUILTIN (BUILTIN#11 0x0000 \"substr\"))"));
  EXPECT_EQ(assemble("program (CALLBUILTIN (BUILTIN#asort))"), assemble("program (CALLBUILTIN (BUILTIN#24))"));
}

TEST(Listing, RawBytesForImagesTheLoaderRefuses) {
  // A literal type the loader rejects, an unknown interior type, a leaf outside
  // the pool and bytes after the program: all writable, all listed back.
  const char* text = R"(pool 2
  0 ARRAY 0x0500 "a"
  1 0x00 0x0000 "z"
program
  (0x01 (VARIABLE#9 0x0500) (BUILTIN#1 0x0000))
trailing "\x00\xFF"
)";
  // Bytes the loader would refuse still assemble, read back and list without error.
  std::string bytes = assemble(text);
  vane::img::Image im = vane::img::readimage(bytes);
  // The ARRAY record is stored as type byte 131, and the raw kind 0x00 keeps its byte as written.
  EXPECT_EQ(im.pool[0].type, 131);
  EXPECT_EQ(im.pool[1].type, 0);
  EXPECT_EQ(im.trailing, std::string("\0\xFF", 2));
  std::string relisted = vane::img::listimage(im);
  // An interior type with no name is listed back in hex. A leaf index beyond the pool keeps the
  // flags word that was written out for it.
  EXPECT_NE(relisted.find("(0x01 (VARIABLE#9 0x0500) (BUILTIN#1 0x0000))"), std::string::npos) << relisted;
  EXPECT_EQ(assemble(relisted), bytes);
}

// Each byte value from 0 through 255 appears in a variable's initial value and in a constant's
// text, and listing then reassembling must return the writer's exact bytes.
TEST(Listing, EveryByteValueSurvivesQuoting) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  vane::img::Image im;
  vane::img::Literal lit;
  lit.type = 177;
  lit.flags = 0x0101;
  lit.text = "v";
  lit.has_init = true;
  lit.init = all;
  im.pool.push_back(lit);
  lit.type = 176;
  lit.text = all;
  lit.has_init = false;
  im.pool.push_back(lit);
  std::string bytes = vane::img::writeimage(im);
  EXPECT_EQ(assemble(vane::img::listimage(im)), bytes);
  // Hand-written escapes: octal, one hex digit, named escapes.
  EXPECT_EQ(vane::img::readlisting(R"(pool
  CONSTANT 0x0101 "\101\7\x9\t\"\\")").pool[0].text,
            std::string("A\a\t\t\"\\"));
}

// A ListingStyle of 20 must break the tree over more lines than one of 1000. Because line breaks
// only change layout, both listings must assemble to the same bytes.
TEST(Listing, LongTreesBreakOverLines) {
  vane::img::Image im = testutil::compiletext("BEGIN { print \"a\", \"b\" }");
  std::string narrow = vane::img::listimage(im, vane::img::ListingStyle{20});
  std::string wide = vane::img::listimage(im, vane::img::ListingStyle{1000});
  EXPECT_GT(std::count(narrow.begin(), narrow.end(), '\n'), std::count(wide.begin(), wide.end(), '\n'));
  EXPECT_EQ(assemble(narrow), assemble(wide));
}

// Each case gives a listing the assembler must refuse, together with the exact message and the
// 1-based line and column it must report. For example, in "header size=3" the 's' is at column 8.
struct BadListing {
  const char* text;
  int line;
  int column;
  const char* message;
};

// clang-format off
const BadListing badlistings[] = {
    {"header size=3", 1, 8, "unknown header field 'size' (format, second, has_main, eager_split, use_environ)"},
    {"header has_main=256", 1, 17, "a byte 256 out of range 0..255"},
    {"header has_main", 1, 8, "expected key=value in the header"},
    {"pool 2\n  0 CONSTANT 0x0440 \"1\"", 1, 1, "pool says 2 records but lists 1"},
    {"pool\n  1 CONSTANT 0x0440 \"1\"", 2, 3, "pool record numbered 1 is record 0"},
    {"pool\n  CONSTANT 0x0440", 2, 3, "expected a pool record: [index] KIND FLAGS \"text\" [= \"initial value\"]"},
    {"pool\n  FOO 0x0440 \"1\"", 2, 3, "expected a literal kind (CONSTANT, VARIABLE, REGEX, PARAM, USERFUNC), found 'FOO'"},
    {"pool\n  CONSTANT 0x0440 \"1\" = \"2\"", 2, 23, "only VARIABLE records other than ARGC take an initial value"},
    {"pool\n  VARIABLE 0x0444 \"ARGC\" = \"2\"", 2, 26, "only VARIABLE records other than ARGC take an initial value"},
    {"pool\n  CONSTANT 0x10000 \"1\"", 2, 12, "a flags word 0x10000 out of range 0..65535"},
    {"pool\n  CONSTANT 0x0101 \"a\\q\"", 2, 21, "unknown escape in string"},
    {"pool\n  CONSTANT 0x0101 \"abc", 2, 19, "unterminated string"},
    {"program\n  (RULE (BEGIN)", 2, 16, "expected a tree node '(' or '-', found end of listing"},
    {"program (FOO)", 1, 10, "unknown node type 'FOO'"},
    {"program (0x00 - -)", 1, 10, "type byte 0 is the empty reference: write -"},
    {"program (VARIABLE 0 1)", 1, 10, "VARIABLE is a leaf: write (VARIABLE#index flags)"},
    {"program (NOT - - -)", 1, 10, "NOT takes at most two children"},
    {"program (VARIABLE#0)", 1, 10, "a leaf outside the pool needs an explicit flags word"},
    {"program (FOO#0)", 1, 10, "'FOO' is no leaf kind (PARAM, ARRAY, USERFUNC, CONSTANT, VARIABLE, REGEX, BUILTIN)"},
    {"program (REGEX#0 0x0200)", 1, 18, "REGEX leaves carry no flags word"},
    {"pool\n CONSTANT 0x0101 \"a\"\nprogram (CONSTANT#0 \"b\")", 3, 21, "leaf text \"b\" differs from \"a\""},
    {"program (BUILTIN#27 0x0000 \"x\")", 1, 28, "built-in index 27 names no function"},
    {"program (CONSTANT#0 0x0440)  )", 1, 30, "expected a section (header, pool, func, program, trailing)"},
    {"program - program -", 1, 11, "second \"program\" section"},
    {"pool\n USERFUNC 0x0500 \"f\"\n USERFUNC 0x0500 \"g\"\nfunc 1 (FUNCBODY)", 4, 6,
     "func sections follow the pool order: expected the body of pool entry 0 (\"f\")"},
    {"pool\n USERFUNC 0x0500 \"f\"\nfunc 0 \"g\" (FUNCBODY)", 3, 8, "pool entry 0 is \"f\", not \"g\""},
    {"pool\n USERFUNC 0x0500 \"f\"\nprogram -", 3, 10, "no func section for pool entry 0 (\"f\")"},
    {"func 0 (FUNCBODY)", 1, 1, "more func sections than USERFUNC records in the pool"},
    {"pool\n CONSTANT 0x0101 \"a\"\nprogram (CONSTANT#0) trailing 12", 3, 31, "expected a quoted string of trailing bytes"},
};
// clang-format on

TEST(Listing, AssemblerErrors) {
  // Each case must throw ListingError carrying exactly the expected message, line and column. If a
  // listing assembles without error, the case fails.
  for (const BadListing& b : badlistings) {
    // SCOPED_TRACE puts the listing text into any failure report, so a failing case can be
    // identified.
    SCOPED_TRACE(b.text);
    try {
      assemble(b.text);
      ADD_FAILURE() << "assembled without error";
    } catch (const ListingError& e) {
      EXPECT_EQ(std::string(e.what()), b.message);
      EXPECT_EQ(e.line(), b.line);
      EXPECT_EQ(e.column(), b.column);
    }
  }
}

}  // namespace
