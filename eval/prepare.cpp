// Load-time preparation of the program's trees: statement shapes that the
// statement loop can run with fewer steps are found once and noted in
// fields their interior nodes do not otherwise use (link, depth,
// chainprev). Nothing here changes what a program does: each shape's fast
// path checks the values it relies on and otherwise leaves the statement
// to the general path.
#include "builtins/builtins.h"
#include "builtins/handlers.h"
#include "eval/eval.h"

namespace vane {

namespace {

// A text constant of one non-NUL byte that does not look numeric: compared
// with anything it is compared as text.
bool isplainchar(const Node* n) {
  return n && n->type == CONSTANT && (n->flags & (F_STR | F_EXPR | F_NUMERIC)) == F_STR &&
         n->value.s.len == 1 && n->value.s.str[0] != 0;
}

void notecharcond(Node* s) {
  const Node* c = s->left;
  if (!c || (c->type != EQ && c->type != NE)) return;
  Node* var = c->left;
  const Node* text = c->right;
  if (var && var->type != VARIABLE) {
    var = c->right;
    text = c->left;
  }
  if (!var || var->type != VARIABLE || !isplainchar(text)) return;
  const uint16_t op = c->type == EQ ? SHAPE_CHAR_EQ : SHAPE_CHAR_NE;
  s->link = var;
  s->depth = static_cast<uint16_t>(op << 8 | static_cast<unsigned char>(text->value.s.str[0]));
}

void notesubstrchar(Node* s) {
  Node* var = s->left;
  const Node* call = s->right;
  if (!var || var->type != VARIABLE || !call || call->type != CALLBUILTIN || !(call->flags & F_EXPR) ||
      !call->left || call->left->type != BUILTIN || call->left->value.builtin->handler != bi_substr)
    return;
  Node* field;
  Node* pos;
  if (!substrcharargs(call->right, &field, &pos)) return;
  // The 0 and the 1 must stay what they are: constants, not variables.
  if (field->left->type != CONSTANT || call->right->right->right->type != CONSTANT) return;
  s->depth = SHAPE_SUBSTR_CHAR << 8;
  s->link = pos;
  s->chainprev = field;
}

void noteintstep(Node* s) {
  Node* var = s->left;
  const Node* sum = s->right;
  if (!var || var->type != VARIABLE || !sum || (sum->type != ADD && sum->type != SUB) || sum->left != var)
    return;
  Node* k = sum->right;
  if (!k || k->type != CONSTANT || (k->flags & (F_INT | F_REALKIND | F_EXPR)) != F_INT) return;
  s->depth = static_cast<uint16_t>((sum->type == ADD ? SHAPE_INT_ADD : SHAPE_INT_SUB) << 8);
  s->link = k;
}

}  // namespace

void preparetree(Node* root) {
  walkinterior(root, [](Node* n) {
    if (n->type == IF) notecharcond(n);
    if (n->type == ASSIGN) {
      notesubstrchar(n);
      if (!n->depth) noteintstep(n);
    }
  });
}

}  // namespace vane
