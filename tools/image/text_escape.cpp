// Quoting and unquoting of listing strings.
#include "tools/image/text_escape.h"

namespace vane::img {

namespace {

// Gives the two-character escape for the nine bytes that have a letter or quoting form, and null
// for every other byte. quote() asks this first, so '"' and '\\' are escaped even though they lie
// in the printable range.
const char* namedescape(unsigned char c) {
  switch (c) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\a': return "\\a";
    case '\b': return "\\b";
    case '\t': return "\\t";
    case '\n': return "\\n";
    case '\v': return "\\v";
    case '\f': return "\\f";
    case '\r': return "\\r";
    default: return nullptr;
  }
}

// Returns -1 for any character that is not a hex digit; unquote() uses the sign to stop reading \x
// digits.
int hexvalue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Always writes \x with two upper-case digits, because unquote() reads at most two. For example,
// byte 0x01 followed by 'A' becomes \x01A, and reading it back takes only "01", so the 'A' stays a
// separate byte.
std::string quote(std::string_view bytes) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out = "\"";
  for (unsigned char c : bytes) {
    if (const char* e = namedescape(c)) {
      out += e;
    } else if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      out += "\\x";
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  out.push_back('"');
  return out;
}

// A byte other than a backslash is copied as it is, including a bare '"'. On failure, `error` (if
// given) receives the index of the backslash that starts the bad escape, such as a lone backslash
// at the end. On success it is left untouched.
std::optional<std::string> unquote(std::string_view body, size_t* error) {
  std::string out;
  for (size_t i = 0; i < body.size(); ++i) {
    char c = body[i];
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    size_t at = i++;
    if (i >= body.size()) {
      if (error) *error = at;
      return std::nullopt;
    }
    c = body[i];
    switch (c) {
      case '"': out.push_back('"'); break;
      case '\\': out.push_back('\\'); break;
      case 'a': out.push_back('\a'); break;
      case 'b': out.push_back('\b'); break;
      case 't': out.push_back('\t'); break;
      case 'n': out.push_back('\n'); break;
      case 'v': out.push_back('\v'); break;
      case 'f': out.push_back('\f'); break;
      case 'r': out.push_back('\r'); break;
      case 'x': {
        int v = 0, digits = 0;
        // Reads at most two hex digits: "\x4142" decodes to 'A' followed by the text "42".
        while (digits < 2 && i + 1 < body.size() && hexvalue(body[i + 1]) >= 0) {
          v = v * 16 + hexvalue(body[++i]);
          ++digits;
        }
        if (digits == 0) {
          if (error) *error = at;
          return std::nullopt;
        }
        out.push_back(static_cast<char>(v));
        break;
      }
      default:
        // Up to three octal digits: "\101" is 65 ('A') and "\0" is a NUL byte.
        if (c >= '0' && c <= '7') {
          int v = c - '0', digits = 1;
          while (digits < 3 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7') {
            v = v * 8 + (body[++i] - '0');
            ++digits;
          }
          // Three octal digits can exceed a byte: "\777" is 511 and is rejected rather than
          // truncated.
          if (v > 0xFF) {
            if (error) *error = at;
            return std::nullopt;
          }
          out.push_back(static_cast<char>(v));
          break;
        }
        if (error) *error = at;
        return std::nullopt;
    }
  }
  return out;
}

}  // namespace vane::img
