// Output and input streams named by a program: streamtab (16 slots keyed by
// kind and target), openfile, print and printf statements, close, and the
// end-of-run close.
#pragma once
#include <cstdio>

#include "model/node.h"

namespace vane {

class InStream;

constexpr int STREAM_SLOTS = 16;

struct StreamSlot {
  uint16_t kind = 0;  // OUTFILE, PIPEOUT, LT or PIPEIN
  std::FILE* out = nullptr;
  InStream* in = nullptr;
  char* target = nullptr;
  size_t targetlen = 0;  // strlen(target), for the lookup by name
  bool used() const { return out || in; }
};
extern StreamSlot streamtab[STREAM_SLOTS];

// Output stream of a print/printf redirection (standard output for none).
std::FILE* openoutput(Node* redirection);
// Input stream of a getline redirection (the main input for none);
// nullptr when it cannot be opened or no input is left.
InStream* openinput(Node* redirection);

// The target text of the redirection that opened an input stream, or
// nullptr when no slot holds it.
const char* streamname(const InStream* in);

void execprint(Node* node);
void execprintf(Node* node);
void closestream(int slot);
// fflush(name): writes what every open output stream of that name holds;
// the process's standard output and error by their names when no slot
// holds them. 0, or -1 when none is open or writing fails.
int flushbyname(const char* name);
// close(name): 0 when a slot was closed, 1 when none matched.
int closebyname(const char* name);
// End of run: close every slot in order, then synchronise standard input.
void closeall();

// Chooses standard output buffering (block-buffered unless a terminal).
void streaminit();
// Writes buffered standard output.
void flushstdout();

}  // namespace vane
