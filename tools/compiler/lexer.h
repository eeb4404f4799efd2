// The AWK lexer. It reads the source files one after the other (a newline
// token separates them), skips blanks, comments and backslash-newline, and
// decodes string escapes. A "/" is always a division token; the parser asks
// for a rescan as a regular expression where an operand is expected.
#pragma once
#include <vector>

#include "tools/compiler/source.h"
#include "tools/compiler/token.h"

namespace vane::awkc {

class Lexer {
 public:
  explicit Lexer(const std::vector<SourceFile>& sources);

  Token next();
  // Re-reads a "/" or "/=" token as the start of a regular expression literal.
  Token rescanregex(const Token& slash);

 private:
  [[noreturn]] void fail(const std::string& msg) const;
  [[noreturn]] void failat(const Location& at, const std::string& msg) const;
  int peekc(size_t ahead = 0) const;
  int getc();
  void skipblanks();
  Location here() const;
  Token make(Tok kind, const Location& at, size_t offset, std::string text = {});
  Token number(const Location& at, size_t offset);
  Token word(const Location& at, size_t offset);
  Token string(const Location& at, size_t offset);
  Token punct(const Location& at, size_t offset);

  const std::vector<SourceFile>& sources_;
  size_t file_ = 0;
  size_t pos_ = 0;
  int line_ = 1;
  size_t linestart_ = 0;
};

// Decodes a backslash escape of a string literal starting at text[i] (the
// character after the backslash). Returns the decoded bytes and advances i past
// the escape. Unknown escapes keep their backslash.
std::string decodeescape(const std::string& text, size_t& i);

}  // namespace vane::awkc
