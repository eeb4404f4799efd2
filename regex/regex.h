// The regular-expression library: compiler (rxcompile), backtracking matcher
// (rxmatch), substitution engine (rxsubstitute) and release (rxrelease).
// It knows nothing of Nodes; the runtime reaches it through regexnode/regexof
// (eval) and the field splitter (io). Subjects are NUL-terminated byte texts.
#pragma once
#include <cstddef>
#include <cstdint>

namespace vane::rx {

// Compile options.
constexpr uint16_t RX_EXTENDED = 0x0001;
constexpr uint16_t RX_NOSUB = 0x0002;
constexpr uint16_t RX_ICASE = 0x0004;
constexpr uint16_t RX_NEWLINE = 0x0008;
constexpr uint16_t RX_WHOLE = 0x0040;
constexpr uint16_t RX_LITERAL = 0x0100;
// Match options.
constexpr uint16_t RX_NOTBOL = 0x0200;
constexpr uint16_t RX_NOTEOL = 0x0400;

// Status codes (rxerrtext gives their texts).
constexpr int RX_OK = 0;
constexpr int RX_NOMATCH = 1;
constexpr int RX_ECOLLATE = 2;
constexpr int RX_EESCAPE = 3;
constexpr int RX_ENEWLINE = 4;
constexpr int RX_ENSUB = 5;
constexpr int RX_ESUBREG = 6;
constexpr int RX_EBRACK = 7;
constexpr int RX_EPAREN = 8;
constexpr int RX_EBRACE = 9;
constexpr int RX_ERANGE = 10;
constexpr int RX_ESPACE = 11;
constexpr int RX_BADRPT = 12;
constexpr int RX_ECTYPE = 13;
constexpr int RX_SYNTAX = 14;
constexpr int RX_BADBR = 15;
constexpr int RX_INTERNAL = 16;

struct StateBlock;
struct RegexState;
struct SharedCharSet;

struct RegexProgram {
  uint16_t options = 0;
  uint16_t status = 0;
  uint16_t groups = 0;
  StateBlock* blocks = nullptr;
  RegexState* entry = nullptr;
  const char* literal = nullptr;
  // Number of Branch states, numbered 1..branches in their len field so that
  // the matcher can remember failed retries; 0 when the program has
  // back-references (a retry's outcome then depends on the registers).
  uint16_t branches = 0;
  // The highest group number a back-reference names (0: none). A match
  // needs registers up to it whatever the caller asks for.
  uint16_t backref = 0;
  // Number of states whose operand names a shared set, and when there are
  // at most four of them, those sets: use counting then needs no walk over
  // the states.
  uint16_t setrefs = 0;
  SharedCharSet* setlist[4] = {};
  // Shapes the matcher answers without running the states: RX_SHAPE_LITERAL
  // (one unanchored literal) and RX_SHAPE_LITERALS (an unanchored
  // alternation of literals); `accept` then lists their distinct first bytes.
  // RX_SHAPE_CLASS (one byte of a set, unanchored, like [ /] or [^ -~]) and
  // RX_SHAPE_CLASSRUN (the longest run of such bytes, like [ /]+): the set
  // is `inclass`, a table of 256 entries (1: a member; never the byte 0)
  // that lives as long as the process, so that a scan costs one load a byte.
  // For RX_SHAPE_LITERALS the same kind of table holds the accept bytes.
  uint8_t shape = 0;
  char accept[16] = {};
  const uint8_t* inclass = nullptr;
  // Whether the required-literal prefilter is worth running before a match.
  bool prefilter = false;
  // For a program anchored at the subject's start whose first state is a
  // character: that byte (a subject not starting with it cannot match).
  unsigned char startbyte = 0;
  // The pattern text (malloc'd), by which rxrelease keeps the states for a
  // later rxcompile of the same pattern; null after a failed compile.
  char* source = nullptr;
};

constexpr uint8_t RX_SHAPE_GENERAL = 0;
constexpr uint8_t RX_SHAPE_LITERAL = 1;
constexpr uint8_t RX_SHAPE_LITERALS = 2;
constexpr uint8_t RX_SHAPE_CLASS = 3;
constexpr uint8_t RX_SHAPE_CLASSRUN = 4;

struct RegexRegister {
  const char* startpos = nullptr;
  const char* endpos = nullptr;
};

int rxcompile(RegexProgram* prog, const char* pattern, uint16_t options);
size_t rxerrtext(int code, char* buf, size_t size);
int rxmatch(RegexProgram* prog, const char* subject, int nregs, RegexRegister* regs,
            uint16_t options);
// On status 0 or 1 *result receives a malloc'd NUL-terminated text owned by
// the caller (free()); *which becomes the number of replacements.
int rxsubstitute(RegexProgram* prog, const char* replacement, const char* subject,
                 char** result, size_t initsize, int* which);
// As rxsubstitute, except that a subject the pattern matches nowhere gives
// status 1, *which 0 and *result null: nothing is allocated, the subject
// stands as it is.
int rxsubstituteifmatch(RegexProgram* prog, const char* replacement, const char* subject,
                        char** result, size_t initsize, int* which);
void rxrelease(RegexProgram* prog);

}  // namespace vane::rx
