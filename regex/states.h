// Internal representation of compiled regular expressions:
// RegexState, StateBlock, SharedCharSet and the state kinds. Only the
// regex library itself (compiler, matcher, release) and its tests use this.
#pragma once
#include <cstddef>
#include <cstdint>

#include "regex/regex.h"

namespace vane::rx {

// State kinds and their codes.
enum StateKind : uint16_t {
  K_STOP = 0,
  K_LINESTART = 1,
  K_LINEEND = 2,
  K_ANYCHAR = 3,
  K_ANYCHARUNTIL = 4,
  K_CHARSET = 5,
  K_NOTCHARSET = 6,
  K_BRANCH = 7,
  K_NOBRANCH = 8,
  K_EMPTY = 9,
  K_CHAR = 10,
  K_STRING = 11,
  K_CHAREITHERCASE = 12,
  K_WORDEDGE = 13,
  K_GROUPOPEN = 14,
  K_GROUPCLOSE = 15,
  K_GROUPSAVE = 16,
  K_GROUPRESTORE = 17,
  K_BACKREF = 18,
  K_SEARCH = 19,
  K_SEARCHFOR = 20,
  K_LINESTARTNL = 21,
  K_LINEENDNL = 22,
  K_ANYCHARNOTNL = 23,
  K_NOTCHARSETNL = 24,
  // A loop (made from a Branch) over one CharSet or NotCharSet state, its
  // target, whose continuation cannot start with a byte of the class: it
  // takes the whole run and leaves no retry points (see possessiveRuns in
  // compile.cpp).
  K_RUN = 25,
  K_KINDCOUNT = 26
};

// One bracket expression's bit set, shared by every state (of any program)
// whose set is equal. Records live in one process-wide list and are never
// freed.
struct SharedCharSet {
  SharedCharSet* link = nullptr;
  uint16_t uses = 0;
  uint8_t bits[32] = {};  // bit c % 8 of byte c / 8 stands for character c
  // The same members one byte each (1: member), so that a test is one load.
  uint8_t member[256] = {};

  bool has(unsigned char c) const { return member[c] != 0; }
};

// The set with these bits, found in the list or added to it, without
// counting a use: for tables a program refers to outside its states (the
// byte class of RX_SHAPE_CLASS). Null when memory runs out.
const SharedCharSet* rxsetof(const uint8_t bits[32]);

// The operand of a state; which member is meaningful depends on the kind.
union StateOperand {
  RegexState* target;      // Branch: first state of the path tried first; Run: the class state
  RegexState* looplink;    // AnyChar, Search: link of the loop list (compile time only)
  SharedCharSet* set;      // CharSet, NotCharSet, NotCharSetNl; Search: start-character
                           // filter or none (an extension, see firstSet in compile.cpp)
  char* text;              // String: its own NUL-terminated text (malloc'd)
  uint16_t n;              // Stop (1 accept / 0 fail), WordEdge, Group*, BackRef
  unsigned char ch[8];     // Char (ch[0], then NUL), CharEitherCase (ch[0], ch[1]),
                           // AnyCharUntil and SearchFor (ch[0])
};

struct RegexState {
  uint16_t kind = K_STOP;
  uint16_t len = 0;  // String: length of its text (1 to 255)
  RegexState* next = nullptr;
  StateOperand op{};
};

constexpr int STATES_PER_BLOCK = 5;

struct StateBlock {
  StateBlock* link = nullptr;
  RegexState states[STATES_PER_BLOCK];
};

// Sets the program's shape and accept bytes (see RegexProgram) from its
// states; rxcompile calls it last.
void rxclassify(RegexProgram* prog);

// Released programs kept for reuse (reuse.cpp). rxkeep takes a compiled
// program's states and source from a release (false: nothing to keep);
// rxreuse gives a kept compilation of the same pattern and options to a
// new compile (false: none kept).
bool rxkeep(const RegexProgram* prog);
bool rxreuse(RegexProgram* prog, const char* pattern, uint16_t options);
// Frees a program's states; lowerUses also lowers the use counts of the
// sets they name (a kept program's counts were lowered when it was kept).
void rxfreestates(const RegexProgram& prog, bool lowerUses);
// Raises (+1) or lowers (-1) the use counts of the sets a program's states name.
void rxcountuses(const RegexProgram& prog, int delta);

// Head of the process-wide SharedCharSet list (for tests and diagnostics).
SharedCharSet* rxcharsets();

}  // namespace vane::rx
