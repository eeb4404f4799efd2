// The evaluator: exprreduce and its operations (exprcond, exprarith,
// exprcompare, exprconcat, array access), the statement runner (pact,
// execlist) and user-function calls (callfunc).
#pragma once
#include <cstddef>
#include <cstdint>

#include <cstring>

#include "model/convert.h"
#include "model/node.h"
#include "runtime/diag.h"

// The condition helpers are forced inline into the statement loops of
// optimised builds. Unoptimised builds keep them out of line:
// there every inlined local widens the statement loop's frame, which deep
// recursion multiplies.
#if defined(__OPTIMIZE__)
#define VANE_FORCE_INLINE __attribute__((always_inline)) inline
#else
#define VANE_FORCE_INLINE inline
#endif

namespace vane {

namespace rx {
struct RegexProgram;
}

// Evaluates an expression node to the node holding its value. Constants
// and variables are their own value and a parameter its binding; everything
// else goes through exprreducenode.
Node* exprreducenode(Node* n);
inline Node* exprreduce(Node* n) {
  if (n) {
    if (n->type == CONSTANT || n->type == VARIABLE) return n;
    if (n->type == PARAM && n->link) return n->link;
  }
  return exprreducenode(n);
}
int exprcondnode(Node* n);
// The value of a plain operand: a variable or constant itself, or the
// scalar a parameter is bound to; nullptr for anything else.
VANE_FORCE_INLINE const Node* plainoperand(const Node* n) {
  if (n && n->type == PARAM) {
    n = n->link;
    if (!n || n->type != VARIABLE) return nullptr;
  }
  return n && !(n->flags & F_EXPR) ? n : nullptr;
}
// A comparison of two plain operands (variables, constants or parameters
// bound to scalars) whose kind is settled by their flags alone: two
// integers, or two texts at least one of which is not numeric. Conditions
// in loops and functions are mostly of this form. Returns -1 when the
// general path must decide.
// Whether comparison operator op (EQ to LT) holds for sign -1, 0 or 1: bit
// sign + 1 of each operator's mask (EQ 010, NE 101, GE 110, LE 011, GT 100,
// LT 001).
inline int comparisonholds(uint16_t op, int sign) {
  static constexpr uint8_t holds[6] = {2, 5, 6, 3, 4, 1};
  return (holds[op - EQ] >> (sign + 1)) & 1;
}

VANE_FORCE_INLINE int plaincompare(const Node* n) {
  const Node* l = plainoperand(n->left);
  const Node* r = plainoperand(n->right);
  if (!l || !r) return -1;
  int sign;
  if ((l->flags & r->flags & F_INT) && !((l->flags | r->flags) & F_REALKIND)) {
    sign = l->value.ival < r->value.ival ? -1 : (l->value.ival > r->value.ival ? 1 : 0);
  } else if ((l->flags & r->flags & F_STR) && (!(l->flags & F_NUMERIC) || !(r->flags & F_NUMERIC))) {
    const char* ls = l->value.s.str;
    const char* rs = r->value.s.str;
    int first = static_cast<unsigned char>(*ls) - static_cast<unsigned char>(*rs);
    sign = (first || !*ls) ? first : std::strcmp(ls + 1, rs + 1);
  } else {
    return -1;
  }
  return comparisonholds(n->type, (sign > 0) - (sign < 0));
}

inline bool iscomparison(const Node* n) { return n && static_cast<uint16_t>(n->type - EQ) <= LT - EQ; }

// The truth of a condition (if, while, for, patterns, && || !). A
// comparison of plain operands, or two joined by &&, is decided here;
// comparisons read values only, so the general path may run them again.
VANE_FORCE_INLINE int exprcond(Node* n) {
  if (n && templistempty()) {
    if (iscomparison(n)) {
      int yes = plaincompare(n);
      if (yes >= 0) return yes;
    } else if (n->type == AND && iscomparison(n->left) && iscomparison(n->right)) {
      int a = plaincompare(n->left);
      int b = a > 0 ? plaincompare(n->right) : a;
      if (b >= 0) {
        curnode = n;
        return b;
      }
    }
  }
  return exprcondnode(n);
}
// Statement shapes found at load time (prepare.cpp). An `if` whose
// condition compares a variable with a one-character text that is not
// numeric, `var == "c"` or `var != "c"`, keeps the variable in its link and
// the operator and character in its depth (operator << 8 | character).
// An assignment `var = substr($0, m, 1)` with constants 0 and 1 keeps m in
// its link, the FIELD node in its chainprev and SHAPE_SUBSTR_CHAR << 8 in
// its depth.
// An assignment `var = var + k` or `var = var - k` with an integer
// constant k keeps k in its link and SHAPE_INT_ADD or SHAPE_INT_SUB << 8 in
// its depth.
constexpr uint16_t SHAPE_CHAR_EQ = 1;
constexpr uint16_t SHAPE_CHAR_NE = 2;
constexpr uint16_t SHAPE_SUBSTR_CHAR = 3;
constexpr uint16_t SHAPE_INT_ADD = 4;
constexpr uint16_t SHAPE_INT_SUB = 5;
void preparetree(Node* root);
// The truth of such an `if`'s condition when the variable holds a plain
// text (then the comparison is one of texts, as exprcond would find), or
// -1 for the general path.
VANE_FORCE_INLINE int charcond(const Node* s) {
  const Node* v = s->link;
  if ((v->flags & (F_STR | F_EXPR)) != F_STR || !templistempty()) return -1;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(v->value.s.str);
  const bool equal = p[0] == (s->depth & 0xff) && p[1] == 0;
  return (s->depth >> 8) == SHAPE_CHAR_EQ ? equal : !equal;
}

// Runs such a `var = var ± k` when the variable holds a plain integer and
// the result fits in 32 bits; false for the general path (which turns an
// overflowing result into a real).
VANE_FORCE_INLINE bool intstep(Node* s) {
  Node* v = s->left;
  if (v->type != VARIABLE || (v->flags & (F_INT | F_REALKIND | F_EXPR | F_SPECIAL | F_OWNED)) != F_INT)
    return false;
  const int64_t k = s->link->value.ival;
  const int64_t r = v->value.ival + ((s->depth >> 8) == SHAPE_INT_ADD ? k : -k);
  if (r < INT32_MIN || r > INT32_MAX) return false;
  v->value.ival = static_cast<int32_t>(r);
  v->flags = static_cast<uint16_t>((v->flags & F_KEEP) | F_INT | F_NUMINT);
  return true;
}

// A call of a built-in function: its argument count checked against the
// table, then its handler run.
Node* callbuiltin(Node* call);

void pact(Node* rules);
uint16_t execlist(Node* list);
Node* callfunc(Node* call);

// Walk of a right-nested LIST chain: yields the next item, advances `list`.
inline Node* listnext(Node*& list) {
  if (!list) return nullptr;
  if (list->type == LIST) {
    Node* item = list->left;
    list = list->right;
    return item;
  }
  Node* item = list;
  list = nullptr;
  return item;
}

// Element key of subscript `sub` in the array called `name` at `depth`.
// The key is written into `key` (which owns any heap storage it needed).
struct ArrayKey {
  char small[50];
  char* heap = nullptr;
  size_t len = 0;
  const char* text() const { return heap ? heap : small; }
  ~ArrayKey();
};
void arraykey(Node* sub, const char* name, uint16_t depth, ArrayKey& key);
void toarray(Node* a);

// Regex nodes: compile a pattern text (fatal "/%s/: %s" when it does not
// compile) and obtain the program of a pattern operand.
Node* regexnode(const char* text);
rx::RegexProgram* regexof(Node* operand);

extern uint16_t pendingcode;
extern uint16_t calldepth;
extern Node* retvalue;

// Active for-in loops over arrays: the saved next element of each.
constexpr int FORIN_LIMIT = 10;
extern Node* forinstack[FORIN_LIMIT];
extern int forintop;

}  // namespace vane
