// Value conversions between strings, 32-bit integers and reals, the string
// scanners behind them, and convbuf, the shared buffer that receives every
// number-to-string conversion. Nothing here evaluates: the conversions of
// expressions (exprint, exprstring, ...) are eval/operand.h's.
#pragma once
#include <cstddef>
#include <cstdint>

#include "model/node.h"

namespace vane {

// convbuf receives the text of the latest number-to-string conversion; the
// next conversion overwrites it, so a consumer needing two texts at once
// copies the first (inconvbuf tells whether a text lives there).
bool inconvbuf(const char* p);

// A node read through its flags as it is: neither an expression to
// evaluate nor a parameter to follow.
inline bool plainvalue(const Node* n) { return n && !(n->flags & F_EXPR) && n->type != PARAM; }

// Conversions of a value (a constant, a variable, an element, a
// temporary: never an expression or a parameter). A number's text goes to
// convbuf.
int32_t valueint(const Node* v);
double valuereal(const Node* v);
const char* valuestring(const Node* v, size_t* len);
// The integer part of a value: true with *whole set when it fits in 32
// bits (as valueint gives it), false with *real set to the truncated value
// (or an infinity, or NaN) when it does not.
bool valueintegral(const Node* v, int32_t* whole, double* real);
// A real as a 32-bit integer: truncated toward zero, saturated to the
// integer range (NaN gives 0). No value wraps around.
int32_t realtoint(double v);

int32_t strtoint(const char* s);
double strtoreal(const char* s);
// Decimal text of an integer into buf (at least 12 bytes); returns length.
size_t inttext(int32_t v, char* buf);
// A real formatted with CONVFMT into convbuf; returns convbuf.
const char* realtext(double v, size_t* len);

}  // namespace vane
