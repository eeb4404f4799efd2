// The evaluator: exprreduce and its operations (exprcond, exprarith,
// exprcompare, exprconcat, array access), the statement runner (pact,
// execlist) and user-function calls (callfunc).
#pragma once
#include <cstddef>
#include <cstdint>

#include "model/node.h"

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
int exprcond(Node* n);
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
