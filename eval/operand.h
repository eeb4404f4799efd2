// Operands: an expression or parameter resolved to its value (evaluating
// it when needed) and converted: exprint, exprreal, exprstring and their
// relatives. The conversions of values themselves are model/convert.h's.
#pragma once
#include <cstddef>
#include <cstdint>

#include "model/convert.h"
#include "model/node.h"

namespace vane {

// Resolves an operand: evaluates F_EXPR nodes, follows PARAM bindings.
// `who` names the conversion for the internal error message.
Node* resolveoperand(Node* n, const char* who);

int32_t exprintnode(Node* n);
const char* exprstringnode(Node* n, size_t* len);

inline int32_t exprint(Node* n) {
  if (plainvalue(n) && (n->flags & F_INT)) return n->value.ival;
  return exprintnode(n);
}
inline double exprreal(Node* n) { return valuereal(resolveoperand(n, "exprreal")); }
// The integer part of an operand (see valueintegral).
inline bool exprintegral(Node* n, int32_t* whole, double* real) {
  return valueintegral(resolveoperand(n, "exprint"), whole, real);
}
// exprstring plus the text's length (stored length for strings).
inline const char* exprstringlen(Node* n, size_t* len) {
  if (plainvalue(n) && (n->flags & F_STR)) {
    *len = n->textlen;
    return n->value.s.str;
  }
  return exprstringnode(n, len);
}
inline const char* exprstring(Node* n) {
  size_t len;
  return exprstringlen(n, &len);
}

}  // namespace vane
