// rxsubstitute.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "rx_test_util.h"

namespace {

using namespace rxtest;

struct SubResult {
  int status;
  std::string text;
  int which;
};

SubResult sub(const char* pattern, const char* replacement, const char* subject, int which = 0,
              size_t initsize = 256) {
  Prog p(pattern);
  EXPECT_EQ(p.rc, RX_OK) << pattern;
  char* out = nullptr;
  int w = which;
  int st = rxsubstitute(&p.p, replacement, subject, &out, initsize, &w);
  EXPECT_EQ(p.p.status, st);
  SubResult r{st, out ? out : "<none>", w};
  std::free(out);
  return r;
}

struct SubCase {
  const char* pattern;
  const char* replacement;
  const char* subject;
  int which;
  int status;
  const char* result;
  int replaced;
};

const SubCase kCases[] = {
    // Empty matches step one character; reaching the end so ends the loop.
    {"x*", "-", "abc", 0, 0, "-a-b-c", 3},
    {"x*", "-", "", 0, 0, "-", 1},
    {"b*", "-", "abc", 0, 0, "-a--c", 3},
    {"", "-", "ab", 0, 0, "-a-b", 2},
    {"$", "-", "abc", 0, 0, "abc-", 1},
    {"^", "-", "abc", 0, 0, "-abc", 1},
    // The k-th match only.
    {"o", "[&]", "foo", 2, 0, "fo[o]", 1},
    {"o", "[&]", "foo", 1, 0, "f[o]o", 1},
    {"o", "[&]", "foo", 3, 1, "foo", 0},
    {"o", "0", "foo", 0, 0, "f00", 2},
    // Replacement escapes.
    {"(a)(b)", "\\2\\1", "xaby", 0, 0, "xbay", 1},
    {"(a)(b)", "\\0|&|\\&|\\\\|\\q|\\", "ab", 0, 0, "ab|ab|&|\\|q|\\", 1},
    {"(a)|b", "<\\1>", "ab", 0, 0, "<a><>", 2},
    {"a", "\\9", "a", 0, 0, "", 1},
    // An escaped backslash before a digit names no group; a group named
    // after one does; & alone needs only the whole match.
    {"(a)(b)", "\\\\1", "ab", 0, 0, "\\1", 1},
    {"(a)(b)", "x\\\\\\2", "ab", 0, 0, "x\\b", 1},
    {"(a)b", "[&]", "abab", 0, 0, "[ab][ab]", 2},
    // A back-reference matches through the group registers, also when the
    // replacement names no group.
    {"(a)\\1", "-", "xaay", 0, 0, "x-y", 1},
    // No match: the subject unchanged, status 1.
    {"z", "-", "abc", 0, 1, "abc", 0},
    {"z", "-", "", 0, 1, "", 0},
    // Later searches use RX_NOTBOL.
    {"^a", "-", "aaa", 0, 0, "-aa", 1},
    {"a", "-", "aaa", 0, 0, "---", 3},
    // A failure of rxmatch (16) only ends the loop.
    {"(x)|y\\1", "-", "xyx", 0, 0, "-yx", 1},
    // Byte classes, alone or as runs, are matched by their table.
    {"[0-9]+", "#", "l.12 and 3pt", 0, 0, "l.# and #pt", 2},
    {"[ /]", "_", "/a b/", 0, 0, "_a_b_", 3},
    {"[^ -~]", "?", "caf\xe9", 0, 0, "caf?", 1},
    {"[0-9]+", "<&>", "x99", 1, 0, "x<99>", 1},
    // Each search starts a new subject at p, so a word edge cannot see the
    // character before p: the starts of "b cd" and "d" are starts of words.
    {"\\<", "|", "ab cd", 0, 0, "|a|b |c|d", 4},
};

TEST(Substitute, Table) {
  for (const SubCase& c : kCases) {
    SubResult r = sub(c.pattern, c.replacement, c.subject, c.which);
    EXPECT_EQ(r.status, c.status) << c.pattern << " in " << c.subject;
    EXPECT_EQ(r.text, c.result) << c.pattern << " in " << c.subject;
    EXPECT_EQ(r.which, c.replaced) << c.pattern << " in " << c.subject;
  }
}

// rxsubstituteifmatch gives what rxsubstitute gives, except for a subject
// the pattern matches nowhere: then nothing is made (null, status 1, 0
// replacements). A subject with matches of which none is replaced still
// gets its copy.
TEST(Substitute, IfMatchAllocatesNothingWithoutAMatch) {
  for (const SubCase& c : kCases) {
    Prog p(c.pattern);
    ASSERT_EQ(p.rc, RX_OK) << c.pattern;
    const bool matches = rxmatch(&p.p, c.subject, 0, nullptr, 0) == RX_OK;
    char* out = nullptr;
    int w = c.which;
    int st = rxsubstituteifmatch(&p.p, c.replacement, c.subject, &out, 256, &w);
    EXPECT_EQ(p.p.status, st) << c.pattern;
    EXPECT_EQ(st, c.status) << c.pattern << " in " << c.subject;
    EXPECT_EQ(w, c.replaced) << c.pattern << " in " << c.subject;
    if (matches) {
      ASSERT_NE(out, nullptr) << c.pattern << " in " << c.subject;
      EXPECT_STREQ(out, c.result) << c.pattern << " in " << c.subject;
    } else {
      EXPECT_EQ(out, nullptr) << c.pattern << " in " << c.subject;
    }
    std::free(out);
  }
  // Matches, none of them the one asked for: the unchanged copy.
  Prog o("o");
  char* out = nullptr;
  int w = 3;
  EXPECT_EQ(rxsubstituteifmatch(&o.p, "-", "foo", &out, 256, &w), RX_NOMATCH);
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out, "foo");
  EXPECT_EQ(w, 0);
  std::free(out);
  // A program that failed to compile matches nowhere.
  RegexProgram bad;
  ASSERT_EQ(rxcompile(&bad, "(", RX_EXTENDED), RX_EPAREN);
  w = 0;
  EXPECT_EQ(rxsubstituteifmatch(&bad, "b", "a", &out, 256, &w), RX_NOMATCH);
  EXPECT_EQ(out, nullptr);
}

