// The compiler. Error codes for malformed patterns, the shapes of
// the compiled programs (StateBlocks, String merging, SharedCharSets, the
// required literal, the lookahead pass) and rxerrtext.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rx_test_util.h"

namespace {

using namespace rxtest;

// A malformed pattern, the options it is compiled with, and the code rxcompile must return.
struct ErrorCase {
  const char* pattern;
  uint16_t options;
  int code;
};

constexpr uint16_t E = RX_EXTENDED;
// Basic syntax is simply the absence of option bits.
constexpr uint16_t B = 0;  // basic syntax

// A leading ']' is a member of the bracket, so "[]" never closes and gives RX_EBRACK. "a**("
// passes its repeated star and fails only on the unclosed parenthesis. 32768 is rejected as an
// interval count while 32767 is accepted among the good patterns.
const ErrorCase kErrorCases[] = {
    // Trailing backslash.
    {"a\\", E, RX_EESCAPE},
    {"\\", E, RX_EESCAPE},
    {"[a]\\", B, RX_EESCAPE},
    // Parentheses.
    {"(ab", E, RX_EPAREN},
    {"ab)", E, RX_EPAREN},
    {")", E, RX_EPAREN},
    {"a**(", E, RX_EPAREN},
    {"((a)", E, RX_EPAREN},
    {"(a|b", E, RX_EPAREN},
    {"a|b)", E, RX_EPAREN},
    {"\\(a", B, RX_EPAREN},
    {"a\\)", B, RX_EPAREN},
    // Brackets.
    {"[abc", E, RX_EBRACK},
    {"[", E, RX_EBRACK},
    {"[]", E, RX_EBRACK},
    {"[^]", E, RX_EBRACK},
    {"[^", E, RX_EBRACK},
    {"[a-", E, RX_EBRACK},
    {"[[:alpha]", E, RX_EBRACK},
    {"[[:alpha:]", E, RX_EBRACK},
    {"[[.a", E, RX_EBRACK},
    {"[[=a", E, RX_EBRACK},
    {"[[:", E, RX_EBRACK},
    {"[[.a.]]", E, RX_ECOLLATE},
    {"[[=a=]]", E, RX_ECOLLATE},
    {"[x[.-.]]", E, RX_ECOLLATE},
    {"[[:foo:]]", E, RX_ECTYPE},
    {"[[:ALPHA:]]", E, RX_ECTYPE},
    {"[[::]]", E, RX_ECTYPE},
    {"[z-a]", E, RX_ERANGE},
    {"[[:digit:]-z]", E, RX_ERANGE},
    {"[a-[:digit:]]", E, RX_ERANGE},
    {"[a-c-b]", E, RX_ERANGE},
    {"[a--]", E, RX_ERANGE},
    // Closures after operands without the non-empty mark.
    {"^*", E, RX_BADRPT},
    {"(a*)*", E, RX_BADRPT},
    {"(a|b*)+", E, RX_BADRPT},
    {"()*", E, RX_BADRPT},
    {"(a?){2}", E, RX_BADRPT},
    {"(a|)+", E, RX_BADRPT},
    {"(|a)*", E, RX_BADRPT},
    {"\\<*", E, RX_BADRPT},
    {"x\\>+", E, RX_BADRPT},
    {"$+", E, RX_BADRPT},
    {"^{2}", E, RX_BADRPT},
    {"(^)*", E, RX_BADRPT},
    {"(a{0})*", E, RX_BADRPT},
    {"(a*)\\1*", E, RX_BADRPT},  // the back-reference carries its group's mark
    {"^*", B, RX_BADRPT},
    {"\\(a*\\)*", B, RX_BADRPT},
    // Intervals.
    {"(xy){2}", E, RX_BADBR},
    {"(ab){2}", E, RX_BADBR},
    {"x{3,2}", E, RX_BADBR},
    {"a{3,1}", E, RX_BADBR},
    {"x{", E, RX_BADBR},
    {"a{,2}", E, RX_BADBR},
    {"a{x}", E, RX_BADBR},
    {"(a)\\1{2}", E, RX_BADBR},
    {"a{32768}", E, RX_BADBR},  // our bound on interval counts (our own limit)
    {"a{1,99999999999999999999}", E, RX_BADBR},
    {"x{2", E, RX_EBRACE},
    {"x{2,3", E, RX_EBRACE},
    {"x{2x}", E, RX_EBRACE},
    {"x{2,x}", E, RX_EBRACE},
    {"x{2\\\\}", E, RX_EBRACE},
    {"a\\{2", B, RX_EBRACE},
    {"a\\{2,", B, RX_EBRACE},
    {"a\\{x\\}", B, RX_BADBR},
    // Back-references.
    {"\\1(a)", E, RX_ESUBREG},
    {"(a\\1)", E, RX_ESUBREG},
    {"\\1", E, RX_ESUBREG},
    {"(a)\\2", E, RX_ESUBREG},
    {"(a(b)\\1)", E, RX_ESUBREG},
    {"\\(a\\1\\)", B, RX_ESUBREG},
};

TEST(Compile, ErrorCodes) {
  for (const ErrorCase& c : kErrorCases) {
    RegexProgram p;
    int rc = rxcompile(&p, c.pattern, c.options);
    // The returned code and the status field must agree. A failed compile leaves no blocks and no
    // entry, and matching with it reports RX_INTERNAL.
    EXPECT_EQ(rc, c.code) << "/" << c.pattern << "/ options " << c.options;
    EXPECT_EQ(p.status, c.code) << c.pattern;
    EXPECT_EQ(p.blocks, nullptr) << c.pattern;
    EXPECT_EQ(p.entry, nullptr) << c.pattern;
    EXPECT_EQ(rxmatch(&p, "abc", 0, nullptr, 0), RX_INTERNAL) << c.pattern;
  }
}

TEST(Compile, MissingPatternIsInternalError) {
  // A null pattern is reported as RX_INTERNAL, not dereferenced.
  RegexProgram p;
  EXPECT_EQ(rxcompile(&p, nullptr, RX_EXTENDED), RX_INTERNAL);
  EXPECT_EQ(p.status, RX_INTERNAL);
  EXPECT_EQ(p.blocks, nullptr);
}

// Extended-syntax patterns that must compile. A leading *, + or ? is taken literally, as is an
// unmatched } or ]. The empty pattern and empty alternatives are accepted too.
const char* const kGoodPatterns[] = {
    "", "^?", "(a*)?", "(ab)*", "()?", "*x", "+x", "?x", "{x", "a**", "a+?", "a^b", "a$b",
    "x{2\\}", "]", "}", "a{0}", "a{0,0}", "a{0,}", "a{2,0}", "a{32767}", "[]a]", "[^]a]",
    "[a-]", "[-a]", "[a-c-e]", "[[:alpha:][:digit:]]", "[[]", "[\\]", "a|", "|", "(|)", "()",
    "a*{2}", "x{2}*", "\\(", "\\)", "\\|", "\\{", "(a)\\1", "((a)b)\\2\\1", "[[:blank:]]",
    "\\<a\\>", ".{2,3}", "[ab]{1,}", "[^a]{2}", "(((((a)))))", "a{1}{2}",
};

TEST(Compile, AcceptedPatterns) {
  for (const char* pat : kGoodPatterns) {
    Prog p(pat);
    EXPECT_EQ(p.rc, RX_OK) << "/" << pat << "/";
    EXPECT_EQ(p.p.status, RX_OK) << pat;
  }
  // Basic syntax: ( ) | + ? { } are ordinary; ^ and $ anchor only at the ends.
  for (const char* pat : {"(a)", "a|b", "a+", "a?", "a{2}", "a}", "\\(a\\)\\1", "a\\{2\\}", "a^b",
                          "a$b", "^a$", "*a", "\\(*a\\)", "a\\+", "a\\?", "a\\|b"}) {
    // Options 0 selects basic syntax, where the unescaped operators are ordinary characters.
    Prog p(pat, 0);
    EXPECT_EQ(p.rc, RX_OK) << "basic /" << pat << "/";
  }
}

TEST(Compile, GroupCount) {
  // The count includes group 0, the whole match: four parentheses give 5. RX_NOSUB still counts
  // the groups.
  Prog p("(a)(b(c))|(d)");
  ASSERT_EQ(p.rc, RX_OK);
  EXPECT_EQ(p.p.groups, 5);
  Prog q("abc");
  EXPECT_EQ(q.p.groups, 1);
  Prog r("(a)(b)", RX_EXTENDED | RX_NOSUB);
  EXPECT_EQ(r.p.groups, 3);
}

TEST(Compile, EveryBlockHoldsFiveStatesEndingInStops) {
  // Every state in the block list must have a valid kind, and the main chain must end in the
  // accepting Stop.
  for (const char* pat : {"", "a", "ab|cd", "(a|b)*c{2,4}[xy]+", "x{10}"}) {
    Prog p(pat);
    ASSERT_EQ(p.rc, RX_OK) << pat;
    ASSERT_NE(p.p.blocks, nullptr);
    for (const StateBlock* b = p.p.blocks; b != nullptr; b = b->link)
      for (const RegexState& s : b->states) EXPECT_LT(s.kind, K_KINDCOUNT) << pat;
    // The main chain ends with Stop(accept).
    auto chain = mainChain(p.p);
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.back()->kind, K_STOP);
    EXPECT_EQ(chain.back()->op.n, 1);
  }
}

