// The image loader: reads the header, the literal pool, the function bodies
// and the program tree from a stream positioned at the image.
#pragma once
#include <cstdio>

#include "model/node.h"

namespace vane {

constexpr size_t MAX_LITERAL = 2048;
constexpr int MAX_TREE_DEPTH = 20000;

Node* loadimage(std::FILE* in);
// Frees what the last load made, also after it stopped half-way through a
// fatal report: trees, constants, patterns, parameters and the pool. Named
// symbols stay, functions turned back into untouched variables. For a
// harness that loads many images in one process.
void unloadimage();
extern uint16_t imageformat;

}  // namespace vane
