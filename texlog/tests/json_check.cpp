/*
 * Decides whether a text is exactly one JSON value, with nothing around it but JSON whitespace. It
 * does this by recursive descent over a string_view with a single cursor, i_, that all the parse
 * methods share. Each method starts at i_, moves it past what it accepts, and returns false at the
 * first violation; after that the position means nothing. Strings are checked byte by byte as
 * well-formed UTF-8, and nesting deeper than 64 levels is refused. isvalidjson makes a fresh
 * Checker for each call.
 */
#include "texlog/tests/json_check.h"

namespace texlog::test {
namespace {

class Checker {
 public:
  explicit Checker(std::string_view text) : s_(text) {}
  // Empty input fails because value finds no byte. Any text left after the value also fails, since
  // i_ must reach the end.
  bool document() {
    space();
    if (!value(0)) return false;
    space();
    return i_ == s_.size();
  }

 private:
  // The outermost value has depth 0 and each enclosing container adds one, so any value at depth
  // 65 is refused.
  bool value(int depth) {
    if (depth > 64 || i_ >= s_.size()) return false;
    char c = s_[i_];
    if (c == '{') return object(depth);
    if (c == '[') return array(depth);
    if (c == '"') return string();
    if (c == '-' || (c >= '0' && c <= '9')) return number();
    return word("true") || word("false") || word("null");
  }
  // Entered on '{'. After a comma a quoted key must follow, so "{\"a\":1,}" fails. Keys go through
  // string() like any other string.
  bool object(int depth) {
    ++i_;
    space();
    if (peek('}')) return ++i_, true;
    for (;;) {
      space();
      if (!peek('"') || !string()) return false;
      space();
      if (!peek(':')) return false;
      ++i_;
      space();
      if (!value(depth + 1)) return false;
      space();
      if (peek('}')) return ++i_, true;
      if (!peek(',')) return false;
      ++i_;
    }
  }
  // Entered on '['. In "[1,]" the ']' after the comma reaches value, which rejects it.
  bool array(int depth) {
    ++i_;
    space();
    if (peek(']')) return ++i_, true;
    for (;;) {
      space();
      if (!value(depth + 1)) return false;
      space();
      if (peek(']')) return ++i_, true;
      if (!peek(',')) return false;
      ++i_;
    }
  }
  bool string() {
    ++i_;
    while (i_ < s_.size()) {
      unsigned char c = static_cast<unsigned char>(s_[i_]);
      if (c == '"') return ++i_, true;
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++i_ >= s_.size()) return false;
        char e = s_[i_];
        if (e == 'u') {
          for (int k = 1; k <= 4; ++k)
            if (i_ + k >= s_.size() || !ishex(s_[i_ + k])) return false;
          i_ += 5;
          continue;
        }
        if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) return false;
        ++i_;
        continue;
      }
      if (c < 0x80) {
        ++i_;
        continue;
      }
      // Lead bytes C2–DF take one continuation byte, E0–EF two, and F0–F4 three. C0, C1 and the
      // bare continuation bytes 80–BF give -1. F5–FF first get 2 from the middle test and are then
      // refused by c > 0xF4.
      int more = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 && c <= 0xDF ? 1 : -1;
      if (more < 0 || c > 0xF4) return false;
      for (int k = 1; k <= more; ++k)
        if (i_ + k >= s_.size() || (static_cast<unsigned char>(s_[i_ + k]) & 0xC0) != 0x80) return false;
      // Limits on the second byte: after E0 it must be at least A0 (no overlong form), after ED
      // below A0 (no surrogates), after F0 at least 90 (no overlong form), and after F4 below 90
      // (nothing above U+10FFFF).
      unsigned char d = static_cast<unsigned char>(s_[i_ + 1]);
      if ((c == 0xE0 && d < 0xA0) || (c == 0xED && d >= 0xA0) || (c == 0xF0 && d < 0x90) || (c == 0xF4 && d >= 0x90))
        return false;
      i_ += more + 1;
    }
    return false;
  }
  // Either a single '0' or a run of digits may follow the optional minus. In "01" only the '0' is
  // taken, so the '1' that is left makes the caller fail. A lone "-", "1." or "1e" fails because
  // digits() finds none.
  bool number() {
    std::size_t start = i_;
    if (peek('-')) ++i_;
    if (peek('0')) {
      ++i_;
    } else {
      if (!digits()) return false;
    }
    if (peek('.')) {
      ++i_;
      if (!digits()) return false;
    }
    if (peek('e') || peek('E')) {
      ++i_;
      if (peek('+') || peek('-')) ++i_;
      if (!digits()) return false;
    }
    return i_ > start;
  }
  bool digits() {
    std::size_t start = i_;
    while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
    return i_ > start;
  }
  // substr stops at the end of the text, so a short tail such as "tru" compares unequal instead of
  // reading past the end.
  bool word(std::string_view w) {
    if (s_.substr(i_, w.size()) != w) return false;
    i_ += w.size();
    return true;
  }
  static bool ishex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
  bool peek(char c) const { return i_ < s_.size() && s_[i_] == c; }
  // Only space, tab, LF and CR count as whitespace here, matching JSON; other control bytes stop
  // the skip.
  void space() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
  }

  std::string_view s_;
  std::size_t i_ = 0;
};

}  // namespace

bool isvalidjson(std::string_view text) { return Checker(text).document(); }

}  // namespace texlog::test