TEST(Compile, RunOf300CharactersIsTwoStrings) {
  std::string pat(300, 'q');
  // The letters cycle a to z, so the pattern starts with 'a' and SearchFor looks for it. A String
  // state holds at most 255 characters, so 300 split into 255 and 45.
  for (int i = 0; i < 300; ++i) pat[i] = static_cast<char>('a' + i % 26);
  Prog p(pat);
  ASSERT_EQ(p.rc, RX_OK);
  auto chain = mainChain(p.p);
  // SearchFor, GroupOpen(0), String(255), String(45), GroupClose(0), Stop.
  ASSERT_EQ(chain.size(), 6u);
  EXPECT_EQ(chain[0]->kind, K_SEARCHFOR);
  EXPECT_EQ(chain[0]->op.ch[0], 'a');
  EXPECT_EQ(chain[1]->kind, K_GROUPOPEN);
  ASSERT_EQ(chain[2]->kind, K_STRING);
  EXPECT_EQ(chain[2]->len, 255);
  EXPECT_EQ(std::string(chain[2]->op.text), pat.substr(0, 255));
  ASSERT_EQ(chain[3]->kind, K_STRING);
  EXPECT_EQ(chain[3]->len, 45);
  EXPECT_EQ(std::string(chain[3]->op.text), pat.substr(255));
  // The second String is the required literal only if no longer: 255 wins.
  EXPECT_EQ(p.p.literal, chain[2]->op.text);
  EXPECT_TRUE(p.p.options & RX_LITERAL);
  // Given-back Char states leave few blocks: 6 states plus at most one
  // partly used block.
  EXPECT_LE(countBlocks(p.p), 2);
}

