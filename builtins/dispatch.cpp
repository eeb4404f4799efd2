// The built-in function table in image index order, argument counting and
// the argument-text helpers shared by the handlers.
#include <cstring>

#include "builtins/builtins.h"
#include "builtins/handlers.h"
#include "eval/eval.h"
#include "io/formatargs.h"
#include "model/diag.h"

namespace vane {

#define VANE_BUILTIN_ENTRY(name, handler, lo, hi, changes) {#name, handler, lo, hi, changes},
const BuiltinDef builtintab[BUILTIN_COUNT] = {VANE_BUILTIN_FUNCTIONS(VANE_BUILTIN_ENTRY)};
#undef VANE_BUILTIN_ENTRY

// Argument list shape: none, one expression, or LIST(a1, LIST(a2, ... an)).
// An empty item (a list no compiler writes) stops the run: handlers take
// every counted argument as a node.
int argcount(Node* args) {
  if (!args) return 0;
  int n = 1;
  Node* p = args;
  for (; p && p->type == LIST; p = p->right) {
    if (!p->left) fatal("internal execution tree error at \"%s\"", "CALLBUILTIN");
    ++n;
  }
  if (!p) fatal("internal execution tree error at \"%s\"", "CALLBUILTIN");
  return n;
}

Node* nextarg(Node*& args) { return listnext(args); }

bool maychangetree(const Node* n) {
  while (n) {
    switch (n->type) {
      case CONSTANT:
      case VARIABLE:
      case PARAM:
      case ARRAY:
      case REGEX:
      case USERFUNC:
      case BUILTIN:
      case KEYWORD:
        return false;
      case ASSIGN:
      case ADDASSIGN:
      case SUBASSIGN:
      case MULASSIGN:
      case DIVASSIGN:
      case MODASSIGN:
      case POWASSIGN:
      case POSTINC:
      case POSTDEC:
      case PREINC:
      case PREDEC:
      case GETLINE:
      case CALL:
        return true;
      case CALLBUILTIN:
        if (!n->left || n->left->type != BUILTIN || n->left->value.builtin->changesvalues) return true;
        n = n->right;
        continue;
      default:
        if (n->type < FIRST_NODETYPE || n->type > LAST_NODETYPE) return true;
        if (maychange(n->left)) return true;
        n = n->right;
        continue;
    }
  }
  return false;
}

KeptText::~KeptText() {
  if (heap_) strfree(heap_);
}

void KeptText::keep(const char* s, bool copy) {
  if (heap_) {
    strfree(heap_);
    heap_ = nullptr;
  }
  bool inconv = inconvbuf(s);
  if (!copy && !inconv) {
    p_ = s;
    return;
  }
  size_t n = std::strlen(s);
  if (n < sizeof small_) {
    std::memcpy(small_, s, n + 1);
    p_ = small_;
  } else {
    heap_ = strsaven(s, n);
    p_ = heap_;
  }
}

}  // namespace vane
