// Vocabulary of the image byte format: which tree bytes are leaves, which
// records carry initial values, and the built-in function index table.
#include "tools/image/image.h"

#include <cstring>

namespace vane::img {

LeafKind leafkind(uint8_t byte) {
  switch (typecode(byte)) {
    case REGEX:
      return LeafKind::Regex;
    case PARAM:
    case ARRAY:
    case USERFUNC:
    case CONSTANT:
    case VARIABLE:
      return LeafKind::Pool;
    case BUILTIN:
      return LeafKind::Builtin;
    default:
      return LeafKind::Interior;
  }
}

bool takesinit(const Literal& lit) {
  if (typecode(lit.type) != VARIABLE) return false;
  // The loader looks the name up as a NUL-terminated text.
  return std::strcmp(lit.text.c_str(), "ARGC") != 0;
}

size_t userfunccount(const Image& image) {
  size_t n = 0;
  for (const Literal& lit : image.pool)
    if (typecode(lit.type) == USERFUNC) ++n;
  return n;
}

// Built-in functions in the order of their image indices.
#define VANE_BUILTIN_NAME(name, handler, lo, hi, changes) #name,
static const char* const builtinnames[] = {VANE_BUILTIN_FUNCTIONS(VANE_BUILTIN_NAME)};
#undef VANE_BUILTIN_NAME
static_assert(sizeof builtinnames / sizeof builtinnames[0] == LAST_BUILTIN_INDEX - FIRST_BUILTIN_INDEX + 1);

const char* builtinname(int index) {
  if (index < FIRST_BUILTIN_INDEX || index > LAST_BUILTIN_INDEX) return nullptr;
  return builtinnames[index - FIRST_BUILTIN_INDEX];
}

int builtinindex(std::string_view name) {
  for (int i = FIRST_BUILTIN_INDEX; i <= LAST_BUILTIN_INDEX; ++i)
    if (name == builtinnames[i - FIRST_BUILTIN_INDEX]) return i;
  return 0;
}

}  // namespace vane::img
