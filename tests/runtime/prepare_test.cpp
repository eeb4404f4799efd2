// Load-time statement shapes: which `if` and assignment nodes are noted for
// the statement loop's short paths, and which are left to the general path
// because a value they rely on could change while the program runs.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "eval/eval.h"
#include "model/node.h"
#include "model/symtab.h"

namespace {

using vane::Node;

// Every node a test makes, given back when the test ends (symbols stay).
std::vector<Node*> made;

Node* keep(Node* n) {
  made.push_back(n);
  return n;
}
Node* tree(uint16_t type, Node* left, Node* right) { return keep(vane::treenode(type, left, right)); }
Node* text(const char* s) { return keep(vane::strnode(s, vane::F_CLASSIFY, std::strlen(s))); }
Node* integer(int32_t v) { return keep(vane::intnode(v)); }
Node* var(const char* name) { return vane::symlookup(name, false); }
Node* intvar(const char* name, int32_t v) {
  Node* n = var(name);
  n->flags = vane::F_INT | vane::F_NUMINT;
  n->value.ival = v;
  return n;
}
Node* iff(Node* cond) { return tree(vane::IF, cond, tree(vane::ELSE, nullptr, nullptr)); }
Node* substrcall(Node* fieldindex, Node* pos, Node* count) {
  Node* args = tree(vane::LIST, tree(vane::FIELD, fieldindex, nullptr), tree(vane::LIST, pos, count));
  return tree(vane::CALLBUILTIN, vane::symlookup("substr", true), args);
}

class Prepare : public ::testing::Test {
 protected:
  void TearDown() override {
    for (Node* n : made) vane::nodefree(n);
    made.clear();
  }
};

TEST_F(Prepare, IfComparingAVariableWithOneCharacter) {
  struct Row {
    const char* name;
    Node* cond;
    uint16_t depth;  // 0: not noted
  };
  Node* c = var("prep_c");
  const Row rows[] = {
      {"eq_var_left", tree(vane::EQ, c, text("(")), vane::SHAPE_CHAR_EQ << 8 | '('},
      {"ne_var_right", tree(vane::NE, text(")"), c), vane::SHAPE_CHAR_NE << 8 | ')'},
      {"numeric_character", tree(vane::EQ, c, text("1")), 0},
      {"two_characters", tree(vane::EQ, c, text("((")), 0},
      {"empty_text", tree(vane::EQ, c, text("")), 0},
      {"ordering_operator", tree(vane::LT, c, text("(")), 0},
      {"two_variables", tree(vane::EQ, c, var("prep_d")), 0},
      {"integer_constant", tree(vane::EQ, c, integer(4)), 0},
  };
  for (const Row& row : rows) {
    Node* s = iff(row.cond);
    vane::preparetree(s);
    EXPECT_EQ(s->depth, row.depth) << row.name;
    if (row.depth) {
      EXPECT_EQ(s->link, c) << row.name;
    }
  }
}

TEST_F(Prepare, TakingOneByteOfTheRecord) {
  Node* c = var("prep_ch");
  Node* i = var("prep_i");
  Node* zero = integer(0);
  Node* one = integer(1);
  // Noted where it sits deep in a loop body.
  Node* shaped = tree(vane::ASSIGN, c, substrcall(zero, i, one));
  Node* loop = tree(vane::WHILE, tree(vane::LT, i, var("prep_n")),
                              tree(vane::LIST, iff(tree(vane::EQ, c, text("("))), shaped));
  vane::preparetree(loop);
  EXPECT_EQ(shaped->depth, vane::SHAPE_SUBSTR_CHAR << 8);
  EXPECT_EQ(shaped->link, i);
  EXPECT_EQ(shaped->chainprev, shaped->right->right->left);  // the FIELD node

  // Variables holding 0 or 1 now may hold something else later.
  const Node* notnoted[] = {
      tree(vane::ASSIGN, c, substrcall(zero, i, intvar("prep_one", 1))),
      tree(vane::ASSIGN, c, substrcall(intvar("prep_zero", 0), i, one)),
      tree(vane::ASSIGN, c, substrcall(zero, i, integer(2))),
      tree(vane::ASSIGN, c, substrcall(one, i, one)),
  };
  for (const Node* s : notnoted) {
    vane::preparetree(const_cast<Node*>(s));
    EXPECT_EQ(s->depth, 0);
  }
}

TEST_F(Prepare, StepOfAVariableByAnIntegerConstant) {
  Node* i = var("prep_step");
  struct Row {
    const char* name;
    Node* sum;
    uint16_t depth;
  };
  const Row rows[] = {
      {"add", tree(vane::ADD, i, integer(1)), vane::SHAPE_INT_ADD << 8},
      {"subtract", tree(vane::SUB, i, integer(2)), vane::SHAPE_INT_SUB << 8},
      {"other_variable", tree(vane::ADD, var("prep_other"), integer(1)), 0},
      {"constant_first", tree(vane::ADD, integer(1), i), 0},
      {"real_constant", tree(vane::ADD, i, keep(vane::realnode(0.5))), 0},
      {"variable_step", tree(vane::ADD, i, intvar("prep_k", 1)), 0},
      {"numeric_text", tree(vane::ADD, i, text("1")), 0},
      {"multiply", tree(vane::MUL, i, integer(2)), 0},
  };
  for (const Row& row : rows) {
    Node* s = tree(vane::ASSIGN, i, row.sum);
    vane::preparetree(s);
    EXPECT_EQ(s->depth, row.depth) << row.name;
    if (row.depth) {
      EXPECT_EQ(s->link, row.sum->right) << row.name;
    }
  }
}

}  // namespace
