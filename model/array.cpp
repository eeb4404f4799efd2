// Element lists of arrays: linking new elements at the head, unlinking one,
// relinking in a given order, and clearing a whole array.
#include "model/symtab.h"

namespace vane {

void elemlink(Node* array, Node* e) {
  e->right = array->right;
  e->elemprev = nullptr;
  if (e->right) e->right->elemprev = e;
  array->right = e;
  e->flags |= F_ELEMENT;
}

void elemunlink(Node* array, Node* e) {
  if (!(e->flags & F_ELEMENT)) return;
  if (e->elemprev) {
    e->elemprev->right = e->right;
  } else if (array->right == e) {
    array->right = e->right;
  } else {
    return;  // an element of another list
  }
  if (e->right) e->right->elemprev = e->elemprev;
  e->right = nullptr;
  e->elemprev = nullptr;
  e->flags &= ~F_ELEMENT;
}

void elemrelink(Node* array, Node** vec, size_t n) {
  array->right = n ? vec[0] : nullptr;
  for (size_t i = 0; i < n; ++i) {
    vec[i]->elemprev = i ? vec[i - 1] : nullptr;
    vec[i]->right = i + 1 < n ? vec[i + 1] : nullptr;
  }
}

void arrayclear(Node* a) {
  Node* e = a->right;
  a->right = nullptr;
  while (e) {
    Node* next = e->right;
    e->elemprev = nullptr;
    symremove(e, true);
    e = next;
  }
}

}  // namespace vane
