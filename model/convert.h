// Value conversions between strings, 32-bit integers and reals: exprint,
// exprreal, exprstring, the string scanners behind them, and convbuf, the
// shared buffer that receives every number-to-string conversion.
#pragma once
#include <cstddef>
#include <cstdint>

#include "model/node.h"

namespace vane {

// convbuf receives the text of the latest number-to-string conversion; the
// next conversion overwrites it, so a consumer needing two texts at once
// copies the first (inconvbuf tells whether a text lives there).
bool inconvbuf(const char* p);

int32_t exprintnode(Node* n);
const char* exprstringnode(Node* n, size_t* len);

// A node read through its flags as it is: neither an expression to
// evaluate nor a parameter to follow.
inline bool plainvalue(const Node* n) { return n && !(n->flags & F_EXPR) && n->type != PARAM; }

inline int32_t exprint(Node* n) {
  if (plainvalue(n) && (n->flags & F_INT)) return n->value.ival;
  return exprintnode(n);
}
double exprreal(Node* n);
// A real as a 32-bit integer: truncated toward zero, saturated to the
// integer range (NaN gives 0). No value wraps around.
int32_t realtoint(double v);
// The integer part of a value: true with *whole set when it fits in 32
// bits (as exprint gives it), false with *real set to the truncated value
// (or an infinity, or NaN) when it does not.
bool exprintegral(Node* n, int32_t* whole, double* real);
// exprstring plus the text's length (stored length for strings).
inline const char* exprstringlen(Node* n, size_t* len) {
  if (plainvalue(n) && (n->flags & F_STR)) {
    *len = n->value.s.len;
    return n->value.s.str;
  }
  return exprstringnode(n, len);
}
inline const char* exprstring(Node* n) {
  size_t len;
  return exprstringlen(n, &len);
}

// Resolves an operand: evaluates F_EXPR nodes, follows PARAM bindings.
// `who` names the conversion for the internal error message.
Node* resolveoperand(Node* n, const char* who);

int32_t strtoint(const char* s);
double strtoreal(const char* s);
// Decimal text of an integer into buf (at least 12 bytes); returns length.
size_t inttext(int32_t v, char* buf);
// A real formatted with CONVFMT into convbuf; returns convbuf.
const char* realtext(double v, size_t* len);

}  // namespace vane
