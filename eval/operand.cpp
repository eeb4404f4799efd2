// Operands resolved and converted: the evaluating side of exprint and
// exprstring, with the specialised text of a field read by a plain index.
#include "eval/operand.h"

#include "eval/eval.h"
#include "io/field.h"
#include "model/diag.h"

namespace vane {

Node* resolveoperand(Node* n, const char* who) {
  if (!n) fatal("internal execution tree error at \"%s\"", who);
  if (n->flags & F_EXPR) {
    Node* r = exprreduce(n);
    if (r->type != CONSTANT && r->type != VARIABLE)
      fatal("internal execution tree error at \"%s\"", who);
    return r;
  }
  if (n->type == PARAM) {
    if (!n->link) fatal("internal execution tree error at \"%s\"", who);
    return n->link;
  }
  return n;
}

int32_t exprintnode(Node* n) { return valueint(resolveoperand(n, "exprint")); }

const char* exprstringnode(Node* n, size_t* len) {
  if (n && n->op == OP_FIELD_TEXT) {
    if (const char* text = fieldtextbyplainindex(n, len)) return text;
  }
  return valuestring(resolveoperand(n, "exprstring"), len);
}

}  // namespace vane
