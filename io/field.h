// Fields: lazy splitting of recbuf into fieldtab/fieldbuf with the splitter
// chosen by FS (blank, single character, regular expression), $n values,
// field assignment with in-place and rebuild paths, and the split cursor
// shared with the split built-in.
#pragma once
#include <cstddef>
#include <cstdint>

#include "model/node.h"

namespace vane {

constexpr int MAX_FIELDS = 1024;

Node* getfield(int32_t n);
// The text of field n (n >= 1) as getfield gives it, without a node: a
// pointer into the field buffer (valid until the record or a field
// changes), "" past the last field.
const char* fieldtext(int32_t n, size_t* len);
Node* setfield(int32_t n, Node* value);
void splitrecord();
void unsplit();
void selectsplitter(const char* fs, size_t len);
extern bool splitdone;
extern int nfields;

// The running count of the split in progress (also split()'s counter).
extern int splitcount;
// Starts a split of `text` with the current splitter; splitfield then gives
// each field (start and length) until it returns false.
void splitbegin(const char* text);
bool splitfield(const char** start, size_t* len);

}  // namespace vane
