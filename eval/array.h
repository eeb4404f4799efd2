// Array operands inside the evaluator: resolution of a parameter or
// variable to the array node and key depth it stands for.
#pragma once
#include <cstdint>

#include "model/node.h"

namespace vane {

// The array a parameter or variable stands for, and the key depth.
void resolvearray(Node* L, Node*& A, uint16_t& depth);
// As resolvearray, making an untouched variable an array first; fatal for
// a scalar.
void arrayoperand(Node* L, Node*& A, uint16_t& depth);
Node* arrayaccess(Node* n);

}  // namespace vane
