// Command-line assignments: an operand name=value gives the variable the
// value, decoded like the body of a string literal.
#include "io/cmdassign.h"

#include <cstring>
#include <string>

#include "eval/assign.h"
#include "model/diag.h"
#include "model/node.h"
#include "model/symtab.h"

namespace vane {

namespace {

// An in-memory stream over a text and its terminating NUL, with one
// character of push-back; every character read enters the context buffer.
class TextStream {
 public:
  explicit TextStream(const char* text) : p_(text), end_(text + std::strlen(text) + 1) {}
  int get() {
    if (p_ == end_) return EOF;
    char c = *p_++;
    ctxput(c);
    return static_cast<unsigned char>(c);
  }
  void unget() {
    --p_;
    ctxunput();
  }

 private:
  const char* p_;
  const char* end_;
};

bool isoctal(int c) { return c >= '0' && c <= '7'; }

int hexvalue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Decodes up to the delimiter, the NUL that ends the text.
std::string scanstring(const char* text) {
  const int delim = 0;
  TextStream in(text);
  std::string out;
  for (;;) {
    int c = in.get();
    if (c == EOF) fatal("EOF in string");
    if (c == delim) break;
    if (c == '\n') fatal("Newline in string");
    if (c != '\\') {
      out += static_cast<char>(c);
      continue;
    }
    c = in.get();
    switch (c) {
      case EOF:
        fatal("EOF in string");
      case '\n':
        break;
      case 'a': out += '\a'; break;
      case 'b': out += '\b'; break;
      case 'f': out += '\f'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'v': out += '\v'; break;
      case '\\': out += '\\'; break;
      case 'x': {
        // As many hexadecimal digits as follow, kept in 16 bits; the low 8
        // bits are the character.
        uint16_t v = 0;
        int d;
        while ((c = in.get()) != EOF && (d = hexvalue(c)) >= 0)
          v = static_cast<uint16_t>((v << 4) | d);
        if (c != EOF) in.unget();
        out += static_cast<char>(v & 0xff);
        break;
      }
      default:
        if (c == delim) {
          out += static_cast<char>(delim);
        } else if (isoctal(c)) {
          int c2 = in.get();
          if (!isoctal(c2)) {
            // A single octal digit stays as it is written.
            if (c2 != EOF) in.unget();
            out += '\\';
            out += static_cast<char>(c);
            break;
          }
          int v = (c - '0') * 8 + (c2 - '0');
          int c3 = in.get();
          if (isoctal(c3))
            v = v * 8 + (c3 - '0');
          else if (c3 != EOF)
            in.unget();
          out += static_cast<char>(v & 0xff);
        } else {
          out += '\\';
          out += static_cast<char>(c);
        }
    }
  }
  return out;
}

void cmdassign(const char* operand) {
  const char* eq = std::strchr(operand, '=');
  if (!eq) return;
  std::string name(operand, static_cast<size_t>(eq - operand));
  std::string value = scanstring(eq + 1);
  Node* v = symlookup(name.c_str(), false);
  // Functions and arrays hold no value of their own to replace.
  if (v->type == USERFUNC) fatal("cannot assign to function \"%s\"", v->name());
  if (v->type == ARRAY) fatal("array \"%s\" cannot be used as a scalar", v->name());
  // The value ends at its first NUL.
  setstring(v, value.c_str(), 1 | F_CLASSIFY, std::strlen(value.c_str()));
}

}  // namespace vane
