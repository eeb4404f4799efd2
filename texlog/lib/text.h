// Small text helpers over std::string_view shared by the recognisers: prefix
// tests, trimming, decimal numbers, and the TeX notion of a blank line.
#pragma once
#include <cstring>
#include <string>
#include <string_view>

namespace texlog {

// Always inlined: with a literal prefix the compare becomes a few integer
// compares instead of a call to memcmp, and every log line meets several.
[[gnu::always_inline]] inline bool startswith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && std::memcmp(s.data(), prefix.data(), prefix.size()) == 0;
}

inline bool endswith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

inline bool isdigit(char c) { return c >= '0' && c <= '9'; }
inline bool isalpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool isalnum(char c) { return isdigit(c) || isalpha(c); }

// Spaces and tabs only: TeX writes no other white space.
std::string_view trimright(std::string_view s);
std::string_view trimleft(std::string_view s);
inline std::string_view trim(std::string_view s) { return trimleft(trimright(s)); }
inline bool isblank(std::string_view s) { return trimright(s).empty(); }

// Reads the decimal number at the start of s into value and returns how
// many digits it had (0: none). Values beyond a billion saturate there, so
// a hostile line number cannot overflow.
std::size_t readnumber(std::string_view s, long& value);

// Appends text to out without letting out grow past limit bytes.
void appendbounded(std::string& out, std::string_view text, std::size_t limit);

// ASCII case-insensitive equality.
bool equalsnocase(std::string_view a, std::string_view b);

}  // namespace texlog
