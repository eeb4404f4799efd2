// exprreduce: one case per expression NodeType, and the operations behind
// them: exprcond, exprarith, exprcompare, exprconcat, increments and
// compound assignments. Results are operand nodes, the shared truth
// constants, elements, or temporaries reclaimed in bulk by freetemps.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "builtins/builtins.h"
#include "eval/eval.h"
#include "io/field.h"
#include "io/record.h"
#include "model/convert.h"
#include "model/symtab.h"
#include "regex/regex.h"
#include "runtime/diag.h"
#include "runtime/start.h"

namespace vane {

uint16_t pendingcode = 0;

Node* arrayaccess(Node* n);

namespace {

[[noreturn]] void internalerror(const char* where) {
  fatal("internal execution tree error at \"%s\"", where);
}

[[noreturn]] void divzero() { fatal("division (/ or %%) by zero"); }

inline bool realkind(const Node* v) {
  if (v->flags & F_REALKIND) return true;
  return (v->flags & F_STR) && (classifytext(v->value.s.str) & F_NUMREAL);
}

Node* realop(uint16_t op, double a, double b) {
  switch (op) {
    case ADD: return realnode(a + b);
    case SUB: return realnode(a - b);
    case MUL: return realnode(a * b);
    case DIV:
      if (b == 0.0) divzero();
      return realnode(a / b);
    default:  // MOD: remainder of a quotient truncated toward zero
      if (b == 0.0) divzero();
      return realnode(std::fmod(a, b));
  }
}

Node* intop(uint16_t op, int32_t a, int32_t b) {
  int64_t r;
  switch (op) {
    case ADD: r = int64_t(a) + b; break;
    case SUB: r = int64_t(a) - b; break;
    case MUL: r = int64_t(a) * b; break;
    case DIV: return realop(DIV, a, b);
    default:
      if (b == 0) divzero();
      return intnode(static_cast<int32_t>(int64_t(a) % b));
  }
  if (r < INT32_MIN || r > INT32_MAX) return realop(op, a, b);
  return intnode(static_cast<int32_t>(r));
}

// The operator and operands are taken at entry: a function call inside an
// operand may reuse the shared incnode/opnode for its own operation.
__attribute__((noinline)) Node* exprarith(Node* n) {
  uint16_t op = n->type;
  Node* L = n->left;
  Node* R = n->right;
  if (!L || !R) internalerror("arith");
  Node* l = exprreduce(L);
  if (realkind(l)) {
    double a = exprreal(l);
    return realop(op, a, exprreal(R));
  }
  int32_t a = exprint(l);
  Node* r = exprreduce(R);
  if (realkind(r)) return realop(op, a, exprreal(r));
  return intop(op, a, exprint(r));
}

Node* operand(Node* n) {
  if (!n) internalerror("comparison");
  if (n->flags & F_EXPR) return exprreduce(n);
  if (n->type == PARAM) return resolveoperand(n, "comparison");
  return n;
}

// The comparison n with its left operand already evaluated to l.
Node* comparewith(Node* n, Node* l) {
  uint16_t op = n->type;
  // An element on the left must outlive a deletion by the right operand.
  bool pin = (l->flags & F_ELEMENT) && n->right && (n->right->flags & F_EXPR);
  if (pin) sympin(l);
  ++holdcount;
  Node* r = operand(n->right);
  --holdcount;
  int sign;
  if (!(l->flags & F_NUMERIC) || !(r->flags & F_NUMERIC)) {
    size_t rlen;
    const char* rs = exprstringlen(r, &rlen);
    char small[64];
    char* copy = nullptr;
    if (inconvbuf(rs)) {
      copy = rlen < sizeof small ? small : static_cast<char*>(stralloc(rlen + 1));
      std::memcpy(copy, rs, rlen + 1);
      rs = copy;
    }
    const char* ls = exprstring(l);
    // Most comparisons are decided by the first byte (as unsigned bytes).
    int first = static_cast<unsigned char>(*ls) - static_cast<unsigned char>(*rs);
    sign = (first || !*ls) ? first : std::strcmp(ls + 1, rs + 1);
    if (copy && copy != small) strfree(copy);
  } else if ((l->flags | r->flags) & F_REALKIND) {
    double a = exprreal(l), b = exprreal(r);
    sign = a < b ? -1 : (a > b ? 1 : 0);
  } else {
    int32_t a = exprint(l), b = exprint(r);
    sign = a < b ? -1 : (a > b ? 1 : 0);
  }
  bool yes;
  switch (op) {
    case EQ: yes = sign == 0; break;
    case NE: yes = sign != 0; break;
    case GE: yes = sign >= 0; break;
    case LE: yes = sign <= 0; break;
    case GT: yes = sign > 0; break;
    case LT: yes = sign < 0; break;
    default: internalerror("comparison");
  }
  if (pin) symunpin(l);
  return yes ? truenode : falsenode;
}

__attribute__((noinline)) Node* exprcompare(Node* n) { return comparewith(n, operand(n->left)); }

// Text of a concatenation operand. Storage that later evaluation could
// change or free (a variable's string, a field or record text, convbuf) is
// copied into `keep`.
struct Text {
  const char* p;
  size_t len;
  char small[128];
  char* heap = nullptr;
  ~Text() { strfree(heap); }
};

void operandtext(Node* n, Text& t) {
  if (!n) internalerror("concat");
  if (n->type == PARAM) n = resolveoperand(n, "exprstring");
  bool stable;
  if (n->flags & F_STR) {
    t.p = n->value.s.str;
    t.len = n->value.s.len;
    stable = n->type == CONSTANT && (n->flags & F_OWNED);
  } else {
    t.p = exprstringlen(n, &t.len);
    stable = false;  // numbers are converted into convbuf
  }
  if (stable) return;
  char* dst = t.len < sizeof t.small ? t.small : (t.heap = static_cast<char*>(stralloc(t.len + 1)));
  std::memcpy(dst, t.p, t.len);
  dst[t.len] = 0;
  t.p = dst;
}

__attribute__((noinline)) Node* exprconcat(Node* n, size_t reserve) {
  Text right;
  operandtext(n->right, right);
  reserve += right.len;
  Node* res;
  if (n->left && n->left->type == CONCAT) {
    res = exprconcat(n->left, reserve);
  } else {
    Text left;
    operandtext(n->left, left);
    res = tempspace(left.len + reserve);
    std::memcpy(res->value.s.str, left.p, left.len);
    res->value.s.str[left.len] = 0;
    res->value.s.len = static_cast<uint16_t>(left.len);
  }
  size_t len = res->value.s.len;
  std::memcpy(res->value.s.str + len, right.p, right.len);
  res->value.s.str[len + right.len] = 0;
  res->value.s.len = static_cast<uint16_t>(len + right.len);
  return res;
}

// The target of ++, -- and compound assignments: an INDEX is reduced to its
// element once, so its subscript is evaluated once; a field whose number
// is an expression becomes a field of that number, evaluated once, so
// that $(i++)++ steps i once.
Node* target(Node* L) {
  if (!L) fatal("lvalue required in assignment");
  if (L->type == INDEX) return exprreduce(L);
  if (L->type == FIELD && L->left && (L->left->flags & F_EXPR)) {
    Node* field = treenode(FIELD, intnode(exprint(L->left)), nullptr);
    field->flags = F_EXPR;
    return field;
  }
  return L;
}

// An integer variable as the target of ++, -- or a compound assignment
// that can be updated in place: a plain variable (not special, not an
// array element) holding an integer.
inline bool intvariable(const Node* t) {
  return t && t->type == VARIABLE && (t->flags & F_INT) &&
         !(t->flags & (F_SPECIAL | F_ELEMENT | F_REALKIND));
}

// Stores an integer result into such a variable: what setvalue does with an
// integer temporary, without the temporary.
inline Node* setint(Node* t, int64_t r) {
  t->value.ival = static_cast<int32_t>(r);
  t->flags = static_cast<uint16_t>((t->flags & F_KEEP) | F_INT | F_NUMINT);
  return t;
}

__attribute__((noinline)) Node* incdec(Node* n) {
  if (intvariable(n->left)) {
    Node* t = n->left;
    const int32_t v = t->value.ival;
    const int64_t r = (n->type == POSTINC || n->type == PREINC) ? int64_t(v) + 1 : int64_t(v) - 1;
    if (r >= INT32_MIN && r <= INT32_MAX) {
      if (n->type == POSTINC || n->type == POSTDEC) {
        Node* old = intnode(v);
        setint(t, r);
        return old;
      }
      return setint(t, r);
    }
  }
  Node* t = target(n->left);
  Node* old = nullptr;
  if (n->type == POSTINC || n->type == POSTDEC) {
    Node* v = t->type == PARAM ? resolveoperand(t, "exprint") : t;
    old = (v->flags & F_REAL) ? realnode(v->value.rval) : intnode(exprint(v));
  }
  incnode->type = (n->type == POSTINC || n->type == PREINC) ? ADD : SUB;
  incnode->left = t;
  Node* result = assign(t, incnode);
  return old ? old : result;
}

__attribute__((noinline)) Node* compound(Node* n) {
  static const uint16_t ops[] = {ADD, SUB, MUL, DIV, MOD, POW};
  if (n->type <= MULASSIGN && intvariable(n->left)) {
    Node* t = n->left;
    Node* x = n->right;
    if (plainvalue(x) && (x->flags & F_INT) && !(x->flags & F_REALKIND)) {
      const int64_t a = t->value.ival, b = x->value.ival;
      const int64_t r = n->type == ADDASSIGN ? a + b : n->type == SUBASSIGN ? a - b : a * b;
      if (r >= INT32_MIN && r <= INT32_MAX) return setint(t, r);
    } else if (x && (x->flags & F_EXPR)) {
      // `sum += $3`, `n += index(...)`: the target's integer is read
      // first, as the general path reads it, then the right side runs.
      const uint16_t op = ops[n->type - ADDASSIGN];
      const int32_t a = t->value.ival;
      Node* r = exprreduce(x);
      if (!realkind(r)) {
        const int64_t b = exprint(r);
        const int64_t v = op == ADD ? a + b : op == SUB ? a - b : a * b;
        // The right side may have given the variable another kind of value.
        if (v >= INT32_MIN && v <= INT32_MAX && intvariable(t)) return setint(t, v);
        return assign(t, intop(op, a, static_cast<int32_t>(b)));
      }
      return assign(t, realop(op, a, exprreal(r)));
    }
  }
  Node* t = target(n->left);
  // The element stays valid while the right operand runs code that may
  // delete it; the result is then a copy of the value it received.
  bool pin = t->flags & F_ELEMENT;
  if (pin) sympin(t);
  opnode->type = ops[n->type - ADDASSIGN];
  opnode->left = t;
  opnode->right = n->right;
  Node* r = assign(t, opnode);
  return pin ? symunpin(r) : r;
}

__attribute__((noinline)) Node* matchop(Node* n) {
  size_t len;
  const char* s = exprstringlen(n->left, &len);
  Text subject;
  subject.p = s;
  subject.len = len;
  // The subject is copied: compiling a dynamic pattern converts a value.
  if (!(n->right && n->right->type == REGEX)) {
    char* dst = len < sizeof subject.small ? subject.small
                                            : (subject.heap = static_cast<char*>(stralloc(len + 1)));
    std::memcpy(dst, s, len);
    dst[len] = 0;
    subject.p = dst;
  }
  ++holdcount;
  rx::RegexProgram* prog = regexof(n->right);
  --holdcount;
  rx::RegexRegister whole[1];
  bool matched = rx::rxmatch(prog, subject.p, 1, whole, 0) == 0;
  if (n->type == NOMATCH) matched = !matched;
  return matched ? truenode : falsenode;
}

}  // namespace

Node* callbuiltin(Node* n) {
  const Node* f = n->left;
  if (!f || f->type != BUILTIN || !f->value.builtin->handler) internalerror("CALLBUILTIN");
  const BuiltinDef& def = *f->value.builtin;
  const int count = argcount(n->right);
  if (count < def.minargs || (def.maxargs >= 0 && count > def.maxargs))
    fatal("wrong number of arguments to function \"%s\"", def.name);
  // Texts a handler has taken from earlier arguments must survive the
  // statements of user functions called by later ones.
  ++holdcount;
  Node* r = def.handler(n->right);
  --holdcount;
  return r;
}

Node* exprreducenode(Node* n) {
  if (!n) internalerror("exprreduce");
  switch (n->type) {
    case CONSTANT:
    case VARIABLE:
      return n;
    case PARAM:
      if (!n->link) internalerror(n->name());
      return n->link;
    default:
      break;
  }
  curnode = n;
  Node* L = n->left;
  Node* R = n->right;
  switch (n->type) {
    case ARRAY:  // an array used where a value is wanted
      fatal("array \"%s\" cannot be used as a scalar", n->name());
    case USERFUNC:
      fatal("variable \"%s\" cannot be used as a function", n->name());
    case FIELD:  // $ L
      return getfield(exprint(L));
    case INDEX:  // L[R]
    case IN:     // (R in L)
      return arrayaccess(n);
    case CONCAT: {  // L R, right operand first
      ++holdcount;
      Node* r = exprconcat(n, 0);
      --holdcount;
      return r;
    }
    case NOT:
      return intnode(exprcond(L) ? 0 : 1);
    case AND:
      if (!exprcond(L)) return falsenode;
      return exprcond(R) ? truenode : falsenode;
    case OR:
      if (exprcond(L)) return truenode;
      return exprcond(R) ? truenode : falsenode;
    case POW: {  // L ^ R, exponent first
      if (!L || !R) internalerror("pow");
      double y = exprreal(R);
      double x = exprreal(L);
      return realnode(checkedpow(x, y));
    }
    case COND:  // L ? R.left : R.right
      if (!R || R->type != BRANCHES) internalerror("?:");
      return exprreduce(exprcond(L) ? R->left : R->right);
    case EQ:
    case NE:
    case GE:
    case LE:
    case GT:
    case LT:
      return exprcompare(n);
    case ADD:
    case SUB:
    case MUL:
    case DIV:
    case MOD:
      return exprarith(n);
    case POSTINC:
    case POSTDEC:
    case PREINC:
    case PREDEC:
      return incdec(n);
    case GETLINE:  // getline [L] [< file | cmd |]
      return evalgetline(n);
    case CALLBUILTIN:  // L(R)
      return callbuiltin(n);
    case REGEX: {  // /re/ alone matches $0
      rx::RegexRegister whole[1];
      return rx::rxmatch(n->value.pattern, recbuf, 1, whole, 0) == 0 ? truenode : falsenode;
    }
    case MATCH:  // L ~ R
    case NOMATCH:
      return matchop(n);
    case ASSIGN:  // L = R
      return assign(L, R);
    case CALL:  // L(R)
      return callfunc(n);
    case ADDASSIGN:
    case SUBASSIGN:
    case MULASSIGN:
    case DIVASSIGN:
    case MODASSIGN:
    case POWASSIGN:
      return compound(n);
    default:
      fatal("panic: exprreduce(%d)", n->type);
  }
}

int exprcondnode(Node* n) {
  if (!n) return 1;
  if (!templistempty()) freetemps();
  const uint16_t type = n->type;
  if (static_cast<uint16_t>(type - EQ) <= LT - EQ) {
    int yes = plaincompare(n);
    if (yes >= 0) return yes;
    // An expression against an integer constant (`(getline line) > 0`,
    // `length(s) > 80`): an integer result is compared here, anything
    // else the general way, without evaluating the left side again.
    const Node* r = n->right;
    if (n->left && (n->left->flags & F_EXPR) && r && r->type == CONSTANT && !(r->flags & F_EXPR) &&
        (r->flags & F_INT) && !(r->flags & F_REALKIND)) {
      curnode = n;
      Node* l = operand(n->left);
      if ((l->flags & (F_INT | F_STR | F_REALKIND)) == F_INT) {
        const int32_t a = l->value.ival, b = r->value.ival;
        return comparisonholds(type, a < b ? -1 : (a > b ? 1 : 0));
      }
      return comparewith(n, l) == truenode;
    }
  } else if (type == AND || type == OR || type == NOT) {
    // The logical operators give 0 or 1 from their operands' conditions;
    // taken here they need no truth node in between.
    curnode = n;
    if (type == AND) return exprcond(n->left) && exprcond(n->right);
    if (type == OR) return exprcond(n->left) || exprcond(n->right);
    return !exprcond(n->left);
  }
  Node* v = exprreduce(n);
  if (v->flags & (F_INT | F_NUMINT)) {
    if (v->flags & F_STR) return strtoint(v->value.s.str) != 0;
    if (v->flags & F_INT) return v->value.ival != 0;
    return v->value.rval != 0.0;
  }
  if (v->flags & (F_REAL | F_NUMREAL)) {
    if (v->flags & F_STR) return strtoreal(v->value.s.str) != 0.0;
    return v->value.rval != 0.0;
  }
  return exprstring(v)[0] != 0;
}

}  // namespace vane
