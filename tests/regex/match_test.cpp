// The matcher. A table of (pattern, options, subject, match
// options) with the expected status and register spans, then the cases that
// need long subjects (the mended backtracking stack) and the prefilter.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rx_test_util.h"

namespace {

using namespace rxtest;

constexpr uint16_t E = RX_EXTENDED;
constexpr Span U = kUnset;

struct MatchCase {
  const char* pattern;
  uint16_t copts;
  const char* subject;
  uint16_t mopts;
  int status;
  std::vector<Span> regs;  // register 0, 1, ...; checked only on status 0
};

const std::vector<MatchCase>& cases() {
  static const std::vector<MatchCase> k = {
      // Leftmost, and at the leftmost start the first alternative that succeeds.
      {"a|ab", E, "abc", 0, 0, {{0, 1}}},
      {"ab|a", E, "abc", 0, 0, {{0, 2}}},
      {"(a|ab)(c|bcd)(d*)", E, "abcd", 0, 0, {{0, 4}, {0, 1}, {1, 4}, {4, 4}}},
      {"b|ab", E, "xab", 0, 0, {{1, 3}}},
      {"x*", E, "abc", 0, 0, {{0, 0}}},
      {"a*", E, "baaa", 0, 0, {{0, 0}}},
      {"a+", E, "baaa", 0, 0, {{1, 4}}},
      {"", E, "abc", 0, 0, {{0, 0}}},
      {"", E, "", 0, 0, {{0, 0}}},
      {"a|", E, "b", 0, 0, {{0, 0}}},
      {"(|a)", E, "a", 0, 0, {{0, 0}, {0, 0}}},
      {"()?", E, "a", 0, 0, {{0, 0}, {0, 0}}},
      // Greedy loops give back one step at a time.
      {"(a*)b", E, "aab", 0, 0, {{0, 3}, {0, 2}}},
      {"(a*)(a)", E, "aaa", 0, 0, {{0, 3}, {0, 2}, {2, 3}}},
      {"(a+)(a+)", E, "aaaa", 0, 0, {{0, 4}, {0, 3}, {3, 4}}},
      {"(a?)(a)", E, "a", 0, 0, {{0, 1}, {0, 0}, {0, 1}}},
      {"a*a", E, "aaa", 0, 0, {{0, 3}}},
      {"(ab)*c", E, "ababc", 0, 0, {{0, 5}, {2, 4}}},
      {"(a|b)*", E, "ab", 0, 0, {{0, 2}, {1, 2}}},
      // The latest match of a group; a group outside the path stays unset;
      // GroupRestore brings back the registers of a failed iteration.
      {"(a)|(b)", E, "b", 0, 0, {{0, 1}, U, {0, 1}}},
      {"((a)|b)*", E, "ab", 0, 0, {{0, 2}, {1, 2}, {0, 1}}},
      {"(a(b)?)+", E, "aba", 0, 0, {{0, 3}, {2, 3}, {1, 2}}},
      {"(x)?y", E, "y", 0, 0, {{0, 1}, U}},
      // Closure operators where an atom begins are ordinary characters.
      {"*x", E, "a*x", 0, 0, {{1, 3}}},
      {"+x", E, "+x", 0, 0, {{0, 2}}},
      {"?x", E, "a?x", 0, 0, {{1, 3}}},
      {"{x", E, "{x", 0, 0, {{0, 2}}},
      {"a**", E, "aaa*", 0, 0, {{0, 4}}},
      {"a**", E, "aaa", 0, 1, {}},
      {"a+?", E, "aaa", 0, 1, {}},
      {"a+?", E, "aa?", 0, 0, {{0, 3}}},
      {"(*a)", E, "*a", 0, 0, {{0, 2}, {0, 2}}},
      {"a|*b", E, "*b", 0, 0, {{0, 2}}},
      {"]}", E, "]}", 0, 0, {{0, 2}}},
      // Intervals.
      {"x{2,3}", E, "xx", 0, 0, {{0, 2}}},
      {"x{2,3}", E, "xxx", 0, 0, {{0, 3}}},
      {"x{2,3}", E, "xxxx", 0, 0, {{0, 3}}},
      {"x{2,3}", E, "x", 0, 1, {}},
      {"a{2,4}", E, "aaaaa", 0, 0, {{0, 4}}},
      {"a{0,0}", E, "aaaa", 0, 0, {{0, 4}}},
      {"a{0,}", E, "aaaa", 0, 0, {{0, 4}}},
      {"a{0}", E, "aaa", 0, 0, {{0, 0}}},
      {"ba{0}c", E, "bc", 0, 0, {{0, 2}}},
      {"a{2,0}", E, "a", 0, 1, {}},
      {"a{2,0}", E, "aaaa", 0, 0, {{0, 4}}},
      {"a{2,}", E, "aaa", 0, 0, {{0, 3}}},
      {"a{2}", E, "aaa", 0, 0, {{0, 2}}},
      {"a{2\\}", E, "aaa", 0, 0, {{0, 2}}},
      {"[0-9]{2,3}", E, "a12345", 0, 0, {{1, 4}}},
      {"x.{2}y", E, "xaby", 0, 0, {{0, 4}}},
      {"x[^a]{1,2}y", E, "xbay xbby", 0, 0, {{5, 9}}},
      {"a{1}{2}", E, "a{2}", 0, 0, {{0, 4}}},
      {"a{3}", E, "aa", 0, 1, {}},
      // Back-references.
      {"(a)\\1", E, "aa", 0, 0, {{0, 2}, {0, 1}}},
      {"(a)\\1", E, "ab", 0, 1, {}},
      {"(a+)b\\1", E, "aaabaa", 0, 0, {{1, 6}, {1, 3}}},
      {"(.)\\1", E, "abccd", 0, 0, {{2, 4}, {2, 3}}},
      {"((a)b)\\2\\1", E, "abaab", 0, 0, {{0, 5}, {0, 2}, {0, 1}}},
      {"(a)|b\\1", E, "b", 0, RX_INTERNAL, {}},
      {"(a)?\\1", E, "b", 0, RX_INTERNAL, {}},
      // Brackets.
      {"[]a]", E, "]", 0, 0, {{0, 1}}},
      {"[]a]", E, "xa", 0, 0, {{1, 2}}},
      {"[]a]", E, "b", 0, 1, {}},
      {"[^]a]", E, "]a", 0, 1, {}},
      {"[^]a]", E, "]ab", 0, 0, {{2, 3}}},
      {"[a-]", E, "-", 0, 0, {{0, 1}}},
      {"[a-c-e]", E, "d", 0, 0, {{0, 1}}},
      {"[a-c-e]", E, "f", 0, 1, {}},
      {"[[:blank:]]", E, "x\ty", 0, 0, {{1, 2}}},
      {"[[:blank:]]", E, "x y", 0, 0, {{1, 2}}},
      {"[[:blank:]]", E, "x\ny", 0, 1, {}},
      {"[[:alpha:]]", E, "1\x80", 0, 0, {{1, 2}}},
      {"[[:alpha:]]", E, "1\x9a", 0, 0, {{1, 2}}},
      {"[[:alpha:]]", E, "1\xa7", 0, 0, {{1, 2}}},
      {"[[:alpha:]]", E, "1\x9b\xa8\xff", 0, 1, {}},
      {"[[:upper:]]+", E, "abCDe", 0, 0, {{2, 4}}},
      {"[^a]", E, "aaa", 0, 1, {}},
      {"[^a]", E, "", 0, 1, {}},
      {"[\\n]", E, "n", 0, 0, {{0, 1}}},
      {"[\\n]", E, "\\", 0, 0, {{0, 1}}},
      // Escapes.
      {"\\(", E, "a(b", 0, 0, {{1, 2}}},
      {"\\)", E, "a)b", 0, 0, {{1, 2}}},
      {"\\.", E, "ab.c", 0, 0, {{2, 3}}},
      {"\\$", E, "a$", 0, 0, {{1, 2}}},
      {"\\^", E, "a^", 0, 0, {{1, 2}}},
      {"\\n", E, "\nn", 0, 0, {{1, 2}}},
      {"\\t", E, "\tt", 0, 0, {{1, 2}}},
      {"\\|", E, "a|b", 0, 0, {{1, 2}}},
      {"a\\|b", E, "a|b", 0, 0, {{0, 3}}},
      {"\\/", E, "/", 0, 0, {{0, 1}}},
      {"\\\\", E, "a\\", 0, 0, {{1, 2}}},
      {"\\*", E, "**", 0, 0, {{0, 1}}},
      {"\\0", E, "0", 0, 0, {{0, 1}}},
      // Anchors.
      {"^a", E, "abc", 0, 0, {{0, 1}}},
      {"^a", E, "ba", 0, 1, {}},
      {"^a", E, "abc", RX_NOTBOL, 1, {}},
      {"a$", E, "cba", 0, 0, {{2, 3}}},
      {"a$", E, "cba", RX_NOTEOL, 1, {}},
      {"a$", E, "ab", 0, 1, {}},
      {"a^b", E, "a^b", 0, 1, {}},
      {"a$b", E, "a$b", 0, 1, {}},
      {"$", E, "abc", 0, 0, {{3, 3}}},
      {"^", E, "abc", 0, 0, {{0, 0}}},
      {"^$", E, "", 0, 0, {{0, 0}}},
      {"^$", E, "a", 0, 1, {}},
      {"b*$", E, "abb", 0, 0, {{1, 3}}},
      {"x|^a", E, "ba", 0, 1, {}},
      {"(^a|b)c", E, "bc ac", 0, 0, {{0, 2}, {0, 1}}},
      {"^?a", E, "ba", 0, 0, {{1, 2}}},
      {"^*a", E, "a", 0, RX_BADRPT, {}},  // compile error, checked below
      // Word edges.
      {"\\<the\\>", E, "in the end", 0, 0, {{3, 6}}},
      {"\\<the\\>", E, "other", 0, 1, {}},
      {"\\<the\\>", E, "the", RX_NOTBOL, 0, {{0, 3}}},
      {"\\<the\\>", E, "theatre the", 0, 0, {{8, 11}}},
      {"\\>", E, "ab cd", 0, 0, {{2, 2}}},
      {"\\<", E, "  x", 0, 0, {{2, 2}}},
      {"\\<", E, "", 0, 1, {}},
      {"\\<", E, "  ", 0, 1, {}},
      {"a\\>", E, "ab a", 0, 0, {{3, 4}}},
      {"\\<_x", E, "-_x", 0, 0, {{1, 3}}},
      {"\\<x", E, "\x80x 9x x", 0, 0, {{6, 7}}},
      {"\\<[0-9]", E, "a1 2", 0, 0, {{3, 4}}},
      // "." loops with the lookahead character (AnyCharUntil).
      {".*x", E, "axbxc", 0, 0, {{0, 4}}},
      {".*x", E, "abc", 0, 1, {}},
      {".*$", E, "abc", 0, 0, {{0, 3}}},
      {".*$", E, "abc", RX_NOTEOL, 1, {}},
      {".+x", E, "xx", 0, 0, {{0, 2}}},
      {".+x", E, "x", 0, 1, {}},
      {".*abc", E, "xabcyabcz", 0, 0, {{0, 8}}},
      {".*abd", E, "xabcyabcz", 0, 1, {}},
      {".*\\<b", E, "ab b", 0, 0, {{0, 4}}},
      {".*(b)", E, "abcb", 0, 0, {{0, 4}, {3, 4}}},
      {"a.*b.*c", E, "xaxbxbxcxc", 0, 0, {{1, 10}}},
      {".{2,}x", E, "abxcx", 0, 0, {{0, 5}}},
      {"(.*)x(.*)", E, "1x2x3", 0, 0, {{0, 5}, {0, 3}, {4, 5}}},
      // Search with and without a first character.
      {"b", E, "aaab", 0, 0, {{3, 4}}},
      {"bc", E, "abbbc", 0, 0, {{3, 5}}},
      {"[b]c", E, "abbbc", 0, 0, {{3, 5}}},
      {"c", E, "ab", 0, 1, {}},
      // Options.
      {"abc", E | RX_ICASE, "xAbC", 0, 0, {{1, 4}}},
      {"[a-c]+", E | RX_ICASE, "xAbCd", 0, 0, {{1, 4}}},
      {"\x80", E | RX_ICASE, "\x87", 0, 0, {{0, 1}}},
      {"\x83", E | RX_ICASE, "\x83", 0, 0, {{0, 1}}},
      {"a-b", E | RX_ICASE, "A-B", 0, 0, {{0, 3}}},
      {"[^a]", E | RX_ICASE, "Ab", 0, 0, {{1, 2}}},
      {"a\n^b", E | RX_NEWLINE, "a\nb", 0, 0, {{0, 3}}},
      {"a$", E | RX_NEWLINE, "a\nb", 0, 0, {{0, 1}}},
      {"a$\nb", E | RX_NEWLINE, "a\nb", 0, 0, {{0, 3}}},
      {"^b", E | RX_NEWLINE, "a\nb", 0, 1, {}},  // anchored program: tried at the start only
      {"x|^b", E | RX_NEWLINE, "a\nb", 0, 0, {{2, 3}}},
      {"a.b", E | RX_NEWLINE, "a\nb", 0, 1, {}},
      {"a.b", E, "a\nb", 0, 0, {{0, 3}}},
      {"[^x]", E | RX_NEWLINE, "\n", 0, 1, {}},
      {"[^x]", E | RX_NEWLINE, "\ny", 0, 0, {{1, 2}}},
      {"abc", E | RX_WHOLE, "abc", 0, 0, {{0, 3}}},
      {"abc", E | RX_WHOLE, "abcd", 0, 1, {}},
      {"abc", E | RX_WHOLE, "xabc", 0, 1, {}},
      {"a*", E | RX_WHOLE, "aaa", 0, 0, {{0, 3}}},
      {"a|ab", E | RX_WHOLE, "ab", 0, 0, {{0, 2}}},
      {"a", E | RX_WHOLE, "a", RX_NOTEOL, 1, {}},
      {"(a)\\1", E | RX_NOSUB, "a1", 0, 0, {{0, 2}, U}},
      {"(a)\\1", E | RX_NOSUB, "aa", 0, 1, {}},
      {"x(a)y", E | RX_NOSUB, "xay", 0, 0, {{0, 3}, U}},
      {"(a){2}", E | RX_NOSUB, "aa", 0, 0, {{0, 2}}},
      // Basic syntax.
      {"\\(a\\)\\1", 0, "aa", 0, 0, {{0, 2}, {0, 1}}},
      {"a\\{2\\}", 0, "aaa", 0, 0, {{0, 2}}},
      {"a\\{2,\\}", 0, "aaa", 0, 0, {{0, 3}}},
      {"a+", 0, "aa+", 0, 0, {{1, 3}}},
      {"a\\+", 0, "baaa", 0, 0, {{1, 4}}},
      {"ba\\?c", 0, "bc", 0, 0, {{0, 2}}},
      {"(a|b)", 0, "(a|b)", 0, 0, {{0, 5}}},
      {"a\\|b", 0, "a|b", 0, 0, {{0, 3}}},
      {"a{2}", 0, "a{2}", 0, 0, {{0, 4}}},
      {"^a", 0, "ab", 0, 0, {{0, 1}}},
      {"^a", 0, "ba", 0, 1, {}},
      {"a^b", 0, "a^b", 0, 0, {{0, 3}}},
      {"a$b", 0, "a$b", 0, 0, {{0, 3}}},
      {"a$", 0, "a$a", 0, 0, {{2, 3}}},
      {"\\(^a\\)", 0, "^a", 0, 0, {{0, 2}, {0, 2}}},
      {"*a", 0, "*a", 0, 0, {{0, 2}}},
      {"\\(*a\\)", 0, "*a", 0, 0, {{0, 2}, {0, 2}}},
      {"a**", 0, "aa*", 0, 0, {{0, 3}}},
  };
  return k;
}

TEST(Match, Table) {
  for (const MatchCase& c : cases()) {
    RegexProgram p;
    int rc = rxcompile(&p, c.pattern, c.copts);
    if (rc != RX_OK) {
      EXPECT_EQ(rc, c.status) << "compile /" << show(c.pattern) << "/";
      continue;
    }
    RegexRegister regs[10];
    int st = rxmatch(&p, c.subject, 10, regs, c.mopts);
    EXPECT_EQ(st, c.status) << "/" << show(c.pattern) << "/ on \"" << show(c.subject) << "\"";
    EXPECT_EQ(p.status, st);
    if (st == RX_OK && c.status == RX_OK) {
      for (size_t i = 0; i < c.regs.size(); ++i)
        EXPECT_EQ(spanOf(regs[i], c.subject), c.regs[i])
            << "register " << i << " of /" << show(c.pattern) << "/ on \"" << show(c.subject) << "\"";
    }
    // The same match without registers of the caller (internal array of 10).
    EXPECT_EQ(rxmatch(&p, c.subject, 0, nullptr, c.mopts), c.status) << show(c.pattern);
    rxrelease(&p);
  }
}

TEST(Match, RegisterCountLimitsWrites) {
  Prog p("(a)(b)");
  const char* subject = "ab";
  static const char sentinel[] = "sentinel";
  RegexRegister regs[3];
  regs[2].startpos = sentinel;
  ASSERT_EQ(rxmatch(&p.p, subject, 2, regs, 0), RX_OK);
  EXPECT_EQ(spanOf(regs[0], subject), Span(0, 2));
  EXPECT_EQ(spanOf(regs[1], subject), Span(0, 1));
  EXPECT_EQ(regs[2].startpos, sentinel);  // untouched: not below the count
  // A back-reference needs its group's register whatever the caller
  // brings: the match takes registers of its own and fills the ones
  // asked for.
  Prog q("(a)\\1");
  regs[1].startpos = sentinel;
  EXPECT_EQ(rxmatch(&q.p, "xaa", 1, regs, 0), RX_OK);
  EXPECT_EQ(q.p.status, RX_OK);
  EXPECT_EQ(spanOf(regs[0], "xaa"), Span(1, 3));
  EXPECT_EQ(regs[1].startpos, sentinel);
  EXPECT_EQ(rxmatch(&q.p, "xab", 1, regs, 0), RX_NOMATCH);
  EXPECT_EQ(rxmatch(&q.p, "aa", 0, regs, 0), RX_OK);
  // No registers at all (count 0 with an array) still matches.
  EXPECT_EQ(rxmatch(&p.p, "xab", 0, regs, 0), RX_OK);
}

TEST(Match, MissingSubject) {
  Prog p("a");
  EXPECT_EQ(rxmatch(&p.p, nullptr, 0, nullptr, 0), RX_INTERNAL);
  EXPECT_EQ(p.p.status, RX_INTERNAL);
}

// HOST.md mends the 256-entry stack: /a*b/ on 254 a's and b matches, and so
// does it on 100000 a's and b.
TEST(Match, MendedStackLongLoops) {
  Prog p("a*b");
  for (size_t n : {size_t(253), size_t(254), size_t(255), size_t(1000), size_t(100000)}) {
    std::string s(n, 'a');
    s += 'b';
    RegexRegister regs[1];
    ASSERT_EQ(rxmatch(&p.p, s.c_str(), 1, regs, 0), RX_OK) << n;
    EXPECT_EQ(spanOf(regs[0], s.c_str()), Span(0, static_cast<int>(n + 1))) << n;
    s.back() = 'c';  // and without the b the result is a plain no match
    EXPECT_EQ(rxmatch(&p.p, s.c_str(), 1, regs, 0), RX_NOMATCH) << n;
  }
  // Groups push two entries each, alternatives one: still fine.
  Prog q("(a|b)*c");
  std::string s;
  for (int i = 0; i < 50000; ++i) s += (i % 3) ? 'a' : 'b';
  s += 'c';
  RegexRegister regs[2];
  ASSERT_EQ(rxmatch(&q.p, s.c_str(), 2, regs, 0), RX_OK);
  EXPECT_EQ(spanOf(regs[0], s.c_str()), Span(0, 50001));
  EXPECT_EQ(spanOf(regs[1], s.c_str()), Span(49999, 50000));
  // A "." loop without lookahead character.
  Prog r("^.*[x]");
  std::string t(70000, 'y');
  t[100] = 'x';
  ASSERT_EQ(rxmatch(&r.p, t.c_str(), 1, regs, 0), RX_OK);
  EXPECT_EQ(spanOf(regs[0], t.c_str()), Span(0, 101));
}

// Nested and adjacent loops that fail would take exponential (or high
// polynomial) time if every way of sharing the subject between the loops
// were tried; the matcher remembers the Branch retries it has already seen
// fail. The results must be those of the plain search: same spans, same
// groups, first alternative first.
TEST(Match, LoopsThatFailDoNotExplode) {
  struct Case {
    std::string pattern;
    uint16_t copts;
    std::string subject;
    int status;
    std::vector<Span> regs;
  };
  const std::string stars(47, '*');
  const std::string as(60, 'a');
  const std::string xs(40, 'x');
  std::string twelve;
  for (int i = 0; i < 12; ++i) twelve += ".*a";
  const std::vector<Case> table = {
      // Ten adjacent loops over '*' and a K that never comes (basic syntax,
      // either case): found by the compile-then-match fuzz target.
      {std::string(20, '*') + "K", RX_ICASE, "?" + stars, RX_NOMATCH, {}},
      {std::string(20, '*') + "K", RX_ICASE, "?" + stars + "k", RX_OK, {{1, 49}}},
      {"(a|aa)*b", E, as, RX_NOMATCH, {}},
      {"(a|aa)*b", E, as + "b", RX_OK, {{0, 61}, {59, 60}}},
      {"(x+x+)+y", E, xs, RX_NOMATCH, {}},
      {"(x+x+)+y", E, xs + "y", RX_OK, {{0, 41}, {0, 40}}},
      {"(x+x+)+y", E, "y" + xs + "y", RX_OK, {{1, 42}, {1, 41}}},
      {"^(([a-z])+.)+[A-Z]([a-z])+$", E, std::string(40, 'b') + "!", RX_NOMATCH, {}},
      {twelve, E, as.substr(0, 11) + std::string(30, 'b'), RX_NOMATCH, {}},
      {twelve, E, as.substr(0, 12) + std::string(30, 'b'), RX_OK, {{0, 12}}},
  };
  for (const Case& c : table) {
    Prog p(c.pattern, c.copts);
    ASSERT_EQ(p.rc, RX_OK) << c.pattern;
    RegexRegister regs[10];
    int st = rxmatch(&p.p, c.subject.c_str(), 10, regs, 0);
    ASSERT_EQ(st, c.status) << c.pattern << " on " << c.subject;
    for (size_t i = 0; i < c.regs.size(); ++i)
      EXPECT_EQ(spanOf(regs[i], c.subject.c_str()), c.regs[i]) << c.pattern << " register " << i;
  }
}

// Matches a compiled program against a subject and checks the whole-match
// span (kUnset: no match expected).
void expectWhole(RegexProgram& p, const char* pattern, const char* subject, uint16_t mopts, Span whole) {
  RegexRegister r[1];
  int st = rxmatch(&p, subject, 1, r, mopts);
  ASSERT_EQ(st, whole == kUnset ? RX_NOMATCH : RX_OK) << pattern << " on " << subject;
  if (st == RX_OK) {
    EXPECT_EQ(spanOf(r[0], subject), whole) << pattern << " on " << subject;
  }
}

// One byte class, alone or under "+", unanchored, is answered by a scan of
// a byte table: the first member, and with "+" the whole run from there.
// Anything else around the class leaves the program to the states.
TEST(Match, ByteClasses) {
  struct Case {
    const char* pattern;
    uint16_t options;
    uint8_t shape;
    const char* subject;
    Span whole;  // kUnset: no match
  };
  constexpr uint16_t E = RX_EXTENDED;
  const std::vector<Case> table = {
      {"[ /]", E, RX_SHAPE_CLASS, "ab/c d", {2, 3}},
      {"[ /]", E, RX_SHAPE_CLASS, "/", {0, 1}},
      {"[ /]", E, RX_SHAPE_CLASS, "", kUnset},
      {"[ /]+", E, RX_SHAPE_CLASSRUN, "ab / c", {2, 5}},
      {"[ /]+", E, RX_SHAPE_CLASSRUN, "ab //", {2, 5}},  // the run ends at the subject's end
      {"[ /]+", E, RX_SHAPE_CLASSRUN, "abc", kUnset},
      {"[^ -~]", E, RX_SHAPE_CLASS, "caf\xe9s", {3, 4}},
      {"[^ -~]", E, RX_SHAPE_CLASS, "plain text", kUnset},
      {"[^a]+", E, RX_SHAPE_CLASSRUN, "aa\nbca", {2, 5}},
      {"[^a]+", E | RX_NEWLINE, RX_SHAPE_CLASSRUN, "aa\nbca", {3, 5}},  // newline is no member
      {"x+", E, RX_SHAPE_CLASSRUN, "axxxb", {1, 4}},
      {"x+", E | RX_ICASE, RX_SHAPE_CLASSRUN, "aXxXb", {1, 4}},
      {"[[:digit:]]+", E, RX_SHAPE_CLASSRUN, "page 123", {5, 8}},
      {"[a-c]", E | RX_ICASE, RX_SHAPE_CLASS, "xyzB", {3, 4}},
      // Not a lone class: run by the states.
      {"[ /]*", E, RX_SHAPE_GENERAL, "ab", {0, 0}},
      {"[ /]?", E, RX_SHAPE_GENERAL, "a/", {0, 0}},
      {"^[ /]+", E, RX_SHAPE_GENERAL, "a /", kUnset},
      {"[ /]+$", E, RX_SHAPE_GENERAL, "a / b /", {5, 7}},
      {"([ /])+", E, RX_SHAPE_GENERAL, "a //b", {1, 4}},
      {"[ /]{2,}", E, RX_SHAPE_GENERAL, "a b //c", {3, 6}},
      {"[ /]+x", E, RX_SHAPE_GENERAL, "a / b /x", {5, 8}},
      {"[ /]|x", E, RX_SHAPE_GENERAL, "ax /", {1, 2}},
      {"[ /]", RX_EXTENDED | RX_WHOLE, RX_SHAPE_GENERAL, "/", {0, 1}},
  };
  for (const Case& c : table) {
    Prog p(c.pattern, c.options);
    ASSERT_EQ(p.rc, RX_OK) << c.pattern;
    EXPECT_EQ(p.p.shape, c.shape) << c.pattern;
    RegexRegister regs[2];
    regs[1].startpos = c.subject;  // cleared by the match
    int st = rxmatch(&p.p, c.subject, 2, regs, RX_NOTBOL);
    EXPECT_EQ(st, c.whole == kUnset ? RX_NOMATCH : RX_OK) << c.pattern << " on " << c.subject;
    if (st == RX_OK) {
      EXPECT_EQ(spanOf(regs[0], c.subject), c.whole) << c.pattern << " on " << c.subject;
      if (c.shape != RX_SHAPE_GENERAL) {
        EXPECT_EQ(spanOf(regs[1], c.subject), kUnset) << c.pattern;
      }
    }
  }
}

// Unanchored literals and alternations of literals are answered by a scan
// for their first bytes; the results are those of the states: leftmost
// start, and there the first alternative listed that fits.
TEST(Match, LiteralAlternations) {
  struct Case {
    const char* pattern;
    uint8_t shape;
    const char* subject;
    Span whole;  // kUnset: no match
  };
  const std::vector<Case> table = {
      {"Warning|Error|Overfull", RX_SHAPE_LITERALS, "LaTeX Warning: Reference", {6, 13}},
      {"Warning|Error|Overfull", RX_SHAPE_LITERALS, "Overfull \\hbox, Error", {0, 8}},
      {"Warning|Error|Overfull", RX_SHAPE_LITERALS, "Warnin Erro Overful", kUnset},
      {"Warning|Error|Overfull", RX_SHAPE_LITERALS, "", kUnset},
      {"a|ab", RX_SHAPE_LITERALS, "xab", {1, 2}},
      {"ab|a", RX_SHAPE_LITERALS, "xab", {1, 3}},
      {"ab|a", RX_SHAPE_LITERALS, "xa", {1, 2}},
      {"b|ab", RX_SHAPE_LITERALS, "ab", {0, 2}},
      {"abc|abd|b", RX_SHAPE_LITERALS, "ababd", {1, 2}},
      {"abc|abd|ab", RX_SHAPE_LITERALS, "aababd", {1, 3}},
      {"\\(|\\)", RX_SHAPE_LITERALS, "no parens (here)", {10, 11}},
      {"\\(|\\)", RX_SHAPE_LITERALS, "no parens", kUnset},
      {"\xe9t\xe9|x", RX_SHAPE_LITERALS, "caf\xe9 \xe9t\xe9", {5, 8}},
      {"needle", RX_SHAPE_LITERAL, "haystack needle", {9, 15}},
      {"n", RX_SHAPE_LITERAL, "haystack needle", {9, 10}},
      // Not literal alternations: run by the states.
      {"a|b*", RX_SHAPE_GENERAL, "xb", {0, 0}},
      {"^a|b", RX_SHAPE_GENERAL, "cab", {2, 3}},
      {"(a|b)", RX_SHAPE_GENERAL, "cab", {1, 2}},
      {"a|bc|", RX_SHAPE_GENERAL, "x", {0, 0}},
  };
  for (const Case& c : table) {
    Prog p(c.pattern);
    ASSERT_EQ(p.rc, RX_OK) << c.pattern;
    EXPECT_EQ(p.p.shape, c.shape) << c.pattern;
    RegexRegister regs[2];
    regs[1].startpos = c.subject;  // cleared by the match
    int st = rxmatch(&p.p, c.subject, 2, regs, 0);
    EXPECT_EQ(st, c.whole == kUnset ? RX_NOMATCH : RX_OK) << c.pattern << " on " << c.subject;
    if (st == RX_OK) {
      EXPECT_EQ(spanOf(regs[0], c.subject), c.whole) << c.pattern << " on " << c.subject;
      if (c.shape != RX_SHAPE_GENERAL) {
        EXPECT_EQ(spanOf(regs[1], c.subject), kUnset) << c.pattern;
      }
    }
  }
  // Either case turns the literals into other states.
  Prog icase("warning|error", RX_EXTENDED | RX_ICASE);
  EXPECT_EQ(icase.p.shape, RX_SHAPE_GENERAL);
  RegexRegister r[1];
  ASSERT_EQ(rxmatch(&icase.p, "an ERROR", 1, r, 0), RX_OK);
  EXPECT_EQ(spanOf(r[0], "an ERROR"), Span(3, 8));
}

// The required-literal prefilter runs before programs tried at many
// positions and before anchored ones that start with a loop; an anchored
// program that starts with a character goes without it. Results are the
// same either way.
TEST(Match, PrefilterChoice) {
  struct Case {
    const char* pattern;
    bool prefilter;
    const char* subject;
    Span whole;
  };
  const std::vector<Case> table = {
      {"^.+erfull", true, "Overfull \\hbox (12.0pt too wide)", {0, 8}},
      {"^.+erfull", true, "Underfull \\vbox, Overfull", {0, 25}},
      {"^.+erfull", true, "erfull", kUnset},
      {"^.+erfull", true, "Overfu", kUnset},
      {"^.*Warning", true, "LaTeX Warning: x", {0, 13}},
      {"^!", false, "! Undefined control sequence.", {0, 1}},
      {"^!", false, "x !", kUnset},
      {"^l\\.[0-9]+", false, "l.42 \\foo", {0, 4}},
      {"^[lL]ine", false, "Line 3", {0, 4}},
      {"erfull", true, "Underfull", {3, 9}},
  };
  for (const Case& c : table) {
    Prog p(c.pattern);
    ASSERT_EQ(p.rc, RX_OK) << c.pattern;
    EXPECT_EQ(p.p.prefilter, c.prefilter) << c.pattern;
    expectWhole(p.p, c.pattern, c.subject, 0, c.whole);
  }
  // Anchored programs that start with a character reject other subjects
  // at once; the answers stay those of the states, also under RX_NOTBOL
  // and with newlines as line ends.
  struct Start {
    const char* pattern;
    uint16_t copts;
    unsigned char startbyte;
    const char* subject;
    uint16_t mopts;
    Span whole;
  };
  const std::vector<Start> starts = {
      {"^!", RX_EXTENDED, '!', "! Undefined", 0, {0, 1}},
      {"^!", RX_EXTENDED, '!', "x!", 0, kUnset},
      {"^!", RX_EXTENDED, '!', "!x", RX_NOTBOL, kUnset},
      {"^l\\.[0-9]", RX_EXTENDED, 'l', "l.7", 0, {0, 3}},
      {"^(a)", RX_EXTENDED, 0, "ab", 0, {0, 1}},
      {"^a|b", RX_EXTENDED, 0, "cb", 0, {1, 2}},
      // Under RX_NEWLINE the anchor is LineStartNl; an anchored program is
      // still tried at the subject's start only.
      {"^!", RX_EXTENDED | RX_NEWLINE, 0, "!\n", 0, {0, 1}},
      {"^!", RX_EXTENDED | RX_NEWLINE, 0, "a\n!", 0, kUnset},
      {"a^b", RX_EXTENDED, 0, "ab", 0, kUnset},
  };
  for (const Start& c : starts) {
    Prog p(c.pattern, c.copts);
    ASSERT_EQ(p.rc, RX_OK) << c.pattern;
    EXPECT_EQ(p.p.startbyte, c.startbyte) << c.pattern;
    expectWhole(p.p, c.pattern, c.subject, c.mopts, c.whole);
  }
}

// Back-references make a retry's outcome depend on the registers, so such
// programs are searched in full; the answers stay those of the definition.
TEST(Match, BackReferencesAreSearchedInFull) {
  Prog p("^(a*)(a*)\\2\\1b$");
  ASSERT_EQ(p.rc, RX_OK);
  EXPECT_EQ(p.p.branches, 0);
  const std::string ok = std::string(14, 'a') + "b";
  RegexRegister regs[3];
  ASSERT_EQ(rxmatch(&p.p, ok.c_str(), 3, regs, 0), RX_OK);
  EXPECT_EQ(spanOf(regs[1], ok.c_str()), Span(0, 7));
  EXPECT_EQ(spanOf(regs[2], ok.c_str()), Span(7, 7));
  const std::string odd = std::string(15, 'a') + "b";
  EXPECT_EQ(rxmatch(&p.p, odd.c_str(), 3, regs, 0), RX_NOMATCH);
}

// The prefilter looks for the literal's first four characters only, and not
// at all under RX_NOTBOL; the difference is visible where the program would
// end with 16.
TEST(Match, Prefilter) {
  Prog p("(a)?\\1xyzwq");
  ASSERT_TRUE(p.p.options & RX_LITERAL);
  ASSERT_STREQ(p.p.literal, "xyzwq");
  EXPECT_EQ(rxmatch(&p.p, "b", 0, nullptr, 0), RX_NOMATCH);            // rejected at once
  EXPECT_EQ(rxmatch(&p.p, "bxyzw", 0, nullptr, 0), RX_INTERNAL);       // first four agree: run
  EXPECT_EQ(rxmatch(&p.p, "b", 0, nullptr, RX_NOTBOL), RX_INTERNAL);  // skipped
  Prog q("hello");
  EXPECT_EQ(rxmatch(&q.p, "xxhellxx", 0, nullptr, 0), RX_NOMATCH);
  EXPECT_EQ(rxmatch(&q.p, "xxhellxx", 0, nullptr, RX_NOTBOL), RX_NOMATCH);
  EXPECT_EQ(rxmatch(&q.p, "hhhello", 0, nullptr, 0), RX_OK);
  Prog r("x[ab]y");  // literal "y": one character
  EXPECT_EQ(rxmatch(&r.p, "xax", 0, nullptr, 0), RX_NOMATCH);
  EXPECT_EQ(rxmatch(&r.p, "xay", 0, nullptr, 0), RX_OK);
}

TEST(Match, SubjectBytesAreUnsigned) {
  Prog p("[\xe0-\xff]+");
  RegexRegister regs[1];
  const char* s = "ab\xe1\xff\x7f";
  ASSERT_EQ(rxmatch(&p.p, s, 1, regs, 0), RX_OK);
  EXPECT_EQ(spanOf(regs[0], s), Span(2, 4));
  Prog q("\xff");
  ASSERT_EQ(rxmatch(&q.p, "a\xff", 1, regs, 0), RX_OK);
}

// Patterns of the kind the log filter uses.
TEST(Match, LogFilterStylePatterns) {
  struct {
    const char* pattern;
    const char* subject;
    Span span;
  } cases[] = {
      {"^! ", "! Undefined control sequence.", {0, 2}},
      {"^l\\.[0-9]+ ", "l.12 \\foo bar", {0, 5}},
      {"^(Over|Under)full \\\\[hv]box", "Underfull \\hbox (badness 10000)", {0, 15}},
      {"lines? [0-9]+(--[0-9]+)?", "in paragraph at lines 12--13", {16, 28}},
      {"\\(([^()]*)$", "(./paper.tex (./x.sty", {13, 21}},
  };
  for (const auto& c : cases) {
    Prog p(c.pattern);
    ASSERT_EQ(p.rc, RX_OK) << c.pattern;
    RegexRegister regs[3];
    ASSERT_EQ(rxmatch(&p.p, c.subject, 3, regs, 0), RX_OK) << c.pattern;
    EXPECT_EQ(spanOf(regs[0], c.subject), c.span) << c.pattern;
  }
}

}  // namespace