TEST(Compile, ClosureBindsToLastCharacterOnly) {
  // The star takes only 'c'. "ab" stays one String, and the Branch loops on a Char c.
  Prog p("abc*");
  ASSERT_EQ(p.rc, RX_OK);
  auto chain = mainChain(p.p);
  // SearchFor a, GroupOpen, String "ab", Branch (loop on c), GroupClose, Stop.
  ASSERT_EQ(chain.size(), 6u);
  EXPECT_EQ(chain[2]->kind, K_STRING);
  EXPECT_STREQ(chain[2]->op.text, "ab");
  EXPECT_EQ(chain[3]->kind, K_BRANCH);
  EXPECT_EQ(chain[3]->op.target->kind, K_CHAR);
  EXPECT_EQ(chain[3]->op.target->op.ch[0], 'c');
}

TEST(Compile, RequiredLiteral) {
  // Among the runs every match must contain, the longest is kept: "abc.de" gives "abc". Equal
  // lengths go to the later run, so "a.b" gives "b" and "ab.cd" gives "cd". Alternations, optional
  // parts and sets give none.
  struct {
    const char* pattern;
    const char* literal;  // nullptr: none
  } cases[] = {
      {"ab*cde", "cde"},   {"a", "a"},          {"a|b", nullptr},   {"x*", nullptr},
      {"a(bc)d", "bc"},     {"(bcd)a", "bcd"},   {"ab+c", "c"},      {"ab?c", "c"},
      {"abc.de", "abc"},    {"a.b", "b"},        {"^! ", "! "},      {"[ab]", nullptr},
      {"x(y|z)w", "w"},    {"ab.cd", "cd"},     {"a{2}", "a"},      {"a{2,3}b", "b"},
  };
  for (const auto& c : cases) {
    Prog p(c.pattern);
    ASSERT_EQ(p.rc, RX_OK) << c.pattern;
    if (c.literal == nullptr) {
      EXPECT_EQ(p.p.literal, nullptr) << c.pattern;
      EXPECT_FALSE(p.p.options & RX_LITERAL) << c.pattern;
    } else {
      ASSERT_NE(p.p.literal, nullptr) << c.pattern;
      EXPECT_STREQ(p.p.literal, c.literal) << c.pattern;
      EXPECT_TRUE(p.p.options & RX_LITERAL) << c.pattern;
    }
  }
  // Letters under RX_ICASE are CharEitherCase, never a literal.
  Prog ic("abc", RX_EXTENDED | RX_ICASE);
  EXPECT_EQ(ic.p.literal, nullptr);
}

