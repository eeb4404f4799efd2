// Array operands inside the evaluator: resolution of a parameter or
// variable to the array node and key depth it stands for.
#pragma once
#include <cstdint>
#include <vector>

#include "model/node.h"

namespace vane {

// The array a parameter or variable stands for, and the key depth.
void resolvearray(Node* L, Node*& A, uint16_t& depth);
// As resolvearray, making an untouched variable an array first; fatal for
// a scalar.
void arrayoperand(Node* L, Node*& A, uint16_t& depth);
Node* arrayaccess(Node* n);
// Element A[index] of a resolved array (not SYMTAB) at key depth `depth`,
// made when missing: what A[index] with an integer index reaches, without
// converting a number node for the key.
Node* arrayintelement(Node* A, uint16_t depth, int32_t index);
// The elements of array A (key depth 0) when they are exactly what a split
// leaves: keys 1..m, newest first, none of them held by an active for-in
// loop, a pin or a table walk. vec[k - 1] is then the element of key k and
// the result is true; otherwise vec is empty and the result false.
bool splitelements(Node* A, std::vector<Node*>& vec);

}  // namespace vane
