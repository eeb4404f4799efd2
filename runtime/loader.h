// The image loader: reads the header, the literal pool, the function bodies
// and the program tree from a stream positioned at the image.
#pragma once
#include <cstdio>

#include "model/node.h"

namespace vane {

constexpr size_t MAX_LITERAL = 2048;
constexpr int MAX_TREE_DEPTH = 20000;

Node* loadimage(std::FILE* in);
extern uint16_t imageformat;

}  // namespace vane
