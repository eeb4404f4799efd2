// The comparison kernel: the one routine that orders two values, used by
// every comparison operator, every specialised comparison and the
// conditions of statements. Two values compare as numbers when both are
// numeric (as integers when neither is real), otherwise as texts, byte
// by byte as unsigned bytes.
#pragma once
#include <cstdint>
#include <cstring>

#include "model/node.h"

// The condition helpers are forced inline into the statement loops of
// optimised builds. Unoptimised builds keep them out of line: there every
// inlined local widens the statement loop's frame, which deep recursion
// multiplies.
#if defined(__OPTIMIZE__)
#define VANE_FORCE_INLINE __attribute__((always_inline)) inline
#else
#define VANE_FORCE_INLINE inline
#endif

namespace vane {

// Whether comparison operator op (EQ to LT) holds for sign -1, 0 or 1: bit
// sign + 1 of each operator's mask (EQ 010, NE 101, GE 110, LE 011, GT 100,
// LT 001).
inline int comparisonholds(uint16_t op, int sign) {
  static constexpr uint8_t holds[6] = {2, 5, 6, 3, 4, 1};
  return (holds[op - EQ] >> (sign + 1)) & 1;
}

inline bool iscomparison(const Node* n) { return n && static_cast<uint16_t>(n->type - EQ) <= LT - EQ; }

// Order of two texts as unsigned bytes; most are decided by the first byte.
VANE_FORCE_INLINE int textsign(const char* ls, const char* rs) {
  const int first = static_cast<unsigned char>(*ls) - static_cast<unsigned char>(*rs);
  const int sign = (first || !*ls) ? first : std::strcmp(ls + 1, rs + 1);
  return (sign > 0) - (sign < 0);
}

// The sign (-1, 0, 1) of l compared with r, both values (no expressions,
// no parameters). Values whose comparison needs a conversion (a number
// against a text, a numeric text as a number) go to comparesignconverted.
int comparesignconverted(Node* l, Node* r);
VANE_FORCE_INLINE int comparesign(Node* l, Node* r) {
  const uint16_t lf = l->flags, rf = r->flags;
  if ((lf & rf & F_INT) && !((lf | rf) & F_REALKIND)) {
    const int32_t a = l->value.ival, b = r->value.ival;
    return (a > b) - (a < b);
  }
  if ((lf & rf & F_STR) && (!(lf & F_NUMERIC) || !(rf & F_NUMERIC)))
    return textsign(l->value.s.str, r->value.s.str);
  return comparesignconverted(l, r);
}

}  // namespace vane
