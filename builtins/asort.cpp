// asort(a, f): reorders the element list of array a, and with it the order
// in which for-in visits the subscripts, by the user function f(a, k1, k2),
// which returns a number above 0 when k1 must come after k2.
#include <cstring>
#include <string>
#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "builtins/builtins.h"
#include "builtins/handlers.h"
#include "eval/eval.h"
#include "eval/run.h"
#include "model/convert.h"
#include "model/diag.h"
#include "model/symtab.h"

namespace vane {

namespace {

// The comparison call f(a, sortkey1, sortkey2), made once per run as
// permanent nodes.
Node* sortcall = nullptr;
Node* sortkey1 = nullptr;
Node* sortkey2 = nullptr;

Node* keynode() {
  Node* k = nodealloc(CONSTANT, 0);
  k->flags = F_STR;
  k->value.s.str = nullstr;
  k->textlen = 0;
  return k;
}

void makesortcall() {
  bool wasrunning = running;
  running = false;
  sortkey1 = keynode();
  sortkey2 = keynode();
  sortcall = treenode(CALL, nullptr, treenode(LIST, nullptr, treenode(LIST, sortkey1, sortkey2)));
  running = wasrunning;
}

void pointkey(Node* k, const std::string& text) {
  k->value.s.str = const_cast<char*>(text.c_str());
  k->textlen = static_cast<uint16_t>(text.size());
}

// The subscript of an element: its name behind the first ']'.
const char* subscriptof(Node* elem) {
  const char* p = std::strchr(elem->name(), ']');
  return p ? p + 1 : elem->name();
}

}  // namespace

Node* bi_asort(Node* args) {
  Node* arg = nextarg(args);
  Node* farg = nextarg(args);

  // The array: a parameter stands for its binding, and a binding that
  // refers to an array elsewhere for that array.
  Node* a = arg;
  if (a && a->type == PARAM) {
    a = a->link;
    if (a && !(a->flags & F_BOUND)) a = a->right;
  }
  if (!a || a->type != ARRAY) fatal("%s function requires an array", "asort");

  const char* fname = exprstring(farg);
  Node* f = symlookup(fname, true);
  if (!f || f->type != USERFUNC) fatal("%s: %s is not a function\n", "asort", fname);

  if (!sortcall) makesortcall();

  // The sort works on copies of the subscripts, so that the comparison
  // function may change the array without leaving the sort holding freed
  // elements; the list is rebuilt from the array as it is afterwards.
  std::vector<std::string> keys;
  for (Node* e = a->right; e; e = e->right) keys.emplace_back(subscriptof(e));
  size_t n = keys.size();
  std::vector<size_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = i;

  // The call passes the parameter itself when the array came through one,
  // so that the callee sees it at the depth of its binding. A comparison
  // function may sort in turn: the call's function and array are set for
  // every comparison and restored on return.
  Node* callarg = arg->type == PARAM ? arg : a;
  Node* savedf = sortcall->left;
  Node* savedarg = sortcall->right->left;
  auto cmp = [&](size_t x, size_t y) {
    sortcall->left = f;
    sortcall->right->left = callarg;
    pointkey(sortkey1, keys[x]);
    pointkey(sortkey2, keys[y]);
    uint32_t r = static_cast<uint32_t>(exprint(sortcall));
    return static_cast<int16_t>(static_cast<uint16_t>(r));
  };

  // Shell sort: gaps n/2, n/4, ..., 1; not stable.
  std::ptrdiff_t count = static_cast<std::ptrdiff_t>(n);
  for (std::ptrdiff_t gap = count / 2; gap > 0; gap /= 2)
    for (std::ptrdiff_t i = gap; i < count; ++i)
      for (std::ptrdiff_t j = i - gap; j >= 0 && cmp(v[j], v[j + gap]) > 0; j -= gap)
        std::swap(v[j], v[j + gap]);

  sortcall->left = savedf;
  sortcall->right->left = savedarg;
  for (Node* k : {sortkey1, sortkey2}) {
    k->value.s.str = nullstr;
    k->textlen = 0;
  }

  // Relink from the array as it is now: elements that appeared during the
  // sort first, in list order, then the sorted elements that still exist,
  // in sorted order.
  std::unordered_map<std::string, Node*> present;
  for (Node* e = a->right; e; e = e->right) present.emplace(subscriptof(e), e);
  std::unordered_set<std::string> sorted(keys.begin(), keys.end());
  std::vector<Node*> order;
  order.reserve(present.size());
  for (Node* e = a->right; e; e = e->right)
    if (!sorted.count(subscriptof(e))) order.push_back(e);
  for (size_t i = 0; i < n; ++i) {
    auto it = present.find(keys[v[i]]);
    if (it != present.end()) order.push_back(it->second);
  }
  Node** link = &a->right;
  for (Node* e : order) {
    *link = e;
    link = &e->right;
  }
  *link = nullptr;
  return missingarg;
}

}  // namespace vane