// Kind of the first state and the lookahead character of Search/AnyChar.
TEST(Compile, LookaheadPass) {
  {
    // An unanchored pattern starting with a character searches for that character.
    Prog p("abc");
    EXPECT_EQ(p.p.entry->kind, K_SEARCHFOR);
    EXPECT_EQ(p.p.entry->op.ch[0], 'a');
  }
  {
    // With nothing to consume, the search character is 0, the subject's terminating NUL.
    Prog p("$");
    EXPECT_EQ(p.p.entry->kind, K_SEARCHFOR);
    EXPECT_EQ(p.p.entry->op.ch[0], 0);
  }
  {
    Prog p("\\<(x)");  // WordEdge, GroupSave, GroupRestore, GroupOpen are skipped
    EXPECT_EQ(p.p.entry->kind, K_SEARCHFOR);
    EXPECT_EQ(p.p.entry->op.ch[0], 'x');
  }
  {
    // A bracket has no single start character, so the entry is a plain Search.
    Prog p("[x]");
    EXPECT_EQ(p.p.entry->kind, K_SEARCH);
  }
  {
    Prog p("^abc");  // anchored: no Search at all
    EXPECT_EQ(p.p.entry->kind, K_GROUPOPEN);
  }
  {
    // RX_WHOLE removes the Search just as ^ does.
    Prog p("abc", RX_EXTENDED | RX_WHOLE);
    EXPECT_EQ(p.p.entry->kind, K_GROUPOPEN);
  }
  {
    // ".*" followed by a character becomes AnyCharUntil carrying that character. chain[2] is the
    // loop's Branch.
    Prog p("^.*x");
    auto chain = mainChain(p.p);
    // GroupOpen, LineStart, Branch L, Char x, GroupClose, Stop
    ASSERT_EQ(chain.size(), 6u);
    ASSERT_EQ(chain[2]->kind, K_BRANCH);
    EXPECT_EQ(chain[2]->op.target->kind, K_ANYCHARUNTIL);
    EXPECT_EQ(chain[2]->op.target->op.ch[0], 'x');
  }
  {
    // When "$" follows, the AnyCharUntil carries 0.
    Prog p("^.*$");
    auto chain = mainChain(p.p);
    EXPECT_EQ(chain[2]->op.target->kind, K_ANYCHARUNTIL);
    EXPECT_EQ(chain[2]->op.target->op.ch[0], 0);
  }
  {
    Prog p("^.*");  // followed by GroupClose(0): unchanged
    auto chain = mainChain(p.p);
    EXPECT_EQ(chain[2]->op.target->kind, K_ANYCHAR);
  }
  {
    Prog p("^.+[x]");  // followed by a set: unchanged
    auto chain = mainChain(p.p);
    EXPECT_EQ(chain[2]->kind, K_ANYCHAR);
  }
  {
    Prog p("^.+xy");
    // With ".+", the first copy sits in the chain itself, so chain[2] is already the AnyCharUntil.
    auto chain = mainChain(p.p);
    EXPECT_EQ(chain[2]->kind, K_ANYCHARUNTIL);
    EXPECT_EQ(chain[2]->op.ch[0], 'x');
  }
}

