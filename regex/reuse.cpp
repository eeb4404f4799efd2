// Released programs kept for reuse. A pattern held in a variable is
// compiled at every evaluation and released soon after; the same text then
// comes back again and again. rxrelease hands the compiled states to a
// list here, and rxcompile of the same pattern with the same options
// takes them back instead of parsing anew. A kept program belongs to the
// list alone (no sharing): its sets' use counts are lowered while it is
// kept, as a release does, and raised again when it is reused.
#include <cstdlib>
#include <cstring>

#include "regex/regex.h"
#include "regex/states.h"

namespace vane::rx {

namespace {

// Temporaries (and with them dynamic patterns) are released in batches of
// a few dozen, so the list holds a batch's worth. When it is full a new
// program takes the place of one chosen in turn, whose states are freed.
constexpr int kKept = 64;
RegexProgram kept[kKept];
int nkept = 0;
int victim = 0;

}  // namespace

bool rxkeep(const RegexProgram* prog) {
  if (prog->entry == nullptr || prog->source == nullptr || prog->blocks == nullptr) return false;
  rxcountuses(*prog, -1);
  if (nkept == kKept) {
    RegexProgram& old = kept[victim];
    rxfreestates(old, false);
    std::free(old.source);
    old = *prog;
    victim = (victim + 1) % kKept;
    return true;
  }
  kept[nkept++] = *prog;
  return true;
}

// The newest entries are looked at first: a loop's pattern was usually
// kept a moment ago.
bool rxreuse(RegexProgram* prog, const char* pattern, uint16_t options) {
  const uint16_t wanted = static_cast<uint16_t>(options & ~RX_LITERAL);
  for (int i = nkept - 1; i >= 0; --i) {
    const RegexProgram& k = kept[i];
    if (static_cast<uint16_t>(k.options & ~RX_LITERAL) != wanted || std::strcmp(k.source, pattern) != 0)
      continue;
    *prog = k;
    kept[i] = kept[--nkept];
    rxcountuses(*prog, +1);
    prog->status = RX_OK;
    return true;
  }
  return false;
}

}  // namespace vane::rx
