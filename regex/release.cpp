// Release of a compiled program: its states are kept for reuse by a later
// compile of the same pattern (reuse.cpp) or freed.
#include <cstdlib>

#include "regex/regex.h"
#include "regex/states.h"

namespace vane::rx {

namespace {

// The kinds whose operand names a set (a Search may hold a
// start-character filter, or none).
constexpr struct NamesSet {
  bool kind[K_KINDCOUNT] = {};
  constexpr NamesSet() {
    kind[K_CHARSET] = kind[K_NOTCHARSET] = kind[K_NOTCHARSETNL] = kind[K_SEARCH] = true;
  }
} kNamesSet;

bool namesSet(const RegexState& s) { return s.kind < K_KINDCOUNT && kNamesSet.kind[s.kind]; }

}  // namespace

void rxcountuses(const RegexProgram& prog, int delta) {
  auto count = [delta](SharedCharSet* set) {
    if (delta > 0)
      ++set->uses;
    else if (set->uses > 0)
      --set->uses;
  };
  constexpr unsigned listed = sizeof prog.setlist / sizeof prog.setlist[0];
  if (prog.setrefs <= listed) {
    for (unsigned i = 0; i < prog.setrefs; ++i) count(prog.setlist[i]);
    return;
  }
  for (StateBlock* b = prog.blocks; b != nullptr; b = b->link)
    for (RegexState& s : b->states)
      if (namesSet(s) && s.op.set != nullptr) count(s.op.set);
}

void rxfreestates(const RegexProgram& prog, bool lowerUses) {
  if (lowerUses) rxcountuses(prog, -1);
  StateBlock* b = prog.blocks;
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
    rxfreestates(*prog, true);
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
  prog->setrefs = 0;
  prog->options = static_cast<uint16_t>(prog->options & ~RX_LITERAL);
}

}  // namespace vane::rx