// Extension: a plain Search state carries a start-character filter when
// every match must consume a character first and no back-reference can be
// met before that.
TEST(Compile, SearchStartFilter) {
  // Returns the members of the entry's start filter in byte order, which is why "Warning|Error"
  // yields "EW". It returns NOSEARCH or NONE when there is no Search or no filter, and ERROR when
  // compiling fails.
  auto filter = [](const char* pat) {
    std::string members;
    RegexProgram p;
    if (rxcompile(&p, pat, RX_EXTENDED) != RX_OK) return std::string("ERROR");
    if (p.entry->kind != K_SEARCH) {
      members = "NOSEARCH";
    } else if (p.entry->op.set == nullptr) {
      members = "NONE";
    } else {
      for (int c = 0; c < 256; ++c)
        if (p.entry->op.set->has(static_cast<unsigned char>(c))) members += static_cast<char>(c);
    }
    rxrelease(&p);
    return members;
  };
  EXPECT_EQ(filter("Warning|Error"), "EW");
  EXPECT_EQ(filter("[ab]x"), "ab");
  EXPECT_EQ(filter("(x|y)?z"), "xyz");
  EXPECT_EQ(filter("\\<(b|c)"), "bc");
  // Anchors consume nothing, but the characters after them must still be consumed first, so b and
  // c join x.
  EXPECT_EQ(filter("x|^b|$c"), "bcx");
  EXPECT_EQ(filter("a|$"), "NONE");        // can match without consuming
  EXPECT_EQ(filter("a*"), "NONE");
  EXPECT_EQ(filter("(a)?\\1b"), "NONE");  // a back-reference before any consumption
  EXPECT_EQ(filter("(a)\\1|b"), "ab");    // a back-reference only after one
  EXPECT_EQ(filter(".x|y"), "NONE");       // any byte
  EXPECT_EQ(filter("[^a]"), "NONE");       // nearly any byte
  EXPECT_EQ(filter("abc"), "NOSEARCH");    // SearchFor a
  // Under RX_ICASE the filter holds both cases of each first letter, and only first letters: 'n'
  // is absent.
  Prog ic("undefined", RX_EXTENDED | RX_ICASE);
  ASSERT_EQ(ic.p.entry->kind, K_SEARCH);
  ASSERT_NE(ic.p.entry->op.set, nullptr);
  EXPECT_TRUE(ic.p.entry->op.set->has('u'));
  EXPECT_TRUE(ic.p.entry->op.set->has('U'));
  EXPECT_FALSE(ic.p.entry->op.set->has('n'));
}

