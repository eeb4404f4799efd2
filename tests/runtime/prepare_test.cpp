// Load-time statement shapes: which `if` and assignment nodes are noted for
// the statement loop's short paths, and which are left to the general path
// because a value they rely on could change while the program runs.
#include <gtest/gtest.h>

#include <cstring>

#include "eval/eval.h"
#include "model/node.h"
#include "model/symtab.h"

namespace {

using vane::Node;

Node* text(const char* s) { return vane::strnode(s, vane::F_CLASSIFY, std::strlen(s)); }
Node* var(const char* name) { return vane::symlookup(name, false); }
Node* intvar(const char* name, int32_t v) {
  Node* n = var(name);
  n->flags = vane::F_INT | vane::F_NUMINT;
  n->value.ival = v;
  return n;
}
Node* iff(Node* cond) {
  return vane::treenode(vane::IF, cond, vane::treenode(vane::ELSE, nullptr, nullptr));
}
Node* substrcall(Node* fieldindex, Node* pos, Node* count) {
  Node* args = vane::treenode(vane::LIST, vane::treenode(vane::FIELD, fieldindex, nullptr),
                              vane::treenode(vane::LIST, pos, count));
  return vane::treenode(vane::CALLBUILTIN, vane::symlookup("substr", true), args);
}

TEST(Prepare, IfComparingAVariableWithOneCharacter) {
  struct Row {
    const char* name;
    Node* cond;
    uint16_t depth;  // 0: not noted
  };
  Node* c = var("prep_c");
  const Row rows[] = {
      {"eq_var_left", vane::treenode(vane::EQ, c, text("(")), vane::SHAPE_CHAR_EQ << 8 | '('},
      {"ne_var_right", vane::treenode(vane::NE, text(")"), c), vane::SHAPE_CHAR_NE << 8 | ')'},
      {"numeric_character", vane::treenode(vane::EQ, c, text("1")), 0},
      {"two_characters", vane::treenode(vane::EQ, c, text("((")), 0},
      {"empty_text", vane::treenode(vane::EQ, c, text("")), 0},
      {"ordering_operator", vane::treenode(vane::LT, c, text("(")), 0},
      {"two_variables", vane::treenode(vane::EQ, c, var("prep_d")), 0},
      {"integer_constant", vane::treenode(vane::EQ, c, vane::intnode(4)), 0},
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

TEST(Prepare, TakingOneByteOfTheRecord) {
  Node* c = var("prep_ch");
  Node* i = var("prep_i");
  Node* zero = vane::intnode(0);
  Node* one = vane::intnode(1);
  // Noted where it sits deep in a loop body.
  Node* shaped = vane::treenode(vane::ASSIGN, c, substrcall(zero, i, one));
  Node* loop = vane::treenode(vane::WHILE, vane::treenode(vane::LT, i, var("prep_n")),
                              vane::treenode(vane::LIST, iff(vane::treenode(vane::EQ, c, text("("))), shaped));
  vane::preparetree(loop);
  EXPECT_EQ(shaped->depth, vane::SHAPE_SUBSTR_CHAR << 8);
  EXPECT_EQ(shaped->link, i);
  EXPECT_EQ(shaped->chainprev, shaped->right->right->left);  // the FIELD node

  // Variables holding 0 or 1 now may hold something else later.
  const Node* notnoted[] = {
      vane::treenode(vane::ASSIGN, c, substrcall(zero, i, intvar("prep_one", 1))),
      vane::treenode(vane::ASSIGN, c, substrcall(intvar("prep_zero", 0), i, one)),
      vane::treenode(vane::ASSIGN, c, substrcall(zero, i, vane::intnode(2))),
      vane::treenode(vane::ASSIGN, c, substrcall(one, i, one)),
  };
  for (const Node* s : notnoted) {
    vane::preparetree(const_cast<Node*>(s));
    EXPECT_EQ(s->depth, 0);
  }
}

TEST(Prepare, StepOfAVariableByAnIntegerConstant) {
  Node* i = var("prep_step");
  struct Row {
    const char* name;
    Node* sum;
    uint16_t depth;
  };
  const Row rows[] = {
      {"add", vane::treenode(vane::ADD, i, vane::intnode(1)), vane::SHAPE_INT_ADD << 8},
      {"subtract", vane::treenode(vane::SUB, i, vane::intnode(2)), vane::SHAPE_INT_SUB << 8},
      {"other_variable", vane::treenode(vane::ADD, var("prep_other"), vane::intnode(1)), 0},
      {"constant_first", vane::treenode(vane::ADD, vane::intnode(1), i), 0},
      {"real_constant", vane::treenode(vane::ADD, i, vane::realnode(0.5)), 0},
      {"variable_step", vane::treenode(vane::ADD, i, intvar("prep_k", 1)), 0},
      {"numeric_text", vane::treenode(vane::ADD, i, text("1")), 0},
      {"multiply", vane::treenode(vane::MUL, i, vane::intnode(2)), 0},
  };
  for (const Row& row : rows) {
    Node* s = vane::treenode(vane::ASSIGN, i, row.sum);
    vane::preparetree(s);
    EXPECT_EQ(s->depth, row.depth) << row.name;
    if (row.depth) {
      EXPECT_EQ(s->link, row.sum->right) << row.name;
    }
  }
}

}  // namespace
