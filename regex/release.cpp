// Release of a compiled program: its states are kept for reuse by a later
// compile of the same pattern (reuse.cpp) or freed.
#include <cstdlib>

#include "regex/regex.h"
#include "regex/states.h"

namespace vane::rx {

namespace {

bool namesSet(const RegexState& s) {
  return s.kind == K_CHARSET || s.kind == K_NOTCHARSET || s.kind == K_NOTCHARSETNL ||
         s.kind == K_SEARCH;  // a Search may hold a start-character filter
}

}  // namespace

void rxcountuses(StateBlock* blocks, int delta) {
  for (StateBlock* b = blocks; b != nullptr; b = b->link)
    for (RegexState& s : b->states) {
      if (!namesSet(s) || s.op.set == nullptr) continue;
      if (delta > 0)
        ++s.op.set->uses;
      else if (s.op.set->uses > 0)
        --s.op.set->uses;
    }
}

void rxfreestates(StateBlock* blocks, bool lowerUses) {
  if (lowerUses) rxcountuses(blocks, -1);
  StateBlock* b = blocks;
  while (b != nullptr) {
    for (RegexState& s : b->states) {
      if (s.kind == K_STRING) {
        std::free(s.op.text);
        s.op.text = nullptr;
      }
    }
    StateBlock* nextblock = b->link;
    delete b;
    b = nextblock;
  }
}

void rxrelease(RegexProgram* prog) {
  if (prog == nullptr) return;
  if (!rxkeep(prog)) {
    rxfreestates(prog->blocks, true);
    std::free(prog->source);
  }
  prog->blocks = nullptr;
  prog->source = nullptr;
  // Not required, but a released program must not be run:
  // without an entry rxmatch answers 16 instead of touching freed states.
  prog->entry = nullptr;
  prog->literal = nullptr;
  prog->shape = RX_SHAPE_GENERAL;
  prog->branches = 0;
  prog->backref = 0;
  prog->options = static_cast<uint16_t>(prog->options & ~RX_LITERAL);
}

}  // namespace vane::rx
