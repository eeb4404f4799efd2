// Any pattern text, however malformed, compiles or returns its error code,
// with nothing leaked and nothing read out of bounds (the sanitizer build
// checks both). Programs that compile are run on a few subjects and through
// rxsubstitute, and the results are checked for plain consistency.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "rx_test_util.h"

namespace {

using namespace rxtest;

// Bytes for single-character pattern pieces: metacharacters, brackets, escapes, digits, a space
// and a newline; the `sizeof - 1` where it is indexed leaves out the terminating null.
const char kPatternBytes[] = "ab()[]{}|*+?.^$\\-:=,019<>_ \n";

// Builds 0 to 15 pieces, so the empty pattern is possible. Each piece draws k in 0..43: k 0–1
// gives one byte with the high bit set, k 2–3 a bracket or interval token, k 4–5 one of ':', '.',
// '=' only right after a '[', and every other case a single byte from kPatternBytes.
std::string randomPattern(Rng& rng) {
  int len = rng.below(16);
  std::string s;
  for (int i = 0; i < len; ++i) {
    int k = rng.below(44);
    static const char* const tokens[] = {"[:alpha:]", "[:foo:]", "[.a.]", "[=a=]", "[:", ":]",
                                         "\\1",       "{2,3}",   "{1}",   "{0,}",  "a-z"};
    // `0x80 + below(128)` covers every byte from 0x80 to 0xFF.
    if (k < 2)
      s += static_cast<char>(0x80 + rng.below(128));
    else if (k < 4)
      s += tokens[rng.below(11)];
    else if (k < 6 && !s.empty() && s.back() == '[')
      s += std::string(":.=").substr(static_cast<size_t>(rng.below(3)), 1);
    else
      s += kPatternBytes[rng.below(static_cast<int>(sizeof kPatternBytes) - 1)];
  }
  return s;
}

// Subjects of 0 to 11 bytes, drawn from characters the patterns also use plus non-ASCII bytes;
// `sizeof - 1` again leaves out the null.
std::string randomSubject(Rng& rng) {
  static const char bytes[] = "ab_ 1\n{}()*.\\\x80\x87";
  int len = rng.below(12);
  std::string s;
  for (int i = 0; i < len; ++i) s += bytes[rng.below(static_cast<int>(sizeof bytes) - 1)];
  return s;
}

TEST(Robustness, RandomPatternsCompileOrFailCleanly) {
  // A fixed seed makes every run see the same 20000 patterns, so a failure reproduces.
  Rng rng(77, 7);
  // Seven sets, one per value of `below(7)`; 0 is basic syntax, and the last set is basic syntax
  // with every other option.
  const uint16_t optionSets[] = {RX_EXTENDED,
                                 0,
                                 RX_EXTENDED | RX_ICASE,
                                 RX_EXTENDED | RX_NEWLINE,
                                 RX_EXTENDED | RX_NOSUB,
                                 RX_EXTENDED | RX_WHOLE,
                                 RX_ICASE | RX_NEWLINE | RX_NOSUB | RX_WHOLE};
  int compiled = 0;
  // One slot per return code 0..16; the asserts below keep rc in that range before it is used as
  // the index.
  int codes[17] = {};
  for (int i = 0; i < 20000; ++i) {
    std::string pat = randomPattern(rng);
    uint16_t opts = optionSets[rng.below(7)];
    RegexProgram p;
    int rc = rxcompile(&p, pat.c_str(), opts);
    ASSERT_GE(rc, 0);
    ASSERT_LE(rc, 16);
    ASSERT_EQ(p.status, rc);
    ++codes[rc];
    if (rc != RX_OK) {
      // A failed compile leaves no state blocks, so the loop skips rxrelease for it.
      ASSERT_EQ(p.blocks, nullptr) << show(pat);
      continue;
    }
    ++compiled;
    // At least one group, register 0 for the whole match, on every successful compile.
    ASSERT_EQ(p.groups >= 1, true);
    for (int j = 0; j < 3; ++j) {
      std::string s = randomSubject(rng);
      RegexRegister regs[10];
      // `below(4) << 9` gives 0, 0x200, 0x400 or 0x600, so each combination of the two flags; 3 <<
      // 9 sets both.
      uint16_t mopts = static_cast<uint16_t>(rng.below(4) << 9);  // NOTBOL, NOTEOL
      int st = rxmatch(&p, s.c_str(), 10, regs, mopts);
      ASSERT_TRUE(st == RX_OK || st == RX_NOMATCH || st == RX_INTERNAL) << show(pat);
      if (st == RX_OK) {
        Span sp = spanOf(regs[0], s.c_str());
        ASSERT_LE(0, sp.first) << show(pat) << " on " << show(s);
        ASSERT_LE(sp.first, sp.second) << show(pat) << " on " << show(s);
        ASSERT_LE(sp.second, static_cast<int>(s.size())) << show(pat) << " on " << show(s);
        // Registers 1..9 may stay unset when the group did not take part, so only set ones are
        // bounds-checked.
        for (int k = 1; k < 10; ++k) {
          Span g = spanOf(regs[k], s.c_str());
          if (g == kUnset) continue;
          ASSERT_LE(0, g.first);
          ASSERT_LE(g.second, static_cast<int>(s.size()));
        }
      }
      // The replacement uses both `&` and `\1`, and the initial size of 16 is small enough that
      // longer results need the buffer to grow; `which` of 0 asks for every match, 1 or 2 for that
      // match only.
      char* out = nullptr;
      int which = rng.below(3);
      int sst = rxsubstitute(&p, "<&\\1>", s.c_str(), &out, 16, &which);
      ASSERT_TRUE(sst == RX_OK || sst == RX_NOMATCH) << show(pat);
      // A buffer comes back on no match too, and the caller frees it with std::free.
      ASSERT_NE(out, nullptr);
      if (sst == RX_NOMATCH) {
        // On no match nothing was replaced and the text is the subject as given.
        ASSERT_EQ(which, 0);
        ASSERT_EQ(std::string(out), s) << show(pat);
      }
      std::free(out);
    }
    rxrelease(&p);
  }
  // The generator reaches the successes and most error codes.
  EXPECT_GT(compiled, 2000);
  // Ten error codes that the generator must each produce at least once over the 20000 patterns;
  // the success code is checked by count above.
  for (int code : {RX_EESCAPE, RX_ESUBREG, RX_EBRACK, RX_EPAREN, RX_EBRACE, RX_BADRPT, RX_BADBR,
                   RX_ECOLLATE, RX_ECTYPE, RX_ERANGE})
    EXPECT_GT(codes[code], 0) << "code " << code << " never produced";
}

// Patterns cut at every length: each prefix of a valid pattern is a
// malformed pattern in many places.
TEST(Robustness, EveryPrefixOfValidPatterns) {
  const char* pats[] = {"^(a|b[[:alpha:]-]*)\\{2,3\\}x{1,4}[^]a-c]\\1\\<\\>$",
                        "\\(a\\)\\{2\\}\\1[[.a.][=b=]]", "(((a)))|[[:digit:]]+?{0,}"};
  for (const char* full : pats) {
    std::string f(full);
    // `n <= size` includes both the empty prefix and the whole pattern.
    for (size_t n = 0; n <= f.size(); ++n) {
      std::string pre = f.substr(0, n);
      for (uint16_t opts : {uint16_t(RX_EXTENDED), uint16_t(0)}) {
        RegexProgram p;
        if (rxcompile(&p, pre.c_str(), opts) == RX_OK) {
          // With no registers asked for (0, nullptr) the match must still run; its status is
          // ignored.
          rxmatch(&p, "aab1a", 0, nullptr, 0);
          rxrelease(&p);
        } else {
          EXPECT_EQ(p.blocks, nullptr);
        }
      }
    }
  }
}

}  // namespace

