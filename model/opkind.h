// Operation kinds: how an interior node of a loaded program runs. Every
// interior node starts as OP_GENERAL, run by its node type. At load time
// the preparation (eval/prepare.cpp) gives a node whose shape allows it a
// specialised kind; the kind's case (eval/specialised.h) checks the values
// it relies on where they can change and otherwise runs the general
// operation of the node's type, which alone decides what a program does.
// Each entry: the kind, the node type it applies to, and what the node's
// operand fields (opfirst, opsecond, opbyte) hold for it.
#pragma once
#include <cstdint>

namespace vane {

#define VANE_OP_KINDS(X)                                                                      \
  X(OP_GENERAL, 0, "run by its node type")                                                    \
  /* statements */                                                                            \
  X(OP_IF_VAR_IS_CHAR, IF, "if (var == \"c\"): opfirst = var, opbyte = c")                    \
  X(OP_IF_VAR_ISNT_CHAR, IF, "if (var != \"c\"): opfirst = var, opbyte = c")                  \
  X(OP_ASSIGN_RECORD_CHAR, ASSIGN, "var = substr($0, m, 1): opfirst = m, opsecond = the $0") \
  X(OP_ASSIGN_INT_ADD, ASSIGN, "var = var + k, k an integer constant: opfirst = k")           \
  X(OP_ASSIGN_INT_SUB, ASSIGN, "var = var - k, k an integer constant: opfirst = k")           \
  /* expressions */                                                                           \
  X(OP_ASSIGN_PLAIN_SUM, ASSIGN, "var = a + b or a - b of variables and constants")           \
  X(OP_ASSIGN_APPEND, ASSIGN, "var = var x, x a variable or constant")                        \
  X(OP_ASSIGN_APPEND_EXPR, ASSIGN, "var = var e, e an expression")                              \
  X(OP_COMPARE_PLAIN, EQ, "a op b (EQ to LT) of variables, constants and parameters")         \
  X(OP_AND_PLAIN_COMPARES, AND, "two OP_COMPARE_PLAIN joined by &&")                          \
  X(OP_FIELD_TEXT, FIELD, "$k read as text, k a variable or constant")                          \
  X(OP_INCDEC_VAR, POSTINC, "var++, var--, ++var, --var of a global variable")                \
  X(OP_INCDEC_ELEMENT, POSTINC, "a[k]++, a[k]--, ++a[k], --a[k]")                              \
  X(OP_COMPOUND_VAR_PLAIN, ADDASSIGN, "var += x, -= x, *= x, x a variable or constant")       \
  X(OP_COMPOUND_VAR_EXPR, ADDASSIGN, "var += e, -= e, *= e, e an expression")

enum OpKind : uint8_t {
#define VANE_OP_KIND_ENUM(kind, type, what) kind,
  VANE_OP_KINDS(VANE_OP_KIND_ENUM)
#undef VANE_OP_KIND_ENUM
      OP_KIND_COUNT
};

// The kind's name, for listings of the prepared program and for tests.
inline const char* opkindname(unsigned kind) {
#define VANE_OP_KIND_NAME(kind, type, what) #kind,
  static const char* const names[] = {VANE_OP_KINDS(VANE_OP_KIND_NAME)};
#undef VANE_OP_KIND_NAME
  return kind < OP_KIND_COUNT ? names[kind] : nullptr;
}

}  // namespace vane
