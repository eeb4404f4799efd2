// What the compiler decides beyond the trees: header bytes (has_main,
// eager_split, use_environ), initial values given on the command line and
// their flags, which every leaf of the variable must carry too.
#include <gtest/gtest.h>

#include "tests/compiler/compile_util.h"
#include "tools/image/listing_writer.h"

namespace {

using vane::awkc::AssignmentError;
using vane::awkc::CompileOptions;
using vane::awkc::EagerSplit;
using vane::img::Image;

// has_main is 1 when there is an END rule or any rule outside BEGIN, including a bare pattern or a
// range. Functions and BEGIN rules alone leave it 0, and so does the empty program.
TEST(CompileOptions, HasMainFollowsMainAndEndRules) {
  struct Row {
    const char* program;
    int has_main;
  };
  const Row rows[] = {
      {"", 0},
      {"BEGIN { }", 0},
      {"function f() { }\nBEGIN { f() }", 0},
      {"END { }", 1},
      {"{ }", 1},
      {"NR == 1", 1},
      {"/a/, /b/ { }", 1},
      {"BEGIN { } END { }", 1},
  };
  for (const Row& r : rows) EXPECT_EQ(testutil::compiletext(r.program).has_main, r.has_main) << r.program;
}

TEST(CompileOptions, UseEnvironWhenEnvironIsNamed) {
  // Only the exact name ENVIRON sets use_environ; ENV and environ do not.
  EXPECT_EQ(testutil::compiletext("BEGIN { print ENVIRON[\"HOME\"] }").use_environ, 1);
  EXPECT_EQ(testutil::compiletext("BEGIN { for (k in ENVIRON) n++ }").use_environ, 1);
  EXPECT_EQ(testutil::compiletext("BEGIN { print ENV, environ }").use_environ, 0);
}

TEST(CompileOptions, EagerSplit) {
  // By default eager_split is 0, even when NF is named. On sets it for any program. WhenNFNamed
  // sets it only when NF appears in the program, and $NF counts as naming it.
  CompileOptions on, whennf;
  on.eager_split = EagerSplit::On;
  whennf.eager_split = EagerSplit::WhenNFNamed;
  EXPECT_EQ(testutil::compiletext("{ print $1 }").eager_split, 0);
  EXPECT_EQ(testutil::compiletext("{ print NF }").eager_split, 0);
  EXPECT_EQ(testutil::compiletext("{ print $1 }", on).eager_split, 1);
  EXPECT_EQ(testutil::compiletext("{ print $1 }", whennf).eager_split, 0);
  EXPECT_EQ(testutil::compiletext("{ print $NF }", whennf).eager_split, 1);
}

// The pool record of `name`, failing the test when there is none.
const vane::img::Literal& record(const Image& im, const std::string& name) {
  // Returns the first VARIABLE record whose text is name. When there is none, the failure is
  // recorded and a static default Literal is returned, so the caller still gets a valid reference
  // and the test goes on.
  for (const auto& lit : im.pool)
    if (lit.text == name && vane::img::typecode(lit.type) == vane::VARIABLE) return lit;
  ADD_FAILURE() << "no record for " << name;
  static vane::img::Literal none;
  return none;
}

TEST(CompileOptions, AssignedInitialValues) {
  struct Row {
    const char* name;
    const char* value;
    uint16_t flags;
  };
  const Row rows[] = {
      {"n", "12", 0x0501}, {"r", "1.5", 0x0901}, {"s", "abc", 0x0101}, {"e", "", 0x0501},
      {"FS", ":", 0x0105}, {"RS", ";", 0x0105}, {"OFS", "-", 0x0101}, {"NR", "5", 0x0501},
  };
  CompileOptions options;
  // FS and RS get records even though the program never names them, and NR takes an assigned value
  // like any other variable.
  for (const Row& r : rows) options.assignments.emplace_back(r.name, r.value);
  Image im = testutil::compiletext("{ print n, r, s, e, OFS, NR, $1 }", options);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const auto& lit = record(im, r.name);
    EXPECT_EQ(lit.flags, r.flags);
    EXPECT_TRUE(lit.has_init);
    EXPECT_EQ(lit.init, r.value);
  }
  // Leaves carry their record's flags: the loader applies a leaf's flags word
  // to the record's node.
  for (const auto& n : im.nodes) {
    if (vane::img::leafkind(n.type) == vane::img::LeafKind::Pool) {
      EXPECT_EQ(n.flags, im.pool[n.index].flags);
    }
  }
}

TEST(CompileOptions, LaterAssignmentWinsAndUnusedNamesGetRecords) {
  CompileOptions options;
  // x is assigned twice, and unused never appears in the program.
  options.assignments = {{"x", "1"}, {"x", "two"}, {"unused", "3"}};
  Image im = testutil::compiletext("BEGIN { print x }", options);
  // The second value wins, and the flags follow that final value: "two" gets the same flags word
  // as "abc" in the test above.
  EXPECT_EQ(record(im, "x").init, "two");
  EXPECT_EQ(record(im, "x").flags, 0x0101);
  EXPECT_EQ(record(im, "unused").flags, 0x0501);
  // Exactly two records: both assignments of x share one, and unused has its own.
  EXPECT_EQ(im.pool.size(), 2u);
}

TEST(CompileOptions, RefusedAssignments) {
  const std::pair<const char*, const char*> bad[] = {
      {"1x", "bad name"}, {"", "empty name"}, {"a-b", "bad name"}, {"length", "built-in"},
      {"if", "keyword"},  {"ARGC", "ARGC"},   {"f", "function"},
  };
  // Every name must be refused with AssignmentError. "f" is refused because the program defines a
  // function f, and "ARGC" is refused even though it has the form of a variable name.
  for (const auto& [name, why] : bad) {
    CompileOptions options;
    options.assignments = {{name, "1"}};
    EXPECT_THROW(testutil::compiletext("function f() { }\nBEGIN { }", options), AssignmentError)
        << name << " (" << why << ")";
  }
  CompileOptions toolong;
  // A value one byte over the 2048 limit for literals is refused as well.
  toolong.assignments = {{"x", std::string(2049, 'v')}};
  EXPECT_THROW(testutil::compiletext("BEGIN { }", toolong), AssignmentError);
}

}  // namespace
