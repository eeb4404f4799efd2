// NodeType codes and Node flag bits: the vocabulary shared by the runtime,
// the image loader and the image tools. Pure constants, no behaviour.
// In an image a type is stored as one byte, the code minus IMAGE_TYPE_BIAS.
#pragma once
#include <cstdint>

namespace vane {

enum NodeType : uint16_t {
  PARAM = 257,  // function parameter; link = current binding
  ARRAY,        // associative array; right = newest element
  USERFUNC,     // user function symbol; value.tree = FUNCBODY
  FIELD,        // $ left
  IN,           // (right in left); in FORIN: left = variable, right = array
  INDEX,        // left[right]
  CONCAT,       // left right
  NOT,          // !left
  AND,          // left && right
  OR,           // left || right
  POW,          // left ^ right
  COND,         // left ? BRANCHES(right.left, right.right)
  EQ,
  NE,
  GE,
  LE,
  GT,
  LT,           // also the redirection of getline < file
  ADD,
  SUB,
  MUL,
  DIV,
  MOD,
  POSTINC,
  POSTDEC,
  PREINC,
  PREDEC,
  GETLINE,      // left = target or none, right = redirection or none
  CALLBUILTIN,  // left = BUILTIN symbol, right = arguments
  REGEX,        // value.pattern
  MATCH,        // left ~ right
  NOMATCH,      // left !~ right
  ASSIGN,       // left = right
  PRINT,        // left = items, right = redirection
  PRINTF,
  EXIT,
  RETURN,
  BREAK,
  CONTINUE,
  NEXT,
  DELETE,
  WHILE,        // left = condition, right = body
  DO,
  FOR,          // left = LIST(init, LIST(cond, incr)), right = body
  FORIN,        // left = IN(var, array), right = body
  IF,           // left = condition, right = ELSE(then, else)
  CONSTANT,
  VARIABLE,
  BUILTIN,
  FUNCBODY,     // left = parameters, right = body
  BEGIN,
  END,
  UNUSED309,
  ELSE,
  RULE,         // left = pattern, right = action
  UNUSED312,
  CALL,         // left = USERFUNC symbol, right = arguments
  KEYWORD,
  SPECIAL,
  PIPEIN,
  LIST,
  PIPEOUT,
  OUTFILE,
  APPENDFILE,
  ADDASSIGN,
  SUBASSIGN,
  MULASSIGN,
  DIVASSIGN,
  MODASSIGN,
  POWASSIGN,
  BRANCHES,     // 327
};

constexpr uint16_t FIRST_NODETYPE = PARAM;
constexpr uint16_t LAST_NODETYPE = BRANCHES;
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
  static const char* const names[] = {
      "PARAM",
      "ARRAY",
      "USERFUNC",
      "FIELD",
      "IN",
      "INDEX",
      "CONCAT",
      "NOT",
      "AND",
      "OR",
      "POW",
      "COND",
      "EQ",
      "NE",
      "GE",
      "LE",
      "GT",
      "LT",
      "ADD",
      "SUB",
      "MUL",
      "DIV",
      "MOD",
      "POSTINC",
      "POSTDEC",
      "PREINC",
      "PREDEC",
      "GETLINE",
      "CALLBUILTIN",
      "REGEX",
      "MATCH",
      "NOMATCH",
      "ASSIGN",
      "PRINT",
      "PRINTF",
      "EXIT",
      "RETURN",
      "BREAK",
      "CONTINUE",
      "NEXT",
      "DELETE",
      "WHILE",
      "DO",
      "FOR",
      "FORIN",
      "IF",
      "CONSTANT",
      "VARIABLE",
      "BUILTIN",
      "FUNCBODY",
      "BEGIN",
      "END",
      "UNUSED309",
      "ELSE",
      "RULE",
      "UNUSED312",
      "CALL",
      "KEYWORD",
      "SPECIAL",
      "PIPEIN",
      "LIST",
      "PIPEOUT",
      "OUTFILE",
      "APPENDFILE",
      "ADDASSIGN",
      "SUBASSIGN",
      "MULASSIGN",
      "DIVASSIGN",
      "MODASSIGN",
      "POWASSIGN",
      "BRANCHES"};
  if (code < FIRST_NODETYPE || code > LAST_NODETYPE) return nullptr;
  return names[code - FIRST_NODETYPE];
}

}  // namespace vane
