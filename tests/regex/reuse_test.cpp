// Released programs kept for a later compile of the same pattern: a reused
// program answers as a fresh compile would, the options are part of the
// key, set use counts follow the live programs, and programs beyond what
// the list holds are freed without disturbing the others.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rx_test_util.h"

namespace {

using namespace rxtest;

// Whole-match span of the pattern on the subject, (-1, -1) when none.
Span firstMatch(RegexProgram& p, const char* subject) {
  RegexRegister regs[10];
  if (rxmatch(&p, subject, 10, regs, 0) != RX_OK) return kUnset;
  return spanOf(regs[0], subject);
}

struct Case {
  const char* pattern;
  uint16_t options;
  const char* subject;
  Span want;
};

const Case kCases[] = {
    {"(ab|cd)+e", RX_EXTENDED, "xxabcdabe", {2, 9}},
    {"a|b", RX_EXTENDED, "xa|b", {1, 2}},
    {"a|b", 0, "xa|b", {1, 4}},  // basic syntax: no alternation
    {"abc", RX_EXTENDED, "xABC", kUnset},
    {"abc", RX_EXTENDED | RX_ICASE, "xABC", {1, 4}},
    {"^b", RX_EXTENDED, "ab", kUnset},
    {"[[:upper:]][[:lower:]]+ [[:digit:]]", RX_EXTENDED, "see Page 12", {4, 10}},
};

TEST(Reuse, CompilingAgainAnswersAsBefore) {
  // Each pattern is compiled, used, released and compiled again (from the
  // kept states) three times, interleaved with the others.
  for (int round = 0; round < 3; ++round)
    for (const Case& c : kCases) {
      Prog p(c.pattern, c.options);
      ASSERT_EQ(p.rc, RX_OK) << c.pattern;
      EXPECT_EQ(firstMatch(p.p, c.subject), c.want) << c.pattern << " options " << c.options << " round " << round;
    }
}

TEST(Reuse, OptionsArePartOfTheKey) {
  { Prog plain("abc"); }
  Prog folded("abc", RX_EXTENDED | RX_ICASE);
  EXPECT_EQ(firstMatch(folded.p, "ABC"), Span(0, 3));
  { Prog basic("(a)", 0); }
  Prog extended("(a)");
  EXPECT_EQ(extended.p.groups, 2);
  EXPECT_EQ(firstMatch(extended.p, "(a)"), Span(1, 2));  // basic syntax would match all three
}

// The last character-set state on a program's main chain, or nullptr.
const RegexState* lastCharset(const RegexProgram& p) {
  const RegexState* s = nullptr;
  for (const RegexState* t : mainChain(p))
    if (t->kind == K_CHARSET) s = t;
  return s;
}

TEST(Reuse, SetUseCountsFollowLivePrograms) {
  Prog other("[qrs]");
  const RegexState* s = lastCharset(other.p);
  ASSERT_NE(s, nullptr);
  const uint16_t before = s->op.set->uses;
  {
    Prog a("^[srq]x");
    EXPECT_EQ(s->op.set->uses, before + 1);
  }
  EXPECT_EQ(s->op.set->uses, before);  // kept, but no longer counted
  {
    Prog b("^[srq]x");  // reused
    EXPECT_EQ(s->op.set->uses, before + 1);
    EXPECT_EQ(firstMatch(b.p, "rx"), Span(0, 2));
  }
  EXPECT_EQ(s->op.set->uses, before);
}

// A compile that fails after making sets gives their uses back.
TEST(Reuse, FailedCompileLowersItsUses) {
  Prog other("[klm]");
  const RegexState* s = lastCharset(other.p);
  ASSERT_NE(s, nullptr);
  const uint16_t before = s->op.set->uses;
  RegexProgram p;
  EXPECT_EQ(rxcompile(&p, "[mlk]x[lkm](", RX_EXTENDED), RX_EPAREN);
  EXPECT_EQ(s->op.set->uses, before);
}

TEST(Reuse, FailedCompilesAreNotKept) {
  for (int i = 0; i < 2; ++i) {
    RegexProgram p;
    EXPECT_EQ(rxcompile(&p, "(a", RX_EXTENDED), RX_EPAREN);
    EXPECT_EQ(p.blocks, nullptr);
    EXPECT_EQ(p.source, nullptr);
  }
}

TEST(Reuse, MoreProgramsThanTheListHolds) {
  // Hundreds of distinct patterns live at once, then released, then
  // compiled again in the other order: evicted ones are compiled anew,
  // kept ones reused, and each finds its own number.
  std::vector<std::string> pats;
  for (int i = 0; i < 300; ++i) pats.push_back("x" + std::to_string(i) + "y");
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<RegexProgram> progs(pats.size());
    for (size_t i = 0; i < pats.size(); ++i) {
      size_t k = pass == 0 ? i : pats.size() - 1 - i;
      ASSERT_EQ(rxcompile(&progs[k], pats[k].c_str(), RX_EXTENDED), RX_OK);
    }
    for (size_t i = 0; i < pats.size(); ++i) {
      std::string subject = "a" + pats[i] + "b";
      EXPECT_EQ(firstMatch(progs[i], subject.c_str()), Span(1, 1 + static_cast<int>(pats[i].size())));
      std::string other = "ax" + std::to_string(i + 1) + "yb";
      EXPECT_EQ(firstMatch(progs[i], other.c_str()), kUnset);
    }
    for (RegexProgram& p : progs) rxrelease(&p);
  }
}

}  // namespace