namespace {

// Valid-leaning patterns with every construct the matcher knows.
std::string structuredPattern(Rng& rng, int depth) {
  // Seventeen atoms, one per value of `below(17)`; `\1` names a group that may not exist, and such
  // compiles fail and are skipped by the caller.
  static const char* const atoms[] = {"a", "b", "ab", "ba", "aab", ".", "[ab]", "[^b]", "[[:alpha:]]",
                                      "^", "$", "\\<", "\\>", "\\1", "x", "_", " "};
  std::string s;
  int pieces = rng.below(4);
  for (int i = 0; i < pieces; ++i) {
    std::string a;
    // A group one time in five while depth remains, so a top-level depth of 2 nests groups at most
    // two deep.
    if (depth > 0 && rng.below(5) == 0) {
      a = "(";
      a += structuredPattern(rng, depth - 1);
      if (rng.below(3) == 0) {
        a += '|';
        a += structuredPattern(rng, depth - 1);
      }
      a += ')';
    } else {
      a = atoms[rng.below(17)];
    }
    // Three of the ten entries are empty, so about three atoms in ten stay unquantified.
    static const char* const ops[] = {"", "", "", "*", "+", "?", "{2}", "{1,3}", "{0,}", "{2,}"};
    a += ops[rng.below(10)];
    s += a;
  }
  // The alternative recurses at the same depth, so alternations can chain.
  if (rng.below(6) == 0) {
    s += '|';
    s += structuredPattern(rng, depth);
  }
  return s;
}

// Equality compares spans only when both statuses are RX_OK, since registers after a failed match
// are not compared.
struct Outcome {
  int status;
  Span regs[10];
  bool operator==(const Outcome& o) const {
    if (status != o.status) return false;
    if (status != RX_OK) return true;
    for (int i = 0; i < 10; ++i)
      if (!(regs[i] == o.regs[i])) return false;
    return true;
  }
};

// All ten spans are filled from the registers whatever the status; operator== decides whether they
// count.
Outcome run(RegexProgram& p, const std::string& s, uint16_t mopts) {
  RegexRegister r[10];
  Outcome o;
  o.status = rxmatch(&p, s.c_str(), 10, r, mopts);
  for (int i = 0; i < 10; ++i) o.regs[i] = spanOf(r[i], s.c_str());
  return o;
}

}  // namespace

