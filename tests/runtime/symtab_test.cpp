// The symbol table: byte-sum buckets, lookups that create or only look,
// removal, and the walk that a for-in over SYMTAB makes (buckets in index
// order, each chain newest first, only variables holding a value).
#include "eval/assign.h"
#include "model/symtab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/node.h"

namespace {

using vane::Node;
using vane::symlookup;

// Symbols made by one test, removed at its end.
class Made {
 public:
  Node* var(const std::string& name, int32_t value) {
    Node* n = symlookup(name.c_str(), false);
    Node* v = vane::intnode(value);
    vane::setvalue(n, v);
    vane::nodefree(v);
    made_.push_back(n);
    return n;
  }
  Node* untouched(const std::string& name) {
    Node* n = symlookup(name.c_str(), false);
    made_.push_back(n);
    return n;
  }
  ~Made() {
    for (Node* n : made_) vane::symremove(n, true);
  }

 private:
  std::vector<Node*> made_;
};

TEST(Symtab, HashIsTheByteSum) {
  EXPECT_EQ(vane::symhash("ab", 2), 195);
  EXPECT_EQ(vane::symhash("ba", 2), 195);
  EXPECT_EQ(vane::symhash("", 0), 0);
  EXPECT_EQ(vane::symhash("\xff\xff", 2), 510);
  // A 16-bit sum: 300 bytes of 0xff sum to 76500, which wraps to 10964.
  std::string big(300, '\xff');
  EXPECT_EQ(vane::symhash(big.data(), big.size()), 76500 % 65536);
  // Long names: the sum does not depend on how the bytes are grouped.
  std::string mixed;
  unsigned sum = 0;
  for (int i = 0; i < 1000; ++i) {
    mixed += static_cast<char>(i * 7 + 1);
    sum += static_cast<unsigned char>(i * 7 + 1);
  }
  EXPECT_EQ(vane::symhash(mixed.data(), mixed.size()), sum % 65536);
}

TEST(Symtab, SameByteSumNamesAreBothFound) {
  Made made;
  Node* ab = made.var("st_ab", 1);
  Node* ba = made.var("st_ba", 2);
  ASSERT_NE(ab, ba);
  EXPECT_EQ(ab->hash, ba->hash);
  EXPECT_EQ(symlookup("st_ab", true), ab);
  EXPECT_EQ(symlookup("st_ba", true), ba);
  EXPECT_EQ(symlookup("st_ab", false), ab);
  EXPECT_STREQ(ab->name(), "st_ab");
}

TEST(Symtab, LookupOnlyCreatesNothing) {
  const size_t before = vane::symcount();
  EXPECT_EQ(symlookup("st_absent", true), nullptr);
  EXPECT_EQ(vane::symlookupn("st_absent_too", 13, true), nullptr);
  EXPECT_EQ(vane::symcount(), before);
  Made made;
  Node* n = made.untouched("st_absent");
  EXPECT_EQ(vane::symcount(), before + 1);
  EXPECT_EQ(n->type, vane::VARIABLE);
  EXPECT_EQ(n->flags, 0x0500);
  EXPECT_TRUE(vane::isuntouched(n));
  EXPECT_EQ(n->textlen, 0);
}

// Names are compared by all their bytes: a prefix, a longer name or a name
// given with a length stop at the length.
TEST(Symtab, NamesMatchExactly) {
  Made made;
  Node* n = made.var("st_name", 1);
  EXPECT_EQ(symlookup("st_nam", true), nullptr);
  EXPECT_EQ(symlookup("st_namex", true), nullptr);
  EXPECT_EQ(vane::symlookupn("st_namex", 7, true), n);
}

TEST(Symtab, Removal) {
  const size_t before = vane::symcount();
  Node* a = symlookup("st_rm_a", false);
  Node* b = symlookup("st_rm_b", false);
  EXPECT_TRUE(vane::symremove(a, true));
  EXPECT_EQ(symlookup("st_rm_a", true), nullptr);
  EXPECT_EQ(symlookup("st_rm_b", true), b);
  // Removing without freeing leaves the node usable; a second removal
  // finds nothing to do.
  EXPECT_TRUE(vane::symremove(b, false));
  EXPECT_FALSE(vane::symremove(b, false));
  EXPECT_EQ(symlookup("st_rm_b", true), nullptr);
  EXPECT_STREQ(b->name(), "st_rm_b");
  EXPECT_EQ(vane::symcount(), before);
  // The name can be made again as a new symbol.
  Node* again = symlookup("st_rm_b", false);
  EXPECT_EQ(symlookup("st_rm_b", true), again);
  EXPECT_TRUE(vane::symremove(again, true));
  vane::nodefree(b);
}

// Many symbols in one bucket (the same byte sum): every one is found, and
// removing some in the middle keeps the rest reachable.
TEST(Symtab, CrowdedBucket) {
  std::vector<std::string> names;
  for (char c = 'a'; c <= 'z'; ++c)
    for (char d = 'a'; d <= 'z'; ++d)
      if (c + d == 'a' + 'z') names.push_back(std::string("st_") + c + d);
  ASSERT_EQ(names.size(), 26u);
  std::vector<Node*> nodes;
  for (const auto& n : names) nodes.push_back(symlookup(n.c_str(), false));
  for (size_t i = 0; i < nodes.size(); i += 3) ASSERT_TRUE(vane::symremove(nodes[i], true));
  for (size_t i = 0; i < nodes.size(); ++i) {
    Node* found = symlookup(names[i].c_str(), true);
    if (i % 3 == 0)
      EXPECT_EQ(found, nullptr) << names[i];
    else
      EXPECT_EQ(found, nodes[i]) << names[i];
  }
  for (size_t i = 0; i < nodes.size(); ++i)
    if (i % 3) vane::symremove(nodes[i], true);
}

// The walk yields variables holding values, bucket by bucket in index
// order, each chain from its newest symbol.
std::vector<std::string> walkprefix(const char* prefix) {
  std::vector<std::string> seen;
  vane::SymWalk w;
  while (Node* n = vane::symwalk(w))
    if (std::strncmp(n->name(), prefix, std::strlen(prefix)) == 0) seen.push_back(n->name());
  return seen;
}

TEST(Symtab, WalkOrder) {
  Made made;
  // Byte sums: "wk_ab" and "wk_ba" 516 (bucket 4), "wk_~~" 573 (bucket 61),
  // "wk_0" 369 (bucket 113), "wk_z" 443 (bucket 187).
  made.var("wk_ab", 1);
  made.var("wk_z", 2);
  made.var("wk_0", 3);
  made.var("wk_ba", 4);
  made.var("wk_~~", 5);
  made.untouched("wk_untouched");
  EXPECT_EQ(walkprefix("wk_"),
            (std::vector<std::string>{"wk_ba", "wk_ab", "wk_~~", "wk_0", "wk_z"}));
}

TEST(Symtab, WalkSkipsWhatHoldsNoValue) {
  std::vector<std::string> all;
  vane::SymWalk w;
  while (Node* n = vane::symwalk(w)) {
    EXPECT_EQ(n->type, vane::VARIABLE) << n->name();
    EXPECT_FALSE(vane::isuntouched(n)) << n->name();
    all.push_back(n->name());
  }
  // Start-up's variables with values are there; functions, reserved words
  // and the untouched ENVIRON, SYMTAB and FILENAME (the shared empty string)
  // are not.
  for (const char* name :
       {"NR", "FNR", "NF", "FS", "RS", "OFS", "ORS", "SUBSEP", "OFMT", "CONVFMT"})
    EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << name;
  for (const char* name : {"length", "getline", "while", "ENVIRON", "SYMTAB", "FILENAME"})
    EXPECT_EQ(std::find(all.begin(), all.end(), name), all.end()) << name;
  // A finished walk stays finished.
  EXPECT_EQ(vane::symwalk(w), nullptr);
}

// A registered walk survives the removal of the symbol it would yield next.
TEST(Symtab, RemovalUnderAWalk) {
  Node* first = symlookup("wr_ab", false);
  Node* second = symlookup("wr_ba", false);  // same bucket, newer: walked first
  Node* third = symlookup("wr_bb", false);   // next bucket
  for (Node* n : {first, second, third}) {
    Node* one = vane::intnode(1);
    vane::setvalue(n, one);
    vane::nodefree(one);
  }
  vane::SymWalk w;
  vane::symwalkbegin(&w);
  std::vector<std::string> seen;
  while (Node* n = vane::symwalk(w)) {
    if (std::strncmp(n->name(), "wr_", 3) != 0) continue;
    seen.push_back(n->name());
    if (n == second) vane::symremove(first, true);
  }
  vane::symwalkend(&w);
  EXPECT_EQ(seen, (std::vector<std::string>{"wr_ba", "wr_bb"}));
  vane::symremove(second, true);
  vane::symremove(third, true);
}

// Elements are symbols named by their keys and appear in the walk.
TEST(Symtab, ElementsAreSymbols) {
  Made made;
  made.var("wel]x", 1);
  made.var("wel]y", 2);
  EXPECT_EQ(walkprefix("wel]"), (std::vector<std::string>{"wel]x", "wel]y"}));
}

}  // namespace
