// exprreduce: one case per expression NodeType, and the operations behind
// them: exprcond, exprarith, exprcompare, exprconcat, increments and
// compound assignments. Results are operand nodes, the shared truth
// constants, elements, or temporaries reclaimed in bulk by freetemps.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "builtins/builtins.h"
#include "eval/eval.h"
#include "eval/run.h"
#include "io/field.h"
#include "io/record.h"
#include "model/convert.h"
#include "model/diag.h"
#include "model/intarith.h"
#include "model/symtab.h"
#include "regex/regex.h"

namespace vane {

uint16_t pendingcode = 0;

Node* arrayaccess(Node* n);

namespace {

[[noreturn]] void internalerror(const char* where) {
  fatal("internal execution tree error at \"%s\"", where);
}

[[noreturn]] void divzero() { fatal("division (/ or %%) by zero"); }

}  // namespace

bool realkind(const Node* v) {
  if (v->flags & F_REALKIND) return true;
  return (v->flags & F_STR) && (classifytext(v->value.s.str) & F_NUMREAL);
}

Node* realarith(uint16_t op, double a, double b) {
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

Node* intarith(uint16_t op, int32_t a, int32_t b) {
  if (op == DIV) return realarith(DIV, a, b);
  if (op == MOD) {
    if (b == 0) divzero();
    return intnode(static_cast<int32_t>(int64_t(a) % b));
  }
  int32_t r;
  if (!intapply(op, a, b, &r)) return realarith(op, a, b);
  return intnode(r);
}

namespace {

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
    return realarith(op, a, exprreal(R));
  }
  int32_t a = exprint(l);
  Node* r = exprreduce(R);
  if (realkind(r)) return realarith(op, a, exprreal(r));
  return intarith(op, a, exprint(r));
}

}  // namespace

int comparesignconverted(Node* l, Node* r) {
  if (!(l->flags & F_NUMERIC) || !(r->flags & F_NUMERIC)) {
    size_t rlen;
    const char* rs = exprstringlen(r, &rlen);
    // The right text is copied when it lives in convbuf: converting the
    // left value overwrites it.
    char small[64];
    char* copy = nullptr;
    if (inconvbuf(rs)) {
      copy = rlen < sizeof small ? small : static_cast<char*>(stralloc(rlen + 1));
      std::memcpy(copy, rs, rlen + 1);
      rs = copy;
    }
    const int sign = textsign(exprstring(l), rs);
    if (copy && copy != small) strfree(copy);
    return sign;
  }
  if ((l->flags | r->flags) & F_REALKIND) {
    const double a = exprreal(l), b = exprreal(r);
    return a < b ? -1 : (a > b ? 1 : 0);
  }
  const int32_t a = exprint(l), b = exprint(r);
  return (a > b) - (a < b);
}

namespace {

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
  if (!iscomparison(n)) internalerror("comparison");
  const bool yes = comparisonholds(op, comparesign(l, r));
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
    t.len = n->textlen;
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
    res->textlen = static_cast<uint16_t>(left.len);
  }
  size_t len = res->textlen;
  std::memcpy(res->value.s.str + len, right.p, right.len);
  res->value.s.str[len + right.len] = 0;
  res->textlen = static_cast<uint16_t>(len + right.len);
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

}  // namespace

Node* incdecof(Node* n, Node* t) {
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

Node* compoundvarexpr(Node* n) {
  Node* t = n->left;
  if (!intvariable(t)) return nullptr;
  // The target's integer is read first, as the general operation reads
  // it, then the right side runs.
  const uint16_t op = arithmeticof(n->type);
  const int32_t a = t->value.ival;
  Node* r = exprreduce(n->right);
  if (realkind(r)) return assign(t, realarith(op, a, exprreal(r)));
  const int32_t b = exprint(r);
  int32_t v;
  // The right side may have given the variable another kind of value.
  if (intapply(op, a, b, &v) && intvariable(t)) return storeint(t, v);
  return assign(t, intarith(op, a, b));
}

namespace {

__attribute__((noinline)) Node* compound(Node* n) {
  Node* t = target(n->left);
  // The element stays valid while the right operand runs code that may
  // delete it; the result is then a copy of the value it received.
  bool pin = t->flags & F_ELEMENT;
  if (pin) sympin(t);
  opnode->type = arithmeticof(n->type);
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
  if (n->op != OP_GENERAL) {
    if (Node* r = exprspecialised(n)) return r;
  }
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
      return incdecof(n, target(L));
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
  if (iscomparison(n)) {
    curnode = n;
    return comparewith(n, operand(n->left)) == truenode;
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
