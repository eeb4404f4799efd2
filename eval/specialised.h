// The specialised operations: one function per operation kind of
// model/opkind.h, each run in place of its node's general operation. A
// function checks the values it relies on and, when they do not allow it,
// says so (-1, false or nullptr); its caller then runs the general
// operation of the node's type, as it would for OP_GENERAL. The kinds are
// chosen at load time by preparetree, which the build option
// VANE_SPECIALISE=OFF (or preparetree's second argument) turns off.
#pragma once
#include <cstdint>

#include "eval/compare.h"
#include "io/record.h"
#include "model/convert.h"
#include "model/diag.h"
#include "model/intarith.h"
#include "model/node.h"

namespace vane {

// Chooses the operation kind of every interior node under root; with
// specialise false every node stays OP_GENERAL.
void preparetree(Node* root, bool specialise);
// Whether the loader gives the program it loads specialised kinds: true
// unless the runtime was built with every specialised operation off.
extern bool specialiseops;

// The value of a plain operand: a variable or constant itself, or the
// scalar a parameter is bound to; nullptr for anything else.
VANE_FORCE_INLINE Node* plainoperand(Node* n) {
  if (n && n->type == PARAM) {
    n = n->link;
    if (!n || n->type != VARIABLE) return nullptr;
  }
  return n && !(n->flags & F_EXPR) ? n : nullptr;
}

// OP_COMPARE_PLAIN: whether the comparison holds, -1 when an operand is
// not a plain value after all (a parameter bound to an array).
VANE_FORCE_INLINE int compareplain(const Node* n) {
  Node* l = plainoperand(n->left);
  Node* r = plainoperand(n->right);
  if (!l || !r) return -1;
  return comparisonholds(n->type, comparesign(l, r));
}

// OP_AND_PLAIN_COMPARES: both comparisons read values only, so the general
// path may run them again after a -1.
VANE_FORCE_INLINE int andplaincompares(Node* n) {
  const int a = compareplain(n->left);
  if (a <= 0) return a;
  return compareplain(n->right);
}

// The specialised truth of a condition, or -1.
VANE_FORCE_INLINE int condspecialised(Node* n) {
  switch (n->op) {
    case OP_COMPARE_PLAIN: return compareplain(n);
    case OP_AND_PLAIN_COMPARES: return andplaincompares(n);
    default: return -1;
  }
}

// OP_IF_VAR_IS_CHAR and OP_IF_VAR_ISNT_CHAR: the truth of the `if`'s
// condition when the variable holds a plain text (then the comparison is
// one of texts, as the general one would find), or -1.
VANE_FORCE_INLINE int ifvarchar(const Node* s) {
  const Node* v = s->opfirst;
  if ((v->flags & (F_STR | F_EXPR)) != F_STR) return -1;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(v->value.s.str);
  const bool equal = p[0] == s->opbyte && p[1] == 0;
  return s->op == OP_IF_VAR_IS_CHAR ? equal : !equal;
}

// An integer variable that can be updated in place: a plain variable (not
// special, not an element) holding an integer and no text.
VANE_FORCE_INLINE bool intvariable(const Node* v) {
  return v->type == VARIABLE && (v->flags & (F_INT | F_REALKIND | F_EXPR | F_SPECIAL | F_OWNED | F_ELEMENT)) == F_INT;
}
// Stores an integer into a variable or element that holds no owned text:
// what assigning an integer temporary does, without the temporary.
VANE_FORCE_INLINE Node* storeint(Node* v, int32_t r) {
  v->value.ival = r;
  v->flags = static_cast<uint16_t>((v->flags & F_KEEP) | F_INT | F_NUMINT);
  return v;
}

// OP_ASSIGN_INT_ADD and OP_ASSIGN_INT_SUB: var = var ± k in place when the
// variable holds an integer and the result fits; false otherwise.
VANE_FORCE_INLINE bool assignintstep(Node* s) {
  Node* v = s->left;
  if (!intvariable(v)) return false;
  const int32_t k = s->opfirst->value.ival;
  int32_t r;
  if (!(s->op == OP_ASSIGN_INT_ADD ? intadd(v->value.ival, k, &r) : intsub(v->value.ival, k, &r))) return false;
  storeint(v, r);
  return true;
}

// OP_FIELD_TEXT: the text of $k for a k holding an integer, without the
// general evaluation; nullptr otherwise.
const char* fieldtextbyplainindex(Node* n, size_t* len);

// OP_ASSIGN_RECORD_CHAR: var = substr($0, m, 1) for a plain integer m
// inside the record (a record walked byte by byte): the byte goes straight
// into the variable's own buffer when it has one.
VANE_FORCE_INLINE bool assignrecordchar(Node* s) {
  Node* v = s->left;
  const Node* pos = s->opfirst;
  if ((v->flags & (F_STR | F_OWNED | F_SPECIAL)) != (F_STR | F_OWNED) || v->value.s.str == nullstr ||
      v->textlen == 0)
    return false;  // no room for one byte and its NUL, or a special variable
  if ((pos->type != CONSTANT && pos->type != VARIABLE) || (pos->flags & (F_EXPR | F_INT)) != F_INT) return false;
  const int32_t at = pos->value.ival;
  if (at < 1 || static_cast<size_t>(at) > recordtextlen()) return false;
  curnode = s->opsecond;  // as the general call leaves it
  char* buf = v->value.s.str;
  buf[0] = recbuf[at - 1];
  buf[1] = 0;
  v->textlen = 1;
  v->flags = static_cast<uint16_t>((v->flags & F_KEEP) | F_STR | F_OWNED);
  return true;
}

// The other assignment kinds; true when the assignment was made.
bool assignotherkind(Node* s);

// The assignment kinds (OP_ASSIGN_*): true when the assignment was made.
// The two that walk records byte by byte are run inline.
VANE_FORCE_INLINE bool assignspecialised(Node* s) {
  switch (s->op) {
    case OP_ASSIGN_RECORD_CHAR: return assignrecordchar(s);
    case OP_ASSIGN_INT_ADD:
    case OP_ASSIGN_INT_SUB: return assignintstep(s);
    default: return assignotherkind(s);
  }
}
// The expression kinds: the value, or nullptr for the general operation.
Node* exprspecialised(Node* n);

}  // namespace vane
