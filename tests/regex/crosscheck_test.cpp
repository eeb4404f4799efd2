// Cross-check of rxmatch against std::regex in ECMAScript mode, which is
// also a leftmost-first backtracking matcher, on generated patterns and
// subjects over a small alphabet. Only the syntax both share is generated:
// concatenation, "|", "*", "+", "?", groups, simple brackets, ".", "^", "$".
//
// What is compared: match or no match, and the span of register 0. The
// spans of the groups are compared too when no group sits under "*" or "+"
// (see difference 2).
//
// Kinds of disagreement found while building this test, and what became of
// them:
//  1. Documented difference, filtered out: a "*", "+" or "{" whose operand
//     can match the empty string (/(a*)*/, /(a|)+/, /()*/) is error 12 here
//     while ECMAScript accepts it. Such patterns are
//     skipped (our compile fails with 12; counted, and checked to be 12).
//  2. Documented difference, not compared: ECMAScript resets the captures
//     inside a quantified group at every iteration, so /((a)|b)*/ on "ab"
//     leaves group 2 undefined; here a register keeps the latest match of
//     its group, giving group 2 = "a". Group spans are therefore compared
//     only for patterns without a group under "*" or "+".
//  3. Documented difference, never generated: a quantifier on "^" or "$"
//     (/^?/ compiles here, and /^*/ is 12) is a syntax error in ECMAScript.
//  4. Documented difference, never generated: "a**" is /a*/ followed by a
//     literal "*" here and an error in ECMAScript; "*" where an atom begins
//     is a literal here and an error there.
// No disagreement in match/no-match or in the span of register 0 remained
// on the generated patterns; none needed a fix in the library.
#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "rx_test_util.h"

namespace {

using namespace rxtest;

struct Gen {
  Rng& rng;
  bool loopedGroup = false;
  int groups = 0;

  std::string alternation(int depth) {
    std::string s = sequence(depth);
    int extra = rng.below(4) == 0 ? 1 + rng.below(2) : 0;
    for (int i = 0; i < extra; ++i) {
      s += '|';
      s += sequence(depth);
    }
    return s;
  }
  std::string sequence(int depth) {
    int n = rng.below(4);  // 0 to 3 pieces; an empty sequence is allowed
    std::string s;
    for (int i = 0; i < n; ++i) s += piece(depth);
    return s;
  }
  std::string piece(int depth) {
    bool anchor = false, group = false;
    std::string a = atom(depth, anchor, group);
    if (anchor) return a;
    switch (rng.below(7)) {
      case 0:
        if (group) loopedGroup = true;
        return a + "*";
      case 1:
        if (group) loopedGroup = true;
        return a + "+";
      case 2:
        return a + "?";
      default:
        return a;
    }
  }
  std::string atom(int depth, bool& anchor, bool& group) {
    int k = rng.below(depth > 0 ? 13 : 11);
    switch (k) {
      case 0: case 1: return "a";
      case 2: case 3: return "b";
      case 4: return "c";
      case 5: return ".";
      case 6: return "[ab]";
      case 7: return "[^a]";
      case 8: return "[b-c]";
      case 9: anchor = true; return "^";
      case 10: anchor = true; return "$";
      default:
        group = true;
        ++groups;
        std::string g(1, '(');
        g += alternation(depth - 1);
        g += ')';
        return g;
    }
  }
};

std::vector<std::string> subjects(Rng& rng) {
  std::vector<std::string> v;
  const char alpha[] = "abc";
  // Every subject of length 0 to 3, then random ones up to length 8.
  v.push_back("");
  for (int len = 1; len <= 3; ++len) {
    int total = 1;
    for (int i = 0; i < len; ++i) total *= 3;
    for (int code = 0; code < total; ++code) {
      std::string s;
      for (int i = 0, c = code; i < len; ++i, c /= 3) s += alpha[c % 3];
      v.push_back(s);
    }
  }
  for (int i = 0; i < 30; ++i) {
    int len = 4 + rng.below(5);
    std::string s;
    for (int j = 0; j < len; ++j) s += alpha[rng.below(3)];
    v.push_back(s);
  }
  return v;
}

TEST(CrossCheck, AgainstStdRegexEcmascript) {
  Rng rng(20240611, 1);
  const std::vector<std::string> subs = subjects(rng);
  int compared = 0, skipped12 = 0, matches = 0, groupChecks = 0;
  const int kPatterns = 1500;
  for (int i = 0; i < kPatterns; ++i) {
    Gen g{rng};
    std::string pat = g.alternation(2);
    RegexProgram prog;
    int rc = rxcompile(&prog, pat.c_str(), RX_EXTENDED);
    std::regex re;
    bool stdok = true;
    try {
      re.assign(pat, std::regex::ECMAScript);
    } catch (const std::regex_error&) {
      stdok = false;
    }
    ASSERT_TRUE(stdok) << "generated pattern outside the shared syntax: /" << pat << "/";
    if (rc != RX_OK) {
      // Difference 1: only closures over possibly-empty operands may fail.
      EXPECT_EQ(rc, RX_BADRPT) << "/" << pat << "/";
      ++skipped12;
      continue;
    }
    const int ngroups = g.groups;
    for (const std::string& s : subs) {
      RegexRegister regs[10];
      int st = rxmatch(&prog, s.c_str(), 10, regs, 0);
      std::smatch m;
      bool found = std::regex_search(s, m, re);
      ASSERT_TRUE(st == RX_OK || st == RX_NOMATCH) << "/" << pat << "/ on \"" << s << "\"";
      EXPECT_EQ(st == RX_OK, found) << "/" << pat << "/ on \"" << s << "\"";
      if (st == RX_OK && found) {
        ++matches;
        Span ours = spanOf(regs[0], s.c_str());
        Span theirs(static_cast<int>(m.position(0)), static_cast<int>(m.position(0) + m.length(0)));
        EXPECT_EQ(ours, theirs) << "/" << pat << "/ on \"" << s << "\"";
        if (!g.loopedGroup && ngroups < 10) {
          ++groupChecks;
          for (int k = 1; k <= ngroups; ++k) {
            Span t = m[k].matched ? Span(static_cast<int>(m.position(k)),
                                         static_cast<int>(m.position(k) + m.length(k)))
                                  : kUnset;
            EXPECT_EQ(spanOf(regs[k], s.c_str()), t)
                << "group " << k << " of /" << pat << "/ on \"" << s << "\"";
          }
        }
      }
      ++compared;
    }
    rxrelease(&prog);
  }
  // The generator must exercise enough: most patterns compile, many match.
  EXPECT_LT(skipped12, kPatterns / 3);
  EXPECT_GT(compared, 40000);
  EXPECT_GT(matches, 8000);
  EXPECT_GT(groupChecks, 2000);
  std::printf("compared %d (pattern, subject) pairs, %d matches, %d with groups; %d patterns "
              "skipped as error 12\n",
              compared, matches, groupChecks, skipped12);
}

}  // namespace
