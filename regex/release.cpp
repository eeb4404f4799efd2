// Release of a compiled program.
#include <cstdlib>

#include "regex/regex.h"
#include "regex/states.h"

namespace vane::rx {

void rxrelease(RegexProgram* prog) {
  if (prog == nullptr) return;
  StateBlock* b = prog->blocks;
  while (b != nullptr) {
    for (RegexState& s : b->states) {
      if (s.kind == K_STRING) {
        std::free(s.op.text);
        s.op.text = nullptr;
      } else if (s.kind == K_CHARSET || s.kind == K_NOTCHARSET || s.kind == K_NOTCHARSETNL ||
                 s.kind == K_SEARCH) {  // a Search may hold a start-character filter
        if (s.op.set != nullptr && s.op.set->uses > 0) --s.op.set->uses;
      }
    }
    StateBlock* nextblock = b->link;
    delete b;
    b = nextblock;
  }
  prog->blocks = nullptr;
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
