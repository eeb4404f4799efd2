// User-defined function calls: binding arguments to parameters (scalars by
// value, arrays by reference, missing ones as locals), running the body and
// unbinding, with local arrays cleared on return.
#include <cstring>

#include "eval/assign.h"
#include "eval/eval.h"
#include "eval/run.h"
#include "eval/stackguard.h"
#include "model/convert.h"
#include "model/diag.h"
#include "model/symtab.h"

namespace vane {

uint16_t calldepth = 0;

namespace {

[[noreturn]] void internalerror(const char* where) {
  fatal("internal execution tree error at \"%s\"", where);
}

// One binding for formal parameter p and argument a (see the table of
// argument kinds: constant/expression, variable, array, caller's parameter,
// missing).
Node* bind(Node* p, Node* a) {
  uint16_t depth = 0;
  if (!a) {
    a = missingarg;
    depth = static_cast<uint16_t>(calldepth + 1);
  }
  Node* t = a;
  uint16_t type;
  if (a->type == PARAM) {
    Node* b0 = a->link;
    if (!b0) internalerror(a->name());
    a = t = b0;
    type = b0->type;
    depth = b0->depth;
    if (!(b0->flags & F_BOUND)) t = b0->right;
  } else {
    type = a->type == ARRAY ? ARRAY : VARIABLE;
  }
  const char* name = p->name();
  Node* b = namednode(type, name, std::strlen(name));
  b->flags = F_STR | F_NUMINT;
  b->value.s.str = nullstr;
  b->textlen = 0;
  // A fresh binding takes the argument's value as any assignment would:
  // none of the assignment shapes (var = var + k, var = var x, ...) can
  // name a binding that does not exist yet, so the value goes straight in.
  if (type == VARIABLE) setvalue(b, (a->flags & F_EXPR) ? exprreduce(a) : a);
  if (type != ARRAY) b->flags |= F_BOUND;
  b->depth = depth;
  b->right = a->type == CONSTANT ? b : t;
  return b;
}

}  // namespace

Node* callfunc(Node* call) {
  Node* f = call->left;
  if (!f) fatal("impossible function call");
  if (f->type != USERFUNC) fatal("variable \"%s\" cannot be used as a function", f->name());
  // The call depth is a 16-bit count that also keys local arrays: a call
  // that would wrap it is refused like one that would exhaust the stack.
  if (calldepth == UINT16_MAX || stacklow())
    fatal("function \"%s\" nesting level too deep", f->name());
  Node* body = f->value.tree;
  if (body && body->type != FUNCBODY) internalerror("callfunc");
  Node* formals = body ? body->left : nullptr;

  // Bind: every argument is evaluated under the caller's bindings. The new
  // bindings wait in a chain through their links until all are made.
  Node* fresh = nullptr;
  Node** tail = &fresh;
  Node* args = call->right;
  for (Node* list = formals; list;) {
    Node* p = listnext(list);
    if (!p || p->type != PARAM) internalerror("callfunc");
    Node* a = args ? listnext(args) : nullptr;
    Node* b = bind(p, a);
    b->link = nullptr;
    *tail = b;
    tail = &b->link;
  }
  // Push.
  for (Node* list = formals; list;) {
    Node* p = listnext(list);
    Node* b = fresh;
    fresh = b->link;
    b->link = p->link;
    p->link = b;
  }
  Node* saved = curnode;
  ++calldepth;
  // The caller's temporaries stay intact while the body reclaims its own;
  // at the end everything the call made is released, and the returned value
  // moves into a temporary of the caller's (its string changes hands).
  TempFloor floor = tempfloorraise();
  uint16_t c = body ? execlist(body->right) : 0;
  Node* result = falsenode;
  uint16_t rflags = 0;
  Value rvalue{};
  uint16_t rlen = 0;
  if (c == RETURN) {
    // The value changes hands: the slot keeps no storage.
    rflags = retvalue->flags;
    rvalue = retvalue->value;
    rlen = retvalue->textlen;
    retvalue->flags = F_INT;
    retvalue->value.ival = 0;
  }
  freetemps();
  tempfloorrestore(floor);
  if (c == RETURN) {
    result = nodealloc(CONSTANT, 0);
    result->flags = rflags;
    result->value = rvalue;
    result->textlen = rlen;
  }
  curnode = saved;
  // Pop.
  for (Node* list = formals; list;) {
    Node* p = listnext(list);
    Node* b = p->link;
    p->link = b->link;
    if (b->type == ARRAY && b->depth == calldepth) arrayclear(b);
    nodefree(b);
  }
  --calldepth;
  return result;
}

}  // namespace vane