TEST(Compile, SharedCharSets) {
  // Brackets with the same members in any order share one SharedCharSet, and uses counts the
  // states that point to it.
  Prog a("[abc]");
  Prog b("x[cba]y");
  ASSERT_EQ(a.rc, RX_OK);
  ASSERT_EQ(b.rc, RX_OK);
  const RegexState* sa = nullptr;
  const RegexState* sb = nullptr;
  for (const RegexState* s : mainChain(a.p))
    if (s->kind == K_CHARSET) sa = s;
  for (const RegexState* s : mainChain(b.p))
    if (s->kind == K_CHARSET) sb = s;
  ASSERT_NE(sa, nullptr);
  ASSERT_NE(sb, nullptr);
  EXPECT_EQ(sa->op.set, sb->op.set);
  EXPECT_GE(sa->op.set->uses, 2);
  // The set is in the process-wide list.
  bool found = false;
  for (const SharedCharSet* cs = rxcharsets(); cs != nullptr; cs = cs->link) found |= cs == sa->op.set;
  EXPECT_TRUE(found);
  const uint16_t before = sa->op.set->uses;
  {
    // An anchored pattern has no start filter, so its two set states add exactly two uses.
    Prog c("^[bac][abc]");  // anchored: no Search with a start filter
    EXPECT_EQ(sa->op.set->uses, before + 2);
  }
  EXPECT_EQ(sa->op.set->uses, before);  // lowered by the release
  // No set contains the byte 0, even a negated one.
  Prog n("[^a]");
  const RegexState* sn = nullptr;
  for (const RegexState* s : mainChain(n.p))
    if (s->kind == K_NOTCHARSET) sn = s;
  ASSERT_NE(sn, nullptr);
  EXPECT_FALSE(sn->op.set->has(0));
  EXPECT_TRUE(sn->op.set->has('a'));
}

TEST(Compile, BracketContents) {
  // Collects the members of every set state along next from the entry. For negated brackets these
  // are the bytes written in the bracket, so "[^]a]" yields "]a".
  auto setOf = [](const char* pat, uint16_t opts = RX_EXTENDED) {
    std::string members;
    RegexProgram p;
    if (rxcompile(&p, pat, opts) != RX_OK) return std::string("ERROR");
    for (const RegexState* s = p.entry; s != nullptr; s = s->next)
      if (s->kind == K_CHARSET || s->kind == K_NOTCHARSET || s->kind == K_NOTCHARSETNL)
        for (int c = 0; c < 256; ++c)
          if (s->op.set->has(static_cast<unsigned char>(c))) members += static_cast<char>(c);
    rxrelease(&p);
    return members;
  };
  EXPECT_EQ(setOf("[]a]"), "]a");
  EXPECT_EQ(setOf("[^]a]"), "]a");
  EXPECT_EQ(setOf("[a-]"), "-a");
  EXPECT_EQ(setOf("[-a]"), "-a");
  EXPECT_EQ(setOf("[a-c-e]"), "abcde");
  // Backslash is literal inside brackets, so "[\\n]" holds '\' and 'n'.
  EXPECT_EQ(setOf("[\\n]"), "\\n");
  EXPECT_EQ(setOf("[[:blank:]]"), std::string("\t "));
  EXPECT_EQ(setOf("[[:digit:]x]"), "0123456789x");
  EXPECT_EQ(setOf("[[:xdigit:]]"), "0123456789ABCDEFabcdef");
  EXPECT_EQ(setOf("[[:space:]]"), std::string("\t\n\v\f\r "));
  EXPECT_EQ(setOf("[a-cX]", RX_EXTENDED | RX_ICASE), "ABCXabcx");
  // RX_ICASE adds the case partner, here 0x87. 0x83 is its own partner, so it adds nothing.
  EXPECT_EQ(setOf("[\x80]", RX_EXTENDED | RX_ICASE), "\x80\x87");
  EXPECT_EQ(setOf("[\x83]", RX_EXTENDED | RX_ICASE), "\x83");
  std::string alpha = setOf("[[:alpha:]]");
  std::string expect;
  for (int c = 'A'; c <= 'Z'; ++c) expect += static_cast<char>(c);
  for (int c = 'a'; c <= 'z'; ++c) expect += static_cast<char>(c);
  for (int c = 0x80; c <= 0x9A; ++c) expect += static_cast<char>(c);
  for (int c = 0xA0; c <= 0xA7; ++c) expect += static_cast<char>(c);
  EXPECT_EQ(alpha, expect);
  std::string cntrl = setOf("[[:cntrl:]]");
  // 31 + 1 + 80 = 112 bytes.
  EXPECT_EQ(cntrl.size(), 31u + 1u + 80u);  // 01-1F, 7F, B0-FF: never 0
  EXPECT_EQ(setOf("[^\n]", RX_EXTENDED | RX_NEWLINE), "\n");
  // The range runs from '%' (0x25) to '-' (0x2D), 9 bytes in all.
  EXPECT_EQ(setOf("[%--]"), "%&'()*+,-");
}

