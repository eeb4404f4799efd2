/*
 * Bodies of the string_view helpers: trimming, saturating decimal reading, length-capped appending
 * and ASCII case folding.
 */
#include "texlog/lib/text.h"

namespace texlog {

std::string_view trimright(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string_view trimleft(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

std::size_t readnumber(std::string_view s, long& value) {
  constexpr long kCeiling = 1000000000L;
  std::size_t n = 0;
  long v = 0;
  while (n < s.size() && isdigit(s[n])) {
    // Digits are still consumed once v reaches the ceiling; they just stop adding. "12345678901"
    // builds 1234567890 from ten digits and skips the eleventh. It is then clamped to 1000000000
    // and the call returns 11.
    if (v < kCeiling) v = v * 10 + (s[n] - '0');
    ++n;
  }
  if (v > kCeiling) v = kCeiling;
  // With no digit the caller's value is left as it was.
  if (n > 0) value = v;
  return n;
}

void appendbounded(std::string& out, std::string_view text, std::size_t limit) {
  if (out.size() >= limit) return;
  out.append(text.substr(0, limit - out.size()));
}

bool equalsnocase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace texlog