TEST(Substitute, GrowsTheBuffer) {
  std::string subject(100, 'a');
  SubResult r = sub("a", "0123456789", subject.c_str());
  EXPECT_EQ(r.status, RX_OK);
  EXPECT_EQ(r.which, 100);
  std::string expect;
  for (int i = 0; i < 100; ++i) expect += "0123456789";
  EXPECT_EQ(r.text, expect);
  // Tiny initial sizes work too, and so does one long block.
  for (size_t init : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(5)}) {
    SubResult t = sub("b", "xyz", "abcbdb", 0, init);
    EXPECT_EQ(t.text, "axyzcxyzdxyz") << init;
  }
  std::string big(5000, 'q');
  SubResult u = sub("x", big.c_str(), "axb");
  EXPECT_EQ(u.text, "a" + big + "b");
  // A long subject with sparse matches.
  std::string longs(20000, '.');
  longs[19999] = 'x';
  SubResult v = sub("x", "y", longs.c_str());
  EXPECT_EQ(v.text.size(), 20000u);
  EXPECT_EQ(v.text.back(), 'y');
}

TEST(Substitute, MissingArguments) {
  Prog p("a");
  char* out = nullptr;
  int w = 0;
  EXPECT_EQ(rxsubstitute(&p.p, nullptr, "a", &out, 256, &w), RX_INTERNAL);
  EXPECT_EQ(rxsubstitute(&p.p, "b", nullptr, &out, 256, &w), RX_INTERNAL);
  EXPECT_EQ(p.p.status, RX_INTERNAL);
  EXPECT_EQ(rxsubstitute(nullptr, "b", "a", &out, 256, &w), RX_INTERNAL);
  EXPECT_EQ(out, nullptr);
  // A program that failed to compile cannot match: no replacement.
  RegexProgram bad;
  ASSERT_EQ(rxcompile(&bad, "(", RX_EXTENDED), RX_EPAREN);
  EXPECT_EQ(rxsubstitute(&bad, "b", "a", &out, 256, &w), RX_NOMATCH);
  ASSERT_NE(out, nullptr);
  EXPECT_STREQ(out, "a");
  std::free(out);
}

}  // namespace
