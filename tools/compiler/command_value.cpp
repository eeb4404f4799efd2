// Command-line values: escapes, classification and initial-value flags.
#include "tools/compiler/command_value.h"

#include "model/nodetype.h"

namespace vane::awkc {

namespace {

bool isoctal(char c) { return c >= '0' && c <= '7'; }
int hexval(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Command-line escapes differ from the lexer's string escapes. \x reads any number of hex digits,
// an octal escape needs at least two digits, and unknown escapes, including \" and \/, are kept
// with their backslash. A lone newline is refused, while backslash-newline is dropped as a
// continuation.
std::optional<std::string> decodevalue(std::string_view v, std::string* error) {
  std::string out;
  auto refuse = [&](const char* why) -> std::optional<std::string> {
    if (error) *error = why;
    return std::nullopt;
  };
  for (size_t i = 0; i < v.size(); ++i) {
    char c = v[i];
    if (c == '\n') return refuse("Newline in string");
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    // A trailing lone backslash is refused rather than kept as text.
    if (i + 1 >= v.size()) return refuse("EOF in string");
    char d = v[++i];
    switch (d) {
      case '\n': break;  // continuation: both dropped
      case 'a': out.push_back(7); break;
      case 'b': out.push_back(8); break;
      case 'f': out.push_back(12); break;
      case 'n': out.push_back(10); break;
      case 'r': out.push_back(13); break;
      case 't': out.push_back(9); break;
      case 'v': out.push_back(11); break;
      case '\\': out.push_back('\\'); break;
      case 'x': {
        // As many hex digits as follow; the low 8 bits count.
        unsigned v16 = 0;
        while (i + 1 < v.size() && hexval(v[i + 1]) >= 0)
          v16 = (v16 * 16 + static_cast<unsigned>(hexval(v[++i]))) & 0xFFFF;
        out.push_back(static_cast<char>(v16 & 0xFF));
        break;
      }
      default:
        // The first octal digit must be followed by a second one, so "\7" stays as backslash and
        // '7'. "\101" yields 65, and "\777" is masked to 255.
        if (isoctal(d) && i + 1 < v.size() && isoctal(v[i + 1])) {
          unsigned n = static_cast<unsigned>(d - '0');
          for (int digits = 1; digits < 3 && i + 1 < v.size() && isoctal(v[i + 1]); ++digits)
            n = n * 8 + static_cast<unsigned>(v[++i] - '0');
          out.push_back(static_cast<char>(n & 0xFF));
        } else {
          out.push_back('\\');
          out.push_back(d);
        }
    }
  }
  return out;
}

// Leading blanks and one sign are skipped, then digits are counted. For example "  -42" is an
// integer and "12abc" is plain. Any character after the digits other than e, E or '.' makes the
// text plain, including trailing blanks.
uint16_t classifytext(std::string_view text) {
  constexpr uint16_t PLAIN = F_STR, INTEGER = F_STR | F_NUMINT, REAL = F_STR | F_NUMREAL;
  // The runtime reads the text up to its first NUL.
  text = text.substr(0, text.find('\0'));
  // An empty value, or one that starts with NUL, counts as an integer.
  if (text.empty()) return INTEGER;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= 9 && text[i] <= 13))) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  int digits = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == 'e' || c == 'E') {
      // An exponent marker after at least one digit makes the text real, even when nothing valid
      // follows, so "1e" is real.
      return digits ? REAL : PLAIN;
    } else if (c == '.') {
      if (digits) return REAL;
      // A leading '.' counts as real only when a digit follows, so ".5" is real and "." is plain.
      return i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9' ? REAL : PLAIN;
    } else {
      return PLAIN;
    }
  }
  if (digits == 0) return PLAIN;
  // Nine or more digits are classed as real, so "123456789" is real while "12345678" is an
  // integer.
  return digits <= 8 ? INTEGER : REAL;
}

uint16_t assignedflags(std::string_view name, std::string_view value) {
  // FS and RS always get the string flags, whatever their value looks like. NF keeps its numeric
  // classification but also gets F_SPECIAL.
  if (name == "FS" || name == "RS") return F_STR | F_SPECIAL | F_OWNED;
  uint16_t flags = classifytext(value) | F_OWNED;
  if (name == "NF") flags |= F_SPECIAL;
  return flags;
}

std::optional<std::string> decodefs(std::string_view value, std::string* error) {
  // Only the exact value "t" is special. "\t" and "tt" go through the ordinary decoding.
  if (value == "t") return std::string("\t");
  return decodevalue(value, error);
}

}  // namespace vane::awkc
