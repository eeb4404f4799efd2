// Load-time preparation of the program's trees: every interior node gets
// its operation kind (model/opkind.h). A node whose shape the tree shows
// gets a specialised kind, with the operands its case reads; every other
// node stays OP_GENERAL. Nothing here changes what a program does: each
// kind's case checks the values it relies on at run time and otherwise
// leaves the node to its general operation.
#include "builtins/builtins.h"
#include "builtins/handlers.h"
#include "eval/eval.h"
#include "eval/specialised.h"

namespace vane {

#ifndef VANE_SPECIALISE
#define VANE_SPECIALISE 1
#endif
bool specialiseops = VANE_SPECIALISE != 0;

namespace {

bool isvariable(const Node* n) { return n && n->type == VARIABLE; }

// A text constant of one non-NUL byte that does not look numeric: compared
// with anything it is compared as text.
bool isplainchar(const Node* n) {
  return n && n->type == CONSTANT && (n->flags & (F_STR | F_EXPR | F_NUMERIC)) == F_STR &&
         n->textlen == 1 && n->value.s.str[0] != 0;
}

bool isintconstant(const Node* n, int32_t* value = nullptr) {
  if (!n || n->type != CONSTANT || (n->flags & (F_INT | F_REALKIND | F_EXPR)) != F_INT) return false;
  if (value) *value = n->value.ival;
  return true;
}

// A leaf whose value the comparison and assignment kinds can read through
// its flags: a variable, a constant or a parameter (followed at run time).
bool isplainleaf(const Node* n) {
  return n && (n->type == VARIABLE || n->type == CONSTANT || n->type == PARAM) && !(n->flags & F_EXPR);
}

void kind(Node* n, OpKind k) { n->op = k; }

// if (var == "c") and if (var != "c"), the variable on either side.
void prepareif(Node* s) {
  const Node* c = s->left;
  if (!c || (c->type != EQ && c->type != NE)) return;
  Node* var = c->left;
  const Node* text = c->right;
  if (!isvariable(var)) {
    var = c->right;
    text = c->left;
  }
  if (!isvariable(var) || !isplainchar(text)) return;
  kind(s, c->type == EQ ? OP_IF_VAR_IS_CHAR : OP_IF_VAR_ISNT_CHAR);
  s->opfirst = var;
  s->opbyte = static_cast<unsigned char>(text->value.s.str[0]);
}

// substr($0, m, 1) with constants 0 and 1: true with the FIELD node and m.
bool isrecordchar(const Node* call, Node** field, Node** pos) {
  if (!call || call->type != CALLBUILTIN || !call->left || call->left->type != BUILTIN ||
      call->left->value.builtin->handler != bi_substr)
    return false;
  const Node* args = call->right;
  if (!args || args->type != LIST || !args->right || args->right->type != LIST) return false;
  Node* source = args->left;
  int32_t zero, one;
  if (!source || source->type != FIELD || !isintconstant(source->left, &zero) || zero != 0) return false;
  if (!args->right->left || !isintconstant(args->right->right, &one) || one != 1) return false;
  *field = source;
  *pos = args->right->left;
  return true;
}

void prepareassign(Node* s) {
  Node* var = s->left;
  Node* e = s->right;
  if (!isvariable(var) || !e) return;
  Node* field;
  Node* pos;
  if (isrecordchar(e, &field, &pos)) {
    kind(s, OP_ASSIGN_RECORD_CHAR);
    s->opfirst = pos;
    s->opsecond = field;
  } else if ((e->type == ADD || e->type == SUB) && e->left == var && isintconstant(e->right)) {
    kind(s, e->type == ADD ? OP_ASSIGN_INT_ADD : OP_ASSIGN_INT_SUB);
    s->opfirst = e->right;
  } else if ((e->type == ADD || e->type == SUB) && isplainleaf(e->left) && isplainleaf(e->right)) {
    kind(s, OP_ASSIGN_PLAIN_SUM);
  } else if (e->type == CONCAT && e->left == var && isplainleaf(e->right)) {
    kind(s, OP_ASSIGN_APPEND);
  } else if (e->type == CONCAT && e->left == var && e->right && (e->right->flags & F_EXPR)) {
    kind(s, OP_ASSIGN_APPEND_EXPR);
  }
}

void preparecomparison(Node* n) {
  if (isplainleaf(n->left) && isplainleaf(n->right)) kind(n, OP_COMPARE_PLAIN);
}

void prepareand(Node* n) {
  if (n->left && n->right && n->left->op == OP_COMPARE_PLAIN && n->right->op == OP_COMPARE_PLAIN)
    kind(n, OP_AND_PLAIN_COMPARES);
}

void prepareincdec(Node* n) {
  if (isvariable(n->left)) kind(n, OP_INCDEC_VAR);
  else if (n->left && n->left->type == INDEX) kind(n, OP_INCDEC_ELEMENT);
}

void preparecompound(Node* n) {
  if (n->type > MULASSIGN || !isvariable(n->left) || !n->right) return;
  if (isplainleaf(n->right)) kind(n, OP_COMPOUND_VAR_PLAIN);
  else if (n->right->flags & F_EXPR) kind(n, OP_COMPOUND_VAR_EXPR);
}

void preparefield(Node* n) {
  const Node* index = n->left;
  if (index && (index->type == CONSTANT || index->type == VARIABLE) && !(index->flags & F_EXPR))
    kind(n, OP_FIELD_TEXT);
}

// A postfix ++ or -- of a variable or element whose value nothing reads (a
// statement of its own, or the first or third part of a for head) runs as
// the prefix one, which needs no copy of the old value.
void discardvalue(Node* n) {
  if (!n || istreeleaf(n) || !n->left || (n->left->type != VARIABLE && n->left->type != INDEX)) return;
  if (n->type == POSTINC) n->type = PREINC;
  else if (n->type == POSTDEC) n->type = PREDEC;
}

// Every item of a statement list.
void preparestatements(Node* list) {
  while (list && !istreeleaf(list) && list->type == LIST) {
    discardvalue(list->left);
    list = list->right;
  }
  discardvalue(list);
}

void preparefor(Node* s) {
  Node* parts = s->left;  // LIST(init, LIST(cond, incr))
  if (!parts || istreeleaf(parts) || parts->type != LIST) return;
  discardvalue(parts->left);
  Node* rest = parts->right;
  if (rest && !istreeleaf(rest) && rest->type == LIST) discardvalue(rest->right);
}

// The statement lists a node holds: actions, branches, bodies.
void preparebodies(Node* n) {
  switch (n->type) {
    case RULE:
    case WHILE:
    case DO:
    case FORIN:
    case FUNCBODY: preparestatements(n->right); break;
    case FOR:
      preparestatements(n->right);
      preparefor(n);
      break;
    case ELSE:
      preparestatements(n->left);
      preparestatements(n->right);
      break;
    default: break;
  }
}

void prepare(Node* n) {
  preparebodies(n);
  switch (n->type) {
    case FIELD: preparefield(n); break;
    case IF: prepareif(n); break;
    case ASSIGN: prepareassign(n); break;
    case EQ:
    case NE:
    case GE:
    case LE:
    case GT:
    case LT: preparecomparison(n); break;
    case AND: prepareand(n); break;
    case POSTINC:
    case POSTDEC:
    case PREINC:
    case PREDEC: prepareincdec(n); break;
    case ADDASSIGN:
    case SUBASSIGN:
    case MULASSIGN: preparecompound(n); break;
    default: break;
  }
}

}  // namespace

void preparetree(Node* root, bool specialise) {
  // Children are kinded before their parents (an AND looks at its
  // comparisons' kinds): the interior nodes are collected, then prepared
  // in reverse order of the walk, which visits a node before its children.
  std::vector<Node*> nodes;
  walkinterior(root, [&](Node* n) {
    n->op = OP_GENERAL;
    nodes.push_back(n);
  });
  if (!specialise) return;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) prepare(*it);
}

}  // namespace vane
