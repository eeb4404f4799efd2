// Tokens of AWK source as the lexer delivers them to the parser.
#pragma once
#include <string>

#include "tools/compiler/source.h"

namespace vane::awkc {

enum class Tok {
  End,
  Newline,
  LBrace, RBrace, LParen, RParen, LBracket, RBracket, Semicolon, Comma,
  Plus, Minus, Star, Slash, Percent, Caret, Not, Gt, Lt, Pipe, Question, Colon,
  Tilde, NoMatch, Dollar,
  Assign, AddAssign, SubAssign, MulAssign, DivAssign, ModAssign, PowAssign,
  Eq, Le, Ge, Ne, Incr, Decr, And, Or, Append,
  Number,    // text as written
  String,    // text after escape processing
  Regex,     // text between the slashes, as written
  Name,      // an identifier not followed directly by "("
  FuncName,  // an identifier followed directly by "(": a user function call
  Builtin,   // a built-in function name; `builtin` holds its image index
  // Keywords.
  Begin, EndKw, Function, If, Else, While, For, Do, Break, Continue, Next, Exit,
  Return, Delete, Getline, Print, Printf, In,
};

struct Token {
  Tok kind = Tok::End;
  std::string text;
  Location at;
  size_t offset = 0;  // byte offset in its file, for rescanning "/" as a regex
  int builtin = 0;
};

// How a token reads in a message: "'+'", "newline", "name 'x'", ...
std::string describe(const Token& t);

}  // namespace vane::awkc
