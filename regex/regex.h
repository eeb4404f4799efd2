/* DEVELOPER RULES (temporary note to the regex developer; remove this block when done):
RULES YOU MUST FOLLOW (from the project's developers' guide):
- Never: This system may resemble an existing product. Do not look for, fetch, install, run or read any existing implementation of it, nor headers, libraries or sample files that come from one, and do not name one if you think you recognise it. General AWK implementations from the package registry (gawk, mawk, original-awk, busybox) may be run as references for AWK behaviour and as benchmark peers; copy none of their code.
- The specification is /work/shared/spec.md (read-only). Names in backticks are the names to use in code; texts in double quotes are the system's own messages/formats: use them exactly. Code, comments, tests, commit messages and file names NEVER mention "the specification", "spec" or "Part N.N": write comments as the system's own developer would (what the code does and why).
- Tests: write tests that catch real faults: a few strong tests per behaviour, a table of cases instead of near-copies, a small fixture wherever it shows the fault; stop adding tests once main paths, errors and the edge cases that matter are covered. No test that asserts nothing, no check that cannot fail, no hard-coded result, no stub called done. No timing in unit tests (timing belongs in bench/). Never remove a working test.
- C++20, g++, -Wall -Wextra clean. Code must be free of memory errors, leaks and undefined behaviour under ASan+UBSan, whatever input arrives; bad input gets a clear error, never a crash. Runtime code uses only the standard library. Use GoogleTest for tests.
- Each header starts with a short comment saying what it owns. One concern per file, short lower-case-verb helper names, namespaces per subsystem.
- The machine has 2 cores and other developers build at the same time: build ONLY your own targets, in YOUR OWN build directory, with at most `-j2`. Do not touch files outside the directories assigned to you (if you truly need a change elsewhere, say so in your final report instead).
- Commit your own files with git often (`git add <your paths>` then `git commit -m "..."`; never `git add -A`, never commit other people's files, never rewrite history; if a commit races with another developer just retry). Honest commit messages.
- Your final message is your report: what you built, what is tested, what you measured, anything you mended against the spec and why, and what you noticed but left alone.
*/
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

struct RegexProgram {
  uint16_t options = 0;
  uint16_t status = 0;
  uint16_t groups = 0;
  StateBlock* blocks = nullptr;
  RegexState* entry = nullptr;
  const char* literal = nullptr;
};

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
void rxrelease(RegexProgram* prog);

}  // namespace vane::rx