TEST(Compile, IntervalShapes) {
  // /a{2,4}/: a, a, then "take a, then (take a or end) or end", the
  // optional copies nested so that a copy not taken ends the piece.
  Prog p("^a{2,4}");
  auto chain = mainChain(p.p);
  // GroupOpen, LineStart, Char, Char, Branch, Empty, GroupClose, Stop
  ASSERT_EQ(chain.size(), 8u);
  EXPECT_EQ(chain[2]->kind, K_CHAR);
  EXPECT_EQ(chain[3]->kind, K_CHAR);
  EXPECT_EQ(chain[4]->kind, K_BRANCH);
  EXPECT_EQ(chain[5]->kind, K_EMPTY);
  const RegexState* take = chain[4]->op.target;
  EXPECT_EQ(take->kind, K_CHAR);
  const RegexState* inner = take->next;
  ASSERT_EQ(inner->kind, K_BRANCH);
  EXPECT_EQ(inner->next, chain[5]);
  EXPECT_EQ(inner->op.target->kind, K_CHAR);
  EXPECT_EQ(inner->op.target->next, chain[5]);
  for (const char* s : {"a", "aa", "aaa", "aaaa", "aaaaa"}) {
    RegexRegister r[1];
    int st = rxmatch(&p.p, s, 1, r, 0);
    size_t n = std::strlen(s);
    // The pattern is anchored and greedy, so "a" fails and longer subjects match at most 4:
    // "aaaaa" gives span 0 to 4.
    EXPECT_EQ(st, n >= 2 ? RX_OK : RX_NOMATCH) << s;
    if (st == RX_OK) {
      EXPECT_EQ(spanOf(r[0], s), Span(0, static_cast<int>(n < 4 ? n : 4))) << s;
    }
  }
  // /a{2,}/: a, a, loop.
  Prog q("^a{2,}");
  auto c2 = mainChain(q.p);
  ASSERT_EQ(c2.size(), 7u);
  EXPECT_EQ(c2[2]->kind, K_CHAR);
  EXPECT_EQ(c2[3]->kind, K_CHAR);
  EXPECT_EQ(c2[4]->kind, K_BRANCH);
  // The unbounded tail is one Char whose next returns to its own Branch.
  EXPECT_EQ(c2[4]->op.target->next, c2[4]);
}

TEST(Compile, DeepNestingAndManyGroups) {
  // Nesting within the limit compiles and matches.
  std::string ok = std::string(900, '(') + "a" + std::string(900, ')');
  {
    Prog p(ok);
    ASSERT_EQ(p.rc, RX_OK);
    EXPECT_EQ(rxmatch(&p.p, "xa", 0, nullptr, 0), RX_OK);
  }
  // Beyond it: out of memory (11), not a crash of the process stack.
  std::string deep = std::string(100000, '(') + "a" + std::string(100000, ')');
  {
    // 100000 levels exceed the limit and give RX_ESPACE with nothing left allocated.
    RegexProgram p;
    EXPECT_EQ(rxcompile(&p, deep.c_str(), RX_EXTENDED), RX_ESPACE);
    EXPECT_EQ(p.blocks, nullptr);
  }
  std::string unclosed(100000, '(');
  {
    RegexProgram p;
    // Unclosed parentheses also give RX_ESPACE, not RX_EPAREN: the depth limit is reached before
    // the end of the pattern.
    EXPECT_EQ(rxcompile(&p, unclosed.c_str(), RX_EXTENDED), RX_ESPACE);
  }
  // 65534 groups fit the 16-bit group counter; one more does not.
  std::string many;
  // 65534 pairs plus group 0 make 65535 groups; one more pair no longer fits.
  for (int i = 0; i < 65534; ++i) many += "()";
  {
    Prog p(many);
    EXPECT_EQ(p.rc, RX_OK);
    EXPECT_EQ(p.p.groups, 65535);
  }
  many += "()";
  {
    RegexProgram p;
    EXPECT_EQ(rxcompile(&p, many.c_str(), RX_EXTENDED), RX_ESPACE);
  }
}