// The speed-ups change no result: the lookahead pass (AnyCharUntil,
// SearchFor), the start-character filter of Search, the loops made Runs,
// the shapes and the required-literal prefilter are each undone on the
// compiled program and the outcome compared. The prefilter alone may turn a 16 into a 1 (a
// rejection by the prefilter is a plain no match).
TEST(Robustness, SpeedupsChangeNoResult) {
  Rng rng(4242, 7);
  int compiled = 0, withSpeedup = 0, withShape = 0, withRun = 0;
  for (int i = 0; i < 6000; ++i) {
    std::string pat = structuredPattern(rng, 2);
    RegexProgram p;
    if (rxcompile(&p, pat.c_str(), RX_EXTENDED) != RX_OK) continue;
    ++compiled;
    // Collect the states to undo.
    struct Saved {
      RegexState* s;
      RegexState copy;
    };
    std::vector<Saved> saved;
    // Every block is walked, not only the main chain, so states reached through branches are
    // undone too; each keeps a full copy for restoring.
    for (StateBlock* b = p.blocks; b != nullptr; b = b->link)
      for (RegexState& s : b->states)
        if (s.kind == K_ANYCHARUNTIL || s.kind == K_SEARCHFOR || (s.kind == K_SEARCH && s.op.set) || s.kind == K_RUN)
          saved.push_back({&s, s});
    const bool literal = (p.options & RX_LITERAL) != 0;
    const uint8_t shape = p.shape;  // answered without the states unless general
    if (!saved.empty() || literal || shape != RX_SHAPE_GENERAL) ++withSpeedup;
    if (shape != RX_SHAPE_GENERAL) ++withShape;
    for (const Saved& sv : saved) withRun += sv.copy.kind == K_RUN;
    for (int j = 0; j < 8; ++j) {
      std::string subj = randomSubject(rng);
      uint16_t mopts = static_cast<uint16_t>(rng.below(4) << 9);
      Outcome fast = run(p, subj, mopts);
      // Each undo is done per subject and restored after the slow run, so the next fast run again
      // sees the program as compiled. SearchFor and filtered Search both become a plain Search
      // with an empty operand.
      for (Saved& sv : saved) {
        if (sv.s->kind == K_ANYCHARUNTIL) {
          sv.s->kind = K_ANYCHAR;
        } else if (sv.s->kind == K_RUN) {
          sv.s->kind = K_BRANCH;  // its target is still the loop's class state
        } else {
          sv.s->kind = K_SEARCH;
          sv.s->op = StateOperand{};
        }
      }
      // Without the literal flag and with the general shape, the match must go through the states.
      p.options = static_cast<uint16_t>(p.options & ~RX_LITERAL);
      p.shape = RX_SHAPE_GENERAL;
      Outcome slow = run(p, subj, mopts);
      for (Saved& sv : saved) *sv.s = sv.copy;
      if (literal) p.options |= RX_LITERAL;
      p.shape = shape;
      // The single accepted difference: the prefilter reports no match where the full matcher
      // reports 16.
      if (literal && fast.status == RX_NOMATCH && slow.status == RX_INTERNAL) continue;
      ASSERT_TRUE(fast == slow) << "/" << show(pat) << "/ on \"" << show(subj) << "\": " << fast.status
                                << " vs " << slow.status;
    }
    rxrelease(&p);
  }
  std::printf("%d patterns compiled, %d with a speed-up to undo, %d of a shape, %d runs\n", compiled,
              withSpeedup, withShape, withRun);
  // Lower bounds keep the generator reaching each kind of speed-up.
  EXPECT_GT(compiled, 2000);
  EXPECT_GT(withSpeedup, 1000);
  EXPECT_GT(withShape, 100);
  EXPECT_GT(withRun, 10);
}

