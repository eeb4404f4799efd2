// The stack guard: compares the address of a local variable with the
// recorded base of the interpreter's stack.
#include "eval/stackguard.h"

#include <sys/resource.h>

#include <cstdint>

namespace vane {

namespace {
uintptr_t stackbase = 0;
size_t stacksize = 0;
size_t reserve = 0;
}  // namespace

void stackguardinit(bool ownthread) {
  char here;
  stackbase = reinterpret_cast<uintptr_t>(&here);
  stacksize = STACK_SIZE - (size_t(64) << 10);
  if (!ownthread) {
    // On the process's main stack the host's limit applies.
    struct rlimit rl;
    stacksize = size_t(8) << 20;
    if (getrlimit(RLIMIT_STACK, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
      stacksize = static_cast<size_t>(rl.rlim_cur);
    stacksize -= stacksize / 8;
  }
  reserve = stacksize / STACK_RESERVE_SHARE;
}

bool stacklow() {
  char here;
  uintptr_t now = reinterpret_cast<uintptr_t>(&here);
  if (!stackbase) return false;
  size_t used = stackbase > now ? stackbase - now : 0;
  return used + reserve > stacksize;
}

}  // namespace vane