TEST(Compile, LiteralOptionIsNeverTakenFromTheCaller) {
  // "[ab]" has no required literal, so the caller's RX_LITERAL must be cleared, and matching still
  // works on "xb".
  Prog p("[ab]", RX_EXTENDED | RX_LITERAL);
  ASSERT_EQ(p.rc, RX_OK);
  EXPECT_FALSE(p.p.options & RX_LITERAL);
  EXPECT_EQ(rxmatch(&p.p, "xb", 0, nullptr, 0), RX_OK);
}

TEST(Compile, ReleaseEmptiesTheProgram) {
  RegexProgram p;
  ASSERT_EQ(rxcompile(&p, "ab[cd]*e", RX_EXTENDED), RX_OK);
  // Releasing clears the blocks, after which matching reports RX_INTERNAL.
  rxrelease(&p);
  EXPECT_EQ(p.blocks, nullptr);
  EXPECT_EQ(rxmatch(&p, "abe", 0, nullptr, 0), RX_INTERNAL);
  rxrelease(&p);  // harmless on an empty program
}

TEST(ErrText, TextsInCodeOrder) {
  // Indexed by code, 0 to 16; code 8 is RX_EPAREN.
  const char* texts[] = {
      "success",
      "failed to match",
      "invalid collation element",
      "trailing \\ in pattern",
      "newline found before end of pattern",
      "more than 9 \\( \\) pairs",
      "number in \\[0-9] invalid",
      "[ ] inbalance or syntax error",
      "( ) or \\( \\) inbalance",
      "{ } or \\{ \\} inbalance",
      "invalid endpoint in range",
      "out of memory",
      "?, *, or + not preceded by valid regular expression",
      "invalid character class type",
      "syntax error",
      "contents of { } or \\{ \\} invalid",
      "internal error",
  };
  for (int code = 0; code <= 16; ++code) {
    // A null buffer asks only for the size needed, NUL included.
    size_t need = rxerrtext(code, nullptr, 0);
    EXPECT_EQ(need, std::strlen(texts[code]) + 1) << code;
    std::string buf(need, 'X');
    EXPECT_EQ(rxerrtext(code, buf.data(), need), need);
    EXPECT_STREQ(buf.c_str(), texts[code]);
  }
  char buf[64];
  // Codes outside 0 to 16 get the fallback text, which is sized the same way.
  EXPECT_EQ(rxerrtext(-1, buf, sizeof buf), std::strlen("unknown regex error") + 1);
  EXPECT_STREQ(buf, "unknown regex error");
  EXPECT_EQ(rxerrtext(17, buf, sizeof buf), std::strlen("unknown regex error") + 1);
  // Truncation: at most size - 1 characters and a NUL.
  char small[5] = {'X', 'X', 'X', 'X', 'X'};
  // The full size is still returned, while only size - 1 = 4 characters and a NUL are written.
  EXPECT_EQ(rxerrtext(8, small, 5), std::strlen("( ) or \\( \\) inbalance") + 1);
  EXPECT_STREQ(small, "( ) ");
  char one[1] = {'X'};
  // A one-byte buffer receives only the NUL.
  rxerrtext(0, one, 1);
  EXPECT_EQ(one[0], '\0');
}

TEST(ErrText, RegexnodeStyleMessage) {
  // The runtime reports /a**(/ as "/a**(/: " and the text of code 8.
  RegexProgram p;
  int rc = rxcompile(&p, "a**(", RX_EXTENDED);
  ASSERT_EQ(rc, RX_EPAREN);
  // The string is sized with room for the NUL. The c_str() below stops at that NUL, so it never
  // enters the message.
  std::string text(rxerrtext(rc, nullptr, 0), '\0');
  rxerrtext(rc, text.data(), text.size());
  EXPECT_EQ(std::string("/a**(/: ") + text.c_str(), "/a**(/: ( ) or \\( \\) inbalance");
}

}  // namespace
