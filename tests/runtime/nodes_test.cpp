// Node storage: the 40-slot pool of temporaries, heap temporaries on the
// reclamation list, freetemps and holdcount, strnode's options, and the
// nodes that are never temporaries.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "model/node.h"
#include "model/symtab.h"

namespace {

using vane::F_ADOPT;
using vane::F_CLASSIFY;
using vane::Node;

// Runs a test body with the running flag set, from an empty pool, and
// leaves nothing behind.
class Running {
 public:
  Running() {
    vane::holdcount = 0;
    vane::freetemps();
    vane::running = true;
  }
  ~Running() {
    vane::holdcount = 0;
    vane::freetemps();
    vane::running = false;
  }
};

TEST(Nodes, FortyFirstTemporaryComesFromTheHeap) {
  Running r;
  std::vector<Node*> pool;
  for (int i = 0; i < 40; ++i) {
    pool.push_back(vane::intnode(i));
    EXPECT_TRUE(vane::templistempty()) << i;  // pool slots are not listed
  }
  for (int i = 1; i < 40; ++i)
    EXPECT_EQ(pool[i], pool[i - 1] + 1) << "slots are handed out in order";
  Node* heap = vane::intnode(40);
  EXPECT_FALSE(vane::templistempty());
  for (Node* p : pool) EXPECT_NE(heap, p);
  EXPECT_EQ(heap->value.ival, 40);
  EXPECT_EQ(pool[39]->value.ival, 39);
  vane::freetemps();
  EXPECT_TRUE(vane::templistempty());
  EXPECT_EQ(vane::intnode(0), pool[0]) << "the next temporary is the first slot again";
}

TEST(Nodes, HoldcountSuspendsReclamation) {
  Running r;
  Node* first = vane::intnode(1);
  for (int i = 0; i < 40; ++i) vane::intnode(i);
  EXPECT_FALSE(vane::templistempty());
  ++vane::holdcount;
  vane::freetemps();
  EXPECT_FALSE(vane::templistempty());
  EXPECT_EQ(first->value.ival, 1);
  Node* next = vane::intnode(2);
  EXPECT_NE(next, first) << "the pool is not reset while held";
  --vane::holdcount;
  vane::freetemps();
  EXPECT_TRUE(vane::templistempty());
  EXPECT_EQ(vane::intnode(3), first);
}

// freetemps releases what the temporaries own: pool slots and heap
// temporaries with copied strings (a leak would show under the sanitizer).
TEST(Nodes, FreetempsReleasesOwnedStrings) {
  Running r;
  for (int i = 0; i < 60; ++i) {
    Node* s = vane::strnode("some text", 1, 9);
    EXPECT_EQ(s->flags, 0x0101);
  }
  vane::freetemps();
  EXPECT_TRUE(vane::templistempty());
}

TEST(Nodes, FreshNodes) {
  Running r;
  Node* n = vane::nodealloc(vane::ADD, 0);
  EXPECT_EQ(n->type, vane::ADD);
  EXPECT_EQ(n->flags, 0x0200);
  EXPECT_EQ(n->right, nullptr);
  Node* t = vane::treenode(vane::CONCAT, n, n);
  EXPECT_EQ(t->left, n);
  EXPECT_EQ(t->right, n);
  EXPECT_EQ(t->value.pos.line, 0);
  EXPECT_EQ(t->value.pos.file, 0);
  EXPECT_EQ(vane::intnode(-3)->flags, 0x0440);
  EXPECT_EQ(vane::realnode(0.5)->flags, 0x0880);
}

// Outside the run (start-up, loading) unnamed nodes are permanent: they
// come from the heap and are never listed for reclamation.
TEST(Nodes, NothingIsTemporaryBeforeTheRun) {
  vane::freetemps();
  ASSERT_FALSE(vane::running);
  Node* n = vane::intnode(5);
  EXPECT_TRUE(vane::templistempty());
  vane::freetemps();
  EXPECT_EQ(n->value.ival, 5);
  vane::nodefree(n);
}

// Named nodes (symbols, bindings) and variables are never temporaries.
TEST(Nodes, NamedNodesAreNotTemporaries) {
  Running r;
  for (int i = 0; i < 40; ++i) vane::intnode(i);  // fill the pool
  Node* sym = vane::symlookup("nodes_symbol", false);
  EXPECT_TRUE(vane::templistempty());
  Node* binding = vane::namednode(vane::VARIABLE, "p", 1);
  Node* array = vane::namednode(vane::ARRAY, "q", 1);
  EXPECT_TRUE(vane::templistempty());
  vane::freetemps();
  EXPECT_STREQ(sym->name(), "nodes_symbol");
  EXPECT_STREQ(binding->name(), "p");
  vane::nodefree(binding);
  vane::nodefree(array);
  vane::symremove(sym, true);
}

TEST(Nodes, StrnodeOptions) {
  char text[] = "12";
  struct Row {
    uint16_t options;
    uint16_t flags;
    bool shared;
  } rows[] = {
      {0, 0x0100, true},
      {1, 0x0101, false},
      {F_CLASSIFY, 0x0500, true},
      {F_CLASSIFY | 1, 0x0501, false},
  };
  for (const Row& r : rows) {
    Node* n = vane::strnode(text, r.options, 2);
    EXPECT_EQ(n->type, vane::CONSTANT);
    EXPECT_EQ(n->flags, r.flags) << r.options;
    EXPECT_EQ(n->value.s.str == text, r.shared) << r.options;
    EXPECT_EQ(n->textlen, 2);
    EXPECT_STREQ(n->value.s.str, "12");
    vane::nodefree(n);
  }
  // A copy is independent of later changes to the source.
  Node* copy = vane::strnode(text, 1, 2);
  Node* shared = vane::strnode(text, 0, 2);
  text[0] = '9';
  EXPECT_STREQ(copy->value.s.str, "12");
  EXPECT_STREQ(shared->value.s.str, "92");
  vane::nodefree(copy);
  vane::nodefree(shared);
  // F_ADOPT: the node takes over the caller's storage and frees it.
  char* mine = vane::strsave("adopted");
  Node* adopted = vane::strnode(mine, F_ADOPT | F_CLASSIFY, 7);
  EXPECT_EQ(adopted->value.s.str, mine);
  EXPECT_EQ(adopted->flags, 0x0101);
  vane::nodefree(adopted);
}

}  // namespace
