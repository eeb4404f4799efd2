// Built-in functions: the dispatch table made from the one list of
// built-ins, argument counting (argcount, nextarg) and the math-error
// report shared with POW.
#pragma once
#include <cstdint>

#include "builtins/builtin_list.h"
#include "model/node.h"

namespace vane {

struct BuiltinDef {
  const char* name;
  Handler handler;  // nullptr for getline, which has its own node type
  int minargs;
  int maxargs;          // -1: any number
  bool changesvalues;   // may change variables, the record or streams, or run code
};
#define VANE_BUILTIN_COUNT_ONE(name, handler, lo, hi, changes) +1
constexpr int BUILTIN_COUNT = 0 VANE_BUILTIN_FUNCTIONS(VANE_BUILTIN_COUNT_ONE);
#undef VANE_BUILTIN_COUNT_ONE
constexpr int FIRST_BUILTIN_INDEX = VANE_FIRST_BUILTIN_INDEX;
// Index i of the image names builtintab[i - FIRST_BUILTIN_INDEX].
extern const BuiltinDef builtintab[BUILTIN_COUNT];

int argcount(Node* args);
Node* nextarg(Node*& args);

// Math errors: kind 1..6; writes the report and returns 1.
int mathreport(int kind, const char* func, double arg1, double arg2, double dflt);
double checkedpow(double x, double y);

}  // namespace vane
