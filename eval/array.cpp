// Array access: resolving the array operand (parameters, bindings, untouched
// variables becoming arrays), building element keys (arraykey), element
// reference (INDEX) and membership (IN), SYMTAB indexing, and toarray.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "eval/array.h"
#include "eval/eval.h"
#include "eval/run.h"
#include "model/convert.h"
#include "model/diag.h"
#include "model/symtab.h"

namespace vane {

ArrayKey::~ArrayKey() { strfree(heap); }

namespace {

void keyappend(ArrayKey& key, size_t& cap, const char* p, size_t n) {
  size_t need = key.len + n + 1;
  char* dst;
  if (!key.heap && need <= sizeof key.small) {
    dst = key.small;
  } else {
    if (!key.heap) {
      cap = need < 64 ? 64 : need * 2;
      key.heap = static_cast<char*>(stralloc(cap));
      std::memcpy(key.heap, key.small, key.len);
    } else if (need > cap) {
      cap = need * 2;
      key.heap = static_cast<char*>(strrealloc(key.heap, cap));
    }
    dst = key.heap;
  }
  std::memcpy(dst + key.len, p, n);
  key.len += n;
  dst[key.len] = 0;
}

// The decimal text of an integer subscript, written backwards from end
// (at most 11 bytes); its first byte.
char* intdigits(int32_t index, char* end) {
  char* p = end;
  uint32_t v = index < 0 ? 0u - static_cast<uint32_t>(index) : static_cast<uint32_t>(index);
  do {
    *--p = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v);
  if (index < 0) *--p = '-';
  return p;
}

// The text of one subscript, up to its first NUL (names end there). An
// integer is written as its decimal digits straight into the key.
void subscripttext(Node* sub, ArrayKey& key, size_t& cap) {
  if (plainvalue(sub) && (sub->flags & F_INT)) {
    char digits[16];
    char* end = digits + sizeof digits;
    char* p = intdigits(sub->value.ival, end);
    keyappend(key, cap, p, static_cast<size_t>(end - p));
    return;
  }
  size_t len;
  const char* p = exprstringlen(sub, &len);
  len = strnlen(p, len);
  keyappend(key, cap, p, len);
}

}  // namespace

namespace {

// The start of every key of the array: "name]", or "name[depth]" for a
// local array of a call at that depth.
void keyprefix(ArrayKey& key, size_t& cap, const char* name, uint16_t depth) {
  size_t namelen = std::strlen(name);
  if (!depth && !key.heap && namelen + 2 <= sizeof key.small) {
    // The common case, written in one go.
    std::memcpy(key.small, name, namelen);
    key.small[namelen] = ']';
    key.small[namelen + 1] = 0;
    key.len = namelen + 1;
    return;
  }
  key.len = 0;
  key.small[0] = 0;
  keyappend(key, cap, name, namelen);
  if (depth) {
    char hex[8];
    int n = std::snprintf(hex, sizeof hex, "[%X", depth);
    keyappend(key, cap, hex, static_cast<size_t>(n));
  }
  keyappend(key, cap, "]", 1);
}

// The element with this key, made and linked into A when missing.
Node* elementbykey(Node* A, const ArrayKey& key) {
  Node* e = symlookupn(key.text(), key.len, false);
  if (e->type != VARIABLE) fatal("internal execution tree error at \"%s\"", "INDEX");
  if (!(e->flags & F_ELEMENT)) elemlink(A, e);
  return e;
}

}  // namespace

void arraykey(Node* sub, const char* name, uint16_t depth, ArrayKey& key) {
  size_t cap = 0;
  keyprefix(key, cap, name, depth);
  if (sub && sub->type == LIST) {
    size_t seplen;
    const char* sep = exprstringlen(SUBSEPnode, &seplen);
    char sepcopy[64];
    std::string longsep;
    if (seplen < sizeof sepcopy) {
      std::memcpy(sepcopy, sep, seplen + 1);
      sep = sepcopy;
    } else {
      longsep.assign(sep, seplen);
      sep = longsep.c_str();
    }
    seplen = strnlen(sep, seplen);
    bool first = true;
    for (Node* list = sub; list;) {
      Node* item = listnext(list);
      if (!first) keyappend(key, cap, sep, seplen);
      first = false;
      subscripttext(item, key, cap);
    }
  } else {
    subscripttext(sub, key, cap);
  }
}

void resolvearray(Node* L, Node*& A, uint16_t& depth) {
  if (!L) fatal("internal execution tree error at \"%s\"", "array");
  if (L->type == PARAM) {
    Node* b = L->link;
    if (!b) fatal("internal execution tree error at \"%s\"", L->name());
    A = b;
    depth = b->depth;
    if (!(b->flags & F_BOUND)) A = b->right;
    if (!A) fatal("internal execution tree error at \"%s\"", L->name());
  } else {
    A = L;
    depth = 0;
  }
}

// Resolves the array operand, making an untouched variable an array.
void arrayoperand(Node* L, Node*& A, uint16_t& depth) {
  resolvearray(L, A, depth);
  if (A->type == ARRAY) return;
  if (A->type == VARIABLE && isuntouched(A)) {
    toarray(A);
    resolvearray(L, A, depth);
    if (A->type == ARRAY) return;
  }
  fatal("scalar \"%s\" cannot be used as array", A->name());
}

// A call binding of array kind refers to the caller's array through its
// right link; an array itself keeps its elements (VARIABLE nodes) there.
static bool isarrayreference(const Node* n) {
  return n->type == ARRAY && !(n->flags & F_BOUND) && n->right && n->right != n && n->right->type == ARRAY;
}

void toarray(Node* a) {
  Node* node = a;
  Node* passed[64];
  int npassed = 0;
  std::vector<Node*> more;
  while ((node->flags & F_BOUND) && node->right && node->right != node) {
    Node* next = node->right;
    if (next->type != VARIABLE && next->type != ARRAY) {
      // The argument was an expression, not a variable: the parameter
      // becomes an array local to the running call.
      node->right = node;
      node->depth = calldepth;
      break;
    }
    if (npassed < 64)
      passed[npassed++] = node;
    else
      more.push_back(node);
    node = next;
  }
  // A binding that an earlier conversion turned into a reference stands
  // for the array it refers to (an untouched variable passed twice down a
  // call chain is one array, whichever binding is used first).
  while (isarrayreference(node)) node = node->right;
  if (node->type == VARIABLE || node->type == ARRAY) {
    node->type = ARRAY;
    if (node->flags & F_BOUND) node->right = nullptr;
  }
  for (int i = 0; i < npassed; ++i) {
    passed[i]->type = ARRAY;
    passed[i]->flags &= ~F_BOUND;
    passed[i]->right = node;
  }
  for (Node* p : more) {
    p->type = ARRAY;
    p->flags &= ~F_BOUND;
    p->right = node;
  }
}

Node* arrayintelement(Node* A, uint16_t depth, int32_t index) {
  ArrayKey key;
  size_t cap = 0;
  keyprefix(key, cap, A->name(), depth);
  char digits[16];
  char* end = digits + sizeof digits;
  char* p = intdigits(index, end);
  keyappend(key, cap, p, static_cast<size_t>(end - p));
  return elementbykey(A, key);
}

bool splitelements(Node* A, std::vector<Node*>& vec) {
  vec.clear();
  if (symheld()) return false;
  const char* name = A->name();
  size_t prefixlen = std::strlen(name);
  for (int i = 0; i < forintop; ++i) {
    Node* e = forinstack[i];
    if (e && std::strncmp(e->name(), name, prefixlen) == 0 && e->name()[prefixlen] == ']') return false;
  }
  size_t m = 0;
  for (Node* e = A->right; e; e = e->right) ++m;
  if (m > INT32_MAX) return false;
  vec.resize(m);
  // Newest first: the k-th element from the tail must have key k.
  size_t k = m;
  for (Node* e = A->right; e; e = e->right, --k) {
    const char* key = e->name();
    char digits[16];
    char* end = digits + sizeof digits - 1;
    *end = 0;
    const char* want = intdigits(static_cast<int32_t>(k), end);
    if (std::strncmp(key, name, prefixlen) != 0 || key[prefixlen] != ']' ||
        std::strcmp(key + prefixlen + 1, want) != 0) {
      vec.clear();
      return false;
    }
    vec[k - 1] = e;
  }
  return true;
}

Node* arrayaccess(Node* n) {
  Node* A;
  uint16_t depth;
  arrayoperand(n->left, A, depth);
  Node* R = n->right;
  if (A == SYMTABnode) {
    if (!R || R->type == LIST) fatal("SYMTAB must have exactly one index");
    size_t len;
    const char* name = exprstringlen(R, &len);
    return symlookupn(name, strnlen(name, len), false);
  }
  ArrayKey key;
  arraykey(R, A->name(), depth, key);
  if (n->type == IN) return symlookupn(key.text(), key.len, true) ? truenode : falsenode;
  return elementbykey(A, key);
}

}  // namespace vane
