// Built-in functions: the handler table in image index order, argument
// counting (argcount, nextarg) and the math-error report shared with POW.
#pragma once
#include <cstdint>

#include "model/node.h"

namespace vane {

struct BuiltinDef {
  const char* name;
  Handler handler;  // nullptr for getline, which has its own node type
};
constexpr int BUILTIN_COUNT = 25;
// Index i of the image names builtintab[i - 2].
extern const BuiltinDef builtintab[BUILTIN_COUNT];

int argcount(Node* args);
Node* nextarg(Node*& args);
// Fatal "wrong number of arguments to function "%s"" unless lo <= n <= hi.
int checkargs(Node* args, int lo, int hi, const char* name);

// Math errors: kind 1..6; writes the report and returns 1.
int mathreport(int kind, const char* func, double arg1, double arg2, double dflt);
double checkedpow(double x, double y);

}  // namespace vane
