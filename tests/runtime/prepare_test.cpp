// Load-time operation kinds: which nodes get a specialised kind, which
// are left to their general operation because a value the kind relies on
// could change while the program runs, and that turning the kinds off
// leaves every node general.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eval/eval.h"
#include "eval/specialised.h"
#include "model/node.h"
#include "model/symtab.h"

namespace {

using vane::Node;

// Every node a test makes, given back when the test ends (symbols stay).
std::vector<Node*> made;

// Every node made through keep is freed by TearDown once the test ends.
Node* keep(Node* n) {
  made.push_back(n);
  return n;
}
Node* tree(uint16_t type, Node* left, Node* right) { return keep(vane::treenode(type, left, right)); }
Node* text(const char* s) { return keep(vane::strnode(s, vane::F_CLASSIFY, std::strlen(s))); }
Node* integer(int32_t v) { return keep(vane::intnode(v)); }
// Symbols do not go through keep and outlive the test, so each test uses its own "prep_" names.
Node* var(const char* name) { return vane::symlookup(name, false); }
// The variable is given an integer value, to show that a variable which holds the needed value now
// still does not count as a constant.
Node* intvar(const char* name, int32_t v) {
  Node* n = var(name);
  n->flags = vane::F_INT | vane::F_NUMINT;
  n->value.ival = v;
  return n;
}
// Builds an if whose else node has no children, so only the condition decides the kind.
Node* iff(Node* cond) { return tree(vane::IF, cond, tree(vane::ELSE, nullptr, nullptr)); }
// Builds substr($fieldindex, pos, count): the arguments are a LIST of the FIELD node and a LIST of
// pos and count.
Node* substrcall(Node* fieldindex, Node* pos, Node* count) {
  Node* args = tree(vane::LIST, tree(vane::FIELD, fieldindex, nullptr), tree(vane::LIST, pos, count));
  return tree(vane::CALLBUILTIN, vane::symlookup("substr", true), args);
}

class Prepare : public ::testing::Test {
 protected:
  void TearDown() override {
    // The nodes were made with running false, so they are permanent and must be freed by hand.
    for (Node* n : made) vane::nodefree(n);
    made.clear();
  }
};

// A specialised kind is chosen only when an EQ or NE compares a variable with a one-character text
// that is not numeric, with the variable on either side. The kind records the variable and the
// character.
TEST_F(Prepare, IfComparingAVariableWithOneCharacter) {
  struct Row {
    const char* name;
    Node* cond;
    vane::OpKind kind;
  };
  // The same variable is used in every row, so opfirst can be checked against c.
  Node* c = var("prep_c");
  const Row rows[] = {
      {"eq_var_left", tree(vane::EQ, c, text("(")), vane::OP_IF_VAR_IS_CHAR},
      {"ne_var_right", tree(vane::NE, text(")"), c), vane::OP_IF_VAR_ISNT_CHAR},
      {"numeric_character", tree(vane::EQ, c, text("1")), vane::OP_GENERAL},
      {"two_characters", tree(vane::EQ, c, text("((")), vane::OP_GENERAL},
      {"empty_text", tree(vane::EQ, c, text("")), vane::OP_GENERAL},
      {"ordering_operator", tree(vane::LT, c, text("(")), vane::OP_GENERAL},
      {"two_variables", tree(vane::EQ, c, var("prep_d")), vane::OP_GENERAL},
      {"integer_constant", tree(vane::EQ, c, integer(4)), vane::OP_GENERAL},
  };
  for (const Row& row : rows) {
    Node* s = iff(row.cond);
    vane::preparetree(s, true);
    // Comparing kind names, not numbers, makes a failure show readable names.
    EXPECT_STREQ(vane::opkindname(s->op), vane::opkindname(row.kind)) << row.name;
    if (row.kind != vane::OP_GENERAL) {
      EXPECT_EQ(s->opfirst, c) << row.name;
      // Only the two specialised rows reach here: "eq_var_left" uses "(" and "ne_var_right" uses
      // ")". The first letter of the row name picks between them.
      EXPECT_EQ(s->opbyte, static_cast<unsigned char>(row.name[0] == 'e' ? '(' : ')')) << row.name;
    }
    // Whatever the `if` got, its condition compares plain values.
    EXPECT_EQ(row.cond->op, vane::OP_COMPARE_PLAIN) << row.name;
  }
}

// c = substr($0, i, 1) gets a kind that takes one byte of the record, but only when the field
// index is the constant 0 and the count is the constant 1.
TEST_F(Prepare, TakingOneByteOfTheRecord) {
  Node* c = var("prep_ch");
  Node* i = var("prep_i");
  Node* zero = integer(0);
  Node* one = integer(1);
  // Chosen where it sits deep in a loop body.
  Node* shaped = tree(vane::ASSIGN, c, substrcall(zero, i, one));
  // Builds while (i < n) { if (c == "(") ...; c = substr($0, i, 1) }, so the shaped assignment
  // sits inside the loop body, after another statement.
  Node* loop = tree(vane::WHILE, tree(vane::LT, i, var("prep_n")),
                              tree(vane::LIST, iff(tree(vane::EQ, c, text("("))), shaped));
  vane::preparetree(loop, true);
  EXPECT_EQ(shaped->op, vane::OP_ASSIGN_RECORD_CHAR);
  EXPECT_EQ(shaped->opfirst, i);
  // shaped->right is the CALLBUILTIN node. Its right is the argument LIST, whose left child is the
  // FIELD node.
  EXPECT_EQ(shaped->opsecond, shaped->right->right->left);  // the FIELD node

  // Variables holding 0 or 1 now may hold something else later.
  const Node* general[] = {
      tree(vane::ASSIGN, c, substrcall(zero, i, intvar("prep_one", 1))),
      tree(vane::ASSIGN, c, substrcall(intvar("prep_zero", 0), i, one)),
      tree(vane::ASSIGN, c, substrcall(zero, i, integer(2))),
      tree(vane::ASSIGN, c, substrcall(one, i, one)),
  };
  for (const Node* s : general) {
    // preparetree writes the kind into the node, so the const added by the array is cast away.
    vane::preparetree(const_cast<Node*>(s), true);
    EXPECT_EQ(s->op, vane::OP_GENERAL);
  }
}

// i = i + k and i = i - k with an integer constant k get integer kinds, and the constant is stored
// in opfirst. Other sums of plain operands fall back to the plain-sum kind. Multiplication, a
// nested operation, and a prepend stay general. Appending to the same variable gets an append
// kind, with a separate kind when the appended part is itself an expression.
TEST_F(Prepare, AssignmentsOfSumsAndAppends) {
  Node* i = var("prep_step");
  struct Row {
    const char* name;
    Node* value;
    vane::OpKind kind;
  };
  const Row rows[] = {
      {"add", tree(vane::ADD, i, integer(1)), vane::OP_ASSIGN_INT_ADD},
      {"subtract", tree(vane::SUB, i, integer(2)), vane::OP_ASSIGN_INT_SUB},
      {"other_variable", tree(vane::ADD, var("prep_other"), integer(1)), vane::OP_ASSIGN_PLAIN_SUM},
      {"constant_first", tree(vane::ADD, integer(1), i), vane::OP_ASSIGN_PLAIN_SUM},
      {"real_constant", tree(vane::ADD, i, keep(vane::realnode(0.5))), vane::OP_ASSIGN_PLAIN_SUM},
      {"variable_step", tree(vane::ADD, i, intvar("prep_k", 1)), vane::OP_ASSIGN_PLAIN_SUM},
      {"numeric_text", tree(vane::ADD, i, text("1")), vane::OP_ASSIGN_PLAIN_SUM},
      {"multiply", tree(vane::MUL, i, integer(2)), vane::OP_GENERAL},
      {"sum_of_expression", tree(vane::ADD, i, tree(vane::MUL, i, integer(2))), vane::OP_GENERAL},
      {"append", tree(vane::CONCAT, i, text("x")), vane::OP_ASSIGN_APPEND},
      {"prepend", tree(vane::CONCAT, text("x"), i), vane::OP_GENERAL},
      {"append_expression", tree(vane::CONCAT, i, tree(vane::CONCAT, i, i)), vane::OP_ASSIGN_APPEND_EXPR},
  };
  for (const Row& row : rows) {
    Node* s = tree(vane::ASSIGN, i, row.value);
    vane::preparetree(s, true);
    EXPECT_STREQ(vane::opkindname(s->op), vane::opkindname(row.kind)) << row.name;
    if (row.kind == vane::OP_ASSIGN_INT_ADD || row.kind == vane::OP_ASSIGN_INT_SUB) {
      // For "add", opfirst is the constant 1 node, the right operand of the sum.
      EXPECT_EQ(s->opfirst, row.value->right) << row.name;
    }
  }
}

// A comparison is plain only when both sides are plain values, and an AND is specialised only when
// both sides are plain comparisons. Steps on a variable or an array element are specialised, but a
// step on a field is not. Compound assignment is specialised for += and *= on a variable, but not
// for /=, and not on an element.
TEST_F(Prepare, ExpressionKinds) {
  Node* i = var("prep_e");
  Node* a = vane::symlookup("prep_arr", false);
  struct Row {
    const char* name;
    Node* node;
    vane::OpKind kind;
  };
  // The same compare node is both a row of its own and the left side of the AND row.
  Node* compare = tree(vane::LT, i, integer(3));
  const Row rows[] = {
      {"compare_plain", compare, vane::OP_COMPARE_PLAIN},
      {"compare_expression", tree(vane::LT, tree(vane::ADD, i, i), integer(3)), vane::OP_GENERAL},
      {"and_of_plain", tree(vane::AND, compare, tree(vane::NE, i, text("x"))), vane::OP_AND_PLAIN_COMPARES},
      {"and_with_expression", tree(vane::AND, compare, tree(vane::NOT, i, nullptr)), vane::OP_GENERAL},
      {"post_increment", tree(vane::POSTINC, i, nullptr), vane::OP_INCDEC_VAR},
      {"pre_decrement", tree(vane::PREDEC, i, nullptr), vane::OP_INCDEC_VAR},
      {"element_increment", tree(vane::POSTINC, tree(vane::INDEX, a, integer(1)), nullptr),
       vane::OP_INCDEC_ELEMENT},
      {"field_increment", tree(vane::POSTINC, tree(vane::FIELD, integer(1), nullptr), nullptr),
       vane::OP_GENERAL},
      {"add_constant", tree(vane::ADDASSIGN, i, integer(2)), vane::OP_COMPOUND_VAR_PLAIN},
      {"multiply_expression", tree(vane::MULASSIGN, i, tree(vane::ADD, i, i)), vane::OP_COMPOUND_VAR_EXPR},
      {"divide_constant", tree(vane::DIVASSIGN, i, integer(2)), vane::OP_GENERAL},
      {"element_add", tree(vane::ADDASSIGN, tree(vane::INDEX, a, integer(1)), integer(2)), vane::OP_GENERAL},
  };
  for (const Row& row : rows) {
    vane::preparetree(row.node, true);
    EXPECT_STREQ(vane::opkindname(row.node->op), vane::opkindname(row.kind)) << row.name;
  }
}

// A postfix step whose value nothing reads runs as the prefix one: as a
// statement, in a for head's first and third parts; not where it is read.
TEST_F(Prepare, UnreadPostfixStepsRunAsPrefix) {
  Node* i = var("prep_post");
  Node* alone = tree(vane::POSTINC, i, nullptr);
  Node* inlist = tree(vane::POSTDEC, i, nullptr);
  Node* read = tree(vane::POSTINC, i, nullptr);
  Node* printed = tree(vane::PRINT, read, nullptr);
  Node* action = tree(vane::LIST, alone, tree(vane::LIST, printed, inlist));
  Node* init = tree(vane::POSTINC, i, nullptr);
  Node* incr = tree(vane::POSTDEC, i, nullptr);
  Node* cond = tree(vane::LT, tree(vane::POSTINC, i, nullptr), integer(3));
  // The for head is LIST(init, LIST(cond, incr)), so init and incr are the first and third parts.
  Node* loop = tree(vane::FOR, tree(vane::LIST, init, tree(vane::LIST, cond, incr)), action);
  vane::preparetree(loop, true);
  EXPECT_EQ(alone->type, vane::PREINC);
  EXPECT_EQ(inlist->type, vane::PREDEC);
  EXPECT_EQ(init->type, vane::PREINC);
  EXPECT_EQ(incr->type, vane::PREDEC);
  EXPECT_EQ(read->type, vane::POSTINC);
  // The step inside the loop condition is read by the comparison, so it stays postfix.
  EXPECT_EQ(cond->left->type, vane::POSTINC);
  // After the rewrite the step still gets the variable-step kind.
  EXPECT_EQ(alone->op, vane::OP_INCDEC_VAR);
}

// With the specialised operations turned off, every interior node runs
// its general operation, however specialised its shape.
TEST_F(Prepare, TurnedOffEveryNodeIsGeneral) {
  Node* c = var("prep_off");
  Node* shaped = tree(vane::ASSIGN, c, tree(vane::ADD, c, integer(1)));
  Node* cond = tree(vane::EQ, c, text("("));
  Node* body = tree(vane::LIST, iff(cond), tree(vane::LIST, shaped, tree(vane::POSTINC, c, nullptr)));
  Node* loop = tree(vane::WHILE, tree(vane::LT, c, integer(9)), body);
  // The first pass sets specialised kinds. The second pass then shows that turning the kinds off
  // resets kinds already set.
  vane::preparetree(loop, true);
  ASSERT_EQ(shaped->op, vane::OP_ASSIGN_INT_ADD);
  vane::preparetree(loop, false);
  std::vector<Node*> interior;
  // Only interior nodes are collected. The failure message names each node's type.
  vane::walkinterior(loop, [&](Node* n) { interior.push_back(n); });
  ASSERT_FALSE(interior.empty());
  for (const Node* n : interior) EXPECT_EQ(n->op, vane::OP_GENERAL) << vane::nodetypename(n->type);
}

// Every kind has a name, and names are unique.
TEST(OpKinds, NamesAreDistinct) {
  std::vector<std::string> names;
  for (unsigned k = 0; k < vane::OP_KIND_COUNT; ++k) {
    const char* name = vane::opkindname(k);
    // Every kind up to OP_KIND_COUNT has a name, and the names are checked pairwise against those
    // already seen.
    ASSERT_NE(name, nullptr) << k;
    for (const std::string& seen : names) EXPECT_NE(seen, name);
    names.emplace_back(name);
  }
  // A kind one past the last gives nullptr, which marks the end of the names.
  EXPECT_EQ(vane::opkindname(vane::OP_KIND_COUNT), nullptr);
}

}  // namespace
