// The specialised operations that are not small enough to live inline in
// eval/specialised.h: the assignment kinds and the expression kinds. Each
// case checks what it relies on and otherwise returns false or nullptr,
// so that its caller runs the general operation of the node's type.
#include "eval/specialised.h"

#include <malloc.h>

#include <cstring>
#include <string>

#include "eval/assign.h"
#include "eval/eval.h"
#include "eval/run.h"
#include "io/field.h"
#include "io/record.h"
#include "model/diag.h"
#include "model/symtab.h"

namespace vane {

namespace {

// OP_ASSIGN_PLAIN_SUM: var = a + b or a - b with plain integer operands
// (counters in loops): the sum goes straight into the variable.
bool assignplainsum(Node* s) {
  Node* v = s->left;
  if (v->flags & F_SPECIAL) return false;
  const Node* e = s->right;
  const Node* a = plainoperand(e->left);
  const Node* b = plainoperand(e->right);
  if (!a || !b || !(a->flags & b->flags & F_INT) || ((a->flags | b->flags) & F_REALKIND)) return false;
  int32_t r;
  if (!(e->type == ADD ? intadd(a->value.ival, b->value.ival, &r) : intsub(a->value.ival, b->value.ival, &r)))
    return false;
  if ((v->flags & (F_STR | F_OWNED)) == (F_STR | F_OWNED) && v->value.s.str != nullstr) strfree(v->value.s.str);
  storeint(v, r);
  return true;
}

// Appends len bytes at p to v's own text, growing its buffer
// geometrically; false when v holds no text buffer of its own or the
// result would be too long (the general operation reports that).
bool appendtext(Node* v, const char* p, size_t n) {
  if ((v->flags & (F_SPECIAL | F_STR | F_OWNED)) != (F_STR | F_OWNED) || v->value.s.str == nullstr) return false;
  char* buf = v->value.s.str;
  const size_t len = v->textlen;
  const size_t total = len + n;
  if (total > 0xffff) return false;
  if (malloc_usable_size(buf) <= total) {
    const size_t cap = total + 1 > 2 * len ? total + 1 : 2 * len;
    buf = static_cast<char*>(strrealloc(buf, cap));
    v->value.s.str = buf;
  }
  std::memcpy(buf + len, p, n);
  buf[total] = 0;
  v->textlen = static_cast<uint16_t>(total);
  v->flags = static_cast<uint16_t>((v->flags & F_KEEP) | F_STR | F_OWNED);
  return true;
}

// OP_ASSIGN_APPEND: var = var x with a plain x (a text built up piece by
// piece): x is appended in the variable's own buffer, which grows
// geometrically, instead of joining the texts in a temporary and copying
// the result back.
bool assignappend(Node* s) {
  Node* v = s->left;
  Node* x = plainoperand(s->right->right);
  if (!x || x == v) return false;
  size_t xlen;
  const char* xs = exprstringlen(x, &xlen);
  return appendtext(v, xs, xlen);
}

// OP_ASSIGN_APPEND_EXPR: var = var e. The concatenation evaluates its right
// operand first; its text is then appended in the variable's buffer, or,
// when the variable holds no text of its own, joined with the variable's
// text as the concatenation would join them. Always completes: e must not
// run twice.
Node* assignappendexpr(Node* s) {
  Node* v = s->left;
  ++holdcount;  // the right text may be a temporary
  Node* r = exprreduce(s->right->right);
  size_t rlen;
  const char* rs = exprstringlen(r, &rlen);
  // The right text is kept apart when it lives where the variable's
  // conversion or growth could overwrite or move it.
  std::string kept;
  const char* own = (v->flags & F_STR) ? v->value.s.str : nullptr;
  if (inconvbuf(rs) || (own && rs >= own && rs <= own + v->textlen)) {
    kept.assign(rs, rlen);
    rs = kept.data();
  }
  if (!appendtext(v, rs, rlen)) {
    curnode = s->right;
    size_t llen;
    const char* ls = exprstringlen(v, &llen);
    Node* joined = tempspace(llen + rlen);
    std::memcpy(joined->value.s.str, ls, llen);
    std::memcpy(joined->value.s.str + llen, rs, rlen);
    joined->value.s.str[llen + rlen] = 0;
    joined->textlen = static_cast<uint16_t>(llen + rlen);
    curnode = s;
    setvalue(v, joined);
  }
  --holdcount;
  return v;
}

// An integer element or variable stepped by one in place: false when it
// holds anything but an integer or the step overflows.
bool stepint(Node* t, bool up) {
  if (t->type != VARIABLE || (t->flags & (F_INT | F_REALKIND | F_EXPR | F_SPECIAL | F_OWNED)) != F_INT)
    return false;
  int32_t r;
  if (!(up ? intadd(t->value.ival, 1, &r) : intsub(t->value.ival, 1, &r))) return false;
  t->value.ival = r;
  t->flags = static_cast<uint16_t>((t->flags & F_KEEP) | F_INT | F_NUMINT);
  return true;
}

inline bool isincrement(const Node* n) { return n->type == POSTINC || n->type == PREINC; }
inline bool ispostfix(const Node* n) { return n->type == POSTINC || n->type == POSTDEC; }

// OP_INCDEC_VAR and OP_INCDEC_ELEMENT.
Node* incdecinplace(Node* n, Node* t) {
  const int32_t old = t->value.ival;
  if (!stepint(t, isincrement(n))) return nullptr;
  return ispostfix(n) ? intnode(old) : t;
}

// OP_COMPOUND_VAR_PLAIN: var op= x with x a plain integer, op +, - or *.
Node* compoundvarplain(Node* n) {
  Node* t = n->left;
  const Node* x = plainoperand(n->right);
  if (!intvariable(t) || !x || (x->flags & (F_INT | F_REALKIND)) != F_INT) return nullptr;
  int32_t r;
  if (!intapply(arithmeticof(n->type), t->value.ival, x->value.ival, &r)) return nullptr;
  return storeint(t, r);
}

}  // namespace

const char* fieldtextbyplainindex(Node* n, size_t* len) {
  const Node* index = n->left;
  if (!plainvalue(index) || !(index->flags & F_INT)) return nullptr;
  curnode = n;
  const int32_t k = index->value.ival;
  if (k > 0) return fieldtext(k, len);
  Node* f = getfield(k);
  *len = f->textlen;
  return f->value.s.str;
}

bool assignotherkind(Node* s) {
  switch (s->op) {
    case OP_ASSIGN_PLAIN_SUM: return assignplainsum(s);
    case OP_ASSIGN_APPEND: return assignappend(s);
    case OP_ASSIGN_APPEND_EXPR: return assignappendexpr(s) != nullptr;
    default: return false;
  }
}

Node* exprspecialised(Node* n) {
  switch (n->op) {
    case OP_ASSIGN_RECORD_CHAR:
    case OP_ASSIGN_INT_ADD:
    case OP_ASSIGN_INT_SUB:
    case OP_ASSIGN_PLAIN_SUM:
    case OP_ASSIGN_APPEND:
    case OP_ASSIGN_APPEND_EXPR:
      return assignspecialised(n) ? n->left : nullptr;
    case OP_COMPARE_PLAIN:
    case OP_AND_PLAIN_COMPARES: {
      const int yes = condspecialised(n);
      return yes < 0 ? nullptr : (yes ? truenode : falsenode);
    }
    case OP_INCDEC_VAR:
      return incdecinplace(n, n->left);
    case OP_INCDEC_ELEMENT: {
      // The element is found once; the general step then works on it.
      Node* e = exprreduce(n->left);
      if (Node* r = incdecinplace(n, e)) return r;
      return incdecof(n, e);
    }
    case OP_COMPOUND_VAR_PLAIN:
      return compoundvarplain(n);
    case OP_COMPOUND_VAR_EXPR:
      return compoundvarexpr(n);
    default:
      return nullptr;
  }
}

}  // namespace vane
