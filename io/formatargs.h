// printf/sprintf at the language level: walks a format over an argument
// list of Nodes and hands each conversion to the formatting engine.
#pragma once
#include <cstdint>

#include "io/format_engine.h"
#include "model/node.h"

namespace vane {

// args: the format first, then the arguments (a LIST chain or one node).
uint64_t formatargs(Node* args, fmt::Out& out);
// The sprintf built-in.
Node* bi_sprintf(Node* args);

}  // namespace vane
