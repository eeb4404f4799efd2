// Assignment: the stores that give variables, elements and the built-in
// variables their values (setstring, setvalue) and the general operation
// of an assignment node (assign).
#pragma once
#include <cstddef>
#include <cstdint>

#include "model/node.h"

namespace vane {

// Gives v the text s of length len. options: 1 = copy, F_ADOPT = take over
// the storage, F_CLASSIFY = classify the text.
void setstring(Node* v, const char* s, uint16_t options, size_t len);
// Gives v the value of s (copied); FS and RS choose their readers anew.
Node* setvalue(Node* v, Node* s);

}  // namespace vane