// Loops over a byte class followed by every kind of continuation: those
// made Runs give the registers and statuses of the Branch they replace.
TEST(Robustness, RunsChangeNoResult) {
  Rng rng(9191, 3);
  // Before the loop, an optional prefix; the prefix "(" groups the loop so a `\1` continuation
  // refers to it. The empty continuation appears twice in its table.
  static const char* const loops[] = {"[a-c]+", "[a-c]*", "[^a ]+", "[^ab]*", "[[:alpha:]]+", "[ab]{2,}", "[b]+"};
  static const char* const after[] = {"",  " ",   "x",   "b",    "b?c", "(x|y)", "(a|x)", "$",  "\\>", " *x",
                                      "[ x]", "\\1", "(c)", "a|x", "[^c]", "x+",    ".",     "c*b", "",     "1"};
  static const char* const before[] = {"", "^", "(", "x", "\\<", "[ab]"};
  int runs = 0;
  for (int i = 0; i < 4000; ++i) {
    std::string pat = before[rng.below(6)];
    const bool group = pat == "(";
    pat += loops[rng.below(7)];
    if (group) pat += ')';
    pat += after[rng.below(20)];
    if (rng.below(3) == 0) pat += after[rng.below(20)];
    RegexProgram p;
    if (rxcompile(&p, pat.c_str(), RX_EXTENDED) != RX_OK) continue;
    std::vector<RegexState*> made;
    for (StateBlock* b = p.blocks; b != nullptr; b = b->link)
      for (RegexState& s : b->states)
        if (s.kind == K_RUN) made.push_back(&s);
    runs += static_cast<int>(made.size());
    for (int j = 0; j < 6; ++j) {
      std::string subj;
      // Subjects of 0 to 9 characters, some inside and some outside the loop classes.
      for (int k = rng.below(10); k > 0; --k) subj += "abcxy 1"[rng.below(7)];
      uint16_t mopts = static_cast<uint16_t>(rng.below(4) << 9);
      Outcome fast = run(p, subj, mopts);
      // A Run keeps its Branch's target, so flipping the kind back runs the original loop; the
      // kind is restored before the next subject.
      for (RegexState* s : made) s->kind = K_BRANCH;
      Outcome slow = run(p, subj, mopts);
      for (RegexState* s : made) s->kind = K_RUN;
      ASSERT_TRUE(fast == slow) << "/" << show(pat) << "/ on \"" << show(subj) << "\": " << fast.status << " vs "
                                << slow.status;
    }
    rxrelease(&p);
  }
  std::printf("%d loops made Runs\n", runs);
  EXPECT_GT(runs, 500);
  // A continuation that may begin with a class byte, or may succeed
  // without consuming, keeps the Branch.
  for (const char* pat : {"[a-c]+b", "[a-c]+x?b", "[a-c]+", "[a-c]+\\>", "([a-c]+)\\1", "[^a ]+x"}) {
    Prog q(pat);
    ASSERT_EQ(q.rc, RX_OK) << pat;
    for (StateBlock* b = q.p.blocks; b != nullptr; b = b->link)
      for (const RegexState& s : b->states) EXPECT_NE(s.kind, K_RUN) << pat;
  }
  // A space is outside [a-c] and must be consumed, so here the loop is made a Run.
  Prog r("[a-c]+ [0-9]");
  bool hasRun = false;
  for (StateBlock* b = r.p.blocks; b != nullptr; b = b->link)
    for (const RegexState& s : b->states) hasRun |= s.kind == K_RUN;
  EXPECT_TRUE(hasRun);
}
