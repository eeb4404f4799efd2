// NodeType codes and Node flag bits: the vocabulary shared by the runtime,
// the image loader and the image tools. Pure constants, no behaviour.
// In an image a type is stored as one byte, the code minus IMAGE_TYPE_BIAS.
#pragma once
#include <cstdint>

namespace vane {

// Every node type, in code order from PARAM = 257. The enum and the
// names of listings and messages are both made from this one list.
#define VANE_NODE_TYPES(X) \
  X(PARAM)         /* function parameter; link = current binding */ \
  X(ARRAY)         /* associative array; right = newest element */ \
  X(USERFUNC)      /* user function symbol; value.tree = FUNCBODY */ \
  X(FIELD)         /* $ left */ \
  X(IN)            /* (right in left); in FORIN: left = variable, right = array */ \
  X(INDEX)         /* left[right] */ \
  X(CONCAT)        /* left right */ \
  X(NOT)           /* !left */ \
  X(AND)           /* left && right */ \
  X(OR)            /* left || right */ \
  X(POW)           /* left ^ right */ \
  X(COND)          /* left ? BRANCHES(right.left, right.right) */ \
  X(EQ) \
  X(NE) \
  X(GE) \
  X(LE) \
  X(GT) \
  X(LT)            /* also the redirection of getline < file */ \
  X(ADD) \
  X(SUB) \
  X(MUL) \
  X(DIV) \
  X(MOD) \
  X(POSTINC) \
  X(POSTDEC) \
  X(PREINC) \
  X(PREDEC) \
  X(GETLINE)       /* left = target or none, right = redirection or none */ \
  X(CALLBUILTIN)   /* left = BUILTIN symbol, right = arguments */ \
  X(REGEX)         /* value.pattern */ \
  X(MATCH)         /* left ~ right */ \
  X(NOMATCH)       /* left !~ right */ \
  X(ASSIGN)        /* left = right */ \
  X(PRINT)         /* left = items, right = redirection */ \
  X(PRINTF) \
  X(EXIT) \
  X(RETURN) \
  X(BREAK) \
  X(CONTINUE) \
  X(NEXT) \
  X(DELETE) \
  X(WHILE)         /* left = condition, right = body */ \
  X(DO) \
  X(FOR)           /* left = LIST(init, LIST(cond, incr)), right = body */ \
  X(FORIN)         /* left = IN(var, array), right = body */ \
  X(IF)            /* left = condition, right = ELSE(then, else) */ \
  X(CONSTANT) \
  X(VARIABLE) \
  X(BUILTIN) \
  X(FUNCBODY)      /* left = parameters, right = body */ \
  X(BEGIN) \
  X(END) \
  X(UNUSED309) \
  X(ELSE) \
  X(RULE)          /* left = pattern, right = action */ \
  X(UNUSED312) \
  X(CALL)          /* left = USERFUNC symbol, right = arguments */ \
  X(KEYWORD) \
  X(SPECIAL) \
  X(PIPEIN) \
  X(LIST) \
  X(PIPEOUT) \
  X(OUTFILE) \
  X(APPENDFILE) \
  X(ADDASSIGN) \
  X(SUBASSIGN) \
  X(MULASSIGN) \
  X(DIVASSIGN) \
  X(MODASSIGN) \
  X(POWASSIGN) \
  X(BRANCHES)

enum NodeType : uint16_t {
#define VANE_NODE_TYPE_ENUM(name) name,
  NODETYPE_BASE = 256,  // the codes of the image format start after it
  VANE_NODE_TYPES(VANE_NODE_TYPE_ENUM)
#undef VANE_NODE_TYPE_ENUM
};

constexpr uint16_t FIRST_NODETYPE = PARAM;
constexpr uint16_t LAST_NODETYPE = BRANCHES;
static_assert(PARAM == 257 && BRANCHES == 327, "node type codes are fixed by the image format");
constexpr int IMAGE_TYPE_BIAS = 127;

// Flag bits of a Node.
constexpr uint16_t F_OWNED = 0x0001;
constexpr uint16_t F_INRANGE = 0x0002;
constexpr uint16_t F_SPECIAL = 0x0004;
constexpr uint16_t F_ELEMENT = 0x0008;
constexpr uint16_t F_ADOPT = 0x0010;
constexpr uint16_t F_CLASSIFY = 0x0020;
constexpr uint16_t F_INT = 0x0040;
constexpr uint16_t F_REAL = 0x0080;
constexpr uint16_t F_STR = 0x0100;
constexpr uint16_t F_EXPR = 0x0200;
constexpr uint16_t F_NUMINT = 0x0400;
constexpr uint16_t F_NUMREAL = 0x0800;
constexpr uint16_t F_BOUND = 0x1000;

constexpr uint16_t F_NUMERIC = 0x0cc0;   // any numeric bit
constexpr uint16_t F_REALKIND = 0x0880;  // real, or looks real
constexpr uint16_t F_KEEP = 0x000c;      // bits an assignment keeps in its target

// Name of a NodeType for listings and messages; nullptr for unknown codes.
// Leaves of program trees: pool entries (constants, variables, parameters,
// arrays, functions, patterns) and built-in functions. They hold a value,
// a pattern, a handler or a body where interior nodes hold their line.
inline bool isleaftype(unsigned type) {
  switch (type) {
    case CONSTANT:
    case VARIABLE:
    case PARAM:
    case ARRAY:
    case USERFUNC:
    case BUILTIN:
    case REGEX:
      return true;
    default:
      return false;
  }
}

inline const char* nodetypename(unsigned code) {
#define VANE_NODE_TYPE_NAME(name) #name,
  static const char* const names[] = {VANE_NODE_TYPES(VANE_NODE_TYPE_NAME)};
#undef VANE_NODE_TYPE_NAME
  if (code < FIRST_NODETYPE || code > LAST_NODETYPE) return nullptr;
  return names[code - FIRST_NODETYPE];
}

}  // namespace vane
