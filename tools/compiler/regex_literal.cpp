// Regular expression literal translation (see regex_literal.h).
#include "tools/compiler/regex_literal.h"

#include <vector>

namespace vane::awkc {

namespace {

bool isoctal(char c) { return c >= '0' && c <= '7'; }
int hexval(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes the escape whose letter is at text[i] into a byte when it is one of
// the byte escapes; advances i past it. Returns -1 (i unchanged) otherwise.
int bytescape(std::string_view text, size_t& i) {
  char c = text[i];
  switch (c) {
    case '/': ++i; return '/';
    case '"': ++i; return '"';
    case 'a': ++i; return '\a';
    case 'b': ++i; return '\b';
    case 'f': ++i; return '\f';
    case 'n': ++i; return '\n';
    case 'r': ++i; return '\r';
    case 't': ++i; return '\t';
    case 'v': ++i; return '\v';
    default: break;
  }
  if (c == 'x' && i + 1 < text.size() && hexval(text[i + 1]) >= 0) {
    int v = 0;
    size_t k = i + 1;
    for (int digits = 0; digits < 2 && k < text.size() && hexval(text[k]) >= 0; ++digits)
      v = v * 16 + hexval(text[k++]);
    i = k;
    return v;
  }
  if (isoctal(c)) {
    int v = 0;
    size_t k = i;
    for (int digits = 0; digits < 3 && k < text.size() && isoctal(text[k]); ++digits)
      v = v * 8 + (text[k++] - '0');
    i = k;
    return v & 0xFF;
  }
  return -1;
}

bool special(int c) {
  switch (c) {
    case '\\': case '^': case '$': case '.': case '[': case ']': case '|':
    case '(': case ')': case '*': case '+': case '?': case '{': case '}':
      return true;
    default:
      return false;
  }
}

// A bracket expression starting at text[i] == '['. Appends its translation to
// out and returns the index just past it; an unterminated bracket is copied as
// it stands (the runtime reports it).
size_t bracket(std::string_view text, size_t i, std::string& out) {
  size_t start = i++;
  bool negated = i < text.size() && text[i] == '^';
  if (negated) ++i;
  std::string members;
  bool close = false, dash = false, caret = false;  // escaped literal ]  -  ^
  bool first = true;
  for (;;) {
    if (i >= text.size()) {
      out.append(text.substr(start));
      return text.size();
    }
    char c = text[i];
    if (c == ']' && !first) break;
    first = false;
    if (c == '[' && i + 1 < text.size() && text[i + 1] == ':') {
      size_t end = text.find(":]", i + 2);
      if (end == std::string_view::npos) {
        out.append(text.substr(start));
        return text.size();
      }
      members.append(text.substr(i, end + 2 - i));
      i = end + 2;
      continue;
    }
    if (c != '\\' || i + 1 >= text.size()) {
      members.push_back(c);
      ++i;
      continue;
    }
    ++i;  // the escape's letter
    int b = bytescape(text, i);
    if (b < 0) b = static_cast<unsigned char>(text[i++]);
    if (b == ']') close = true;
    else if (b == '-') dash = true;
    else if (b == '^' && members.empty()) caret = true;
    else members.push_back(static_cast<char>(b));
  }
  ++i;  // the closing ']'
  if (caret) {
    if (members.empty() && !close && !dash && !negated) {
      out += "\\^";  // a set of just "^" cannot be written as a bracket
      return i;
    }
    members.push_back('^');
  }
  out += negated ? "[^" : "[";
  if (close) out.push_back(']');
  out += members;
  if (dash) out.push_back('-');
  out.push_back(']');
  return i;
}

}  // namespace

std::string translateregex(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    if (c == '[') {
      i = bracket(text, i, out);
      continue;
    }
    if (c != '\\' || i + 1 >= text.size()) {
      out.push_back(c);
      ++i;
      continue;
    }
    size_t letter = i + 1;
    size_t k = letter;
    int b = bytescape(text, k);
    if (b < 0) {  // an escape the runtime reads the same way
      out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    if (special(b)) out.push_back('\\');
    out.push_back(static_cast<char>(b));
    i = k;
  }
  return out;
}

}  // namespace vane::awkc
