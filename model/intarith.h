// Checked 32-bit integer arithmetic: the one place where an integer result
// is tested for overflow. Each operation gives false when the exact result
// does not fit in 32 bits; the caller then computes it as a real.
#pragma once
#include <cstdint>

#include "model/nodetype.h"

namespace vane {

inline bool intadd(int32_t a, int32_t b, int32_t* out) { return !__builtin_add_overflow(a, b, out); }
inline bool intsub(int32_t a, int32_t b, int32_t* out) { return !__builtin_sub_overflow(a, b, out); }
inline bool intmul(int32_t a, int32_t b, int32_t* out) { return !__builtin_mul_overflow(a, b, out); }

// The operation named by an arithmetic node type: ADD, SUB or MUL.
inline bool intapply(uint16_t op, int32_t a, int32_t b, int32_t* out) {
  if (op == ADD) return intadd(a, b, out);
  if (op == SUB) return intsub(a, b, out);
  return intmul(a, b, out);
}

}  // namespace vane
